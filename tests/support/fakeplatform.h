#pragma once

#include "support/fakeicmpecho.h"
#include "support/fakenetstate.h"
#include "support/fakeresolver.h"
#include "support/fakesystemclock.h"
#include "platform/localhost/localhost.h"
#include "platform/nameservers/nameservers.h"
#include "platform/osrelease/osrelease.h"
#include "platform/update/updatecheck.h"
#include "ui/mainwindowaccess.h"
#include "platform/connector/epollconnector.h"
#include "platform/interfaces/interfacetable.h"
#include "platform/platform.h"
#include "platform/process/qtprocessrunner.h"
#include "platform/shellopen/shellopener.h"
#include "platform/sound/soundplayer.h"

#include <QStringList>
#include <QList>
#include <QPointer>
#include <QUrl>

class FakeLocalHost : public LocalHost
{
public:
    QString hostName() const override { return name; }
    QString ipAddress() const override { return address; }
    QString name = QStringLiteral("labhost");
    QString address = QStringLiteral("10.200.1.2");
};

class FakeSoundPlayer : public SoundPlayer
{
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
};

class FakeShellOpener : public ShellOpener
{
public:
    bool open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// An os-release text, or none (the default): the machine's own file is
// never read.
class FakeOsRelease : public OsRelease
{
public:
    std::optional<QByteArray> text() const override { return contents; }
    std::optional<QByteArray> contents;
};

// A fixed list of name servers; none by default, so nothing reaches the
// machine's own.
class FakeNameServers : public NameServers
{
public:
    QStringList nameServers() const override { return servers; }
    QStringList servers;
};

// A table the test sets row by row; by default lo alone, with no traffic.
class FakeInterfaceTable : public InterfaceTable
{
public:
    FakeInterfaceTable()
    {
        InterfaceRow lo;
        lo.index = 1;
        lo.name = lo.description = QStringLiteral("lo");
        lo.type = 24;
        lo.mtu = 65536;
        lo.operStatus = lo.adminStatus = 1;
        rows = {lo};
    }
    Reading read() override
    {
        ++reads;
        if (status != Status::Ok)
            return {status, {}, QStringLiteral("fake failure")};
        return {status, rows, {}};
    }
    Status status = Status::Ok;
    QList<InterfaceRow> rows;
    int reads = 0;
};

// Records the checks started and never answers by itself; a test answers
// through the check's signals (lastCheck). The tests of the real check use
// a server on 127.0.0.1 instead.
class FakeUpdateChecker : public UpdateChecker
{
public:
    class Check : public UpdateCheck
    {
    public:
        Check(FakeUpdateChecker& owner, QObject* parent)
            : UpdateCheck(parent)
            , mOwner(owner)
        {
        }
        void check() override { mOwner.checkedUrls << url; }

    private:
        FakeUpdateChecker& mOwner;
    };

    UpdateCheck* create(QObject* parent) override
    {
        lastCheck = new Check(*this, parent);
        return lastCheck;
    }

    QStringList checkedUrls;
    QPointer<UpdateCheck> lastCheck;
};

// Holds one fake of every platform service; platform() hands them out.
// Tests that need a real part build their own Platform from these and it.
class FakePlatform
{
public:
    Platform platform()
    {
        return Platform{
            .localHost = &localHost,
            .sound = &sound,
            .shell = &shell,
            .echo = &echo,
            .resolver = &resolver,
            .process = &process,
            .connector = &connector,
            .osRelease = &osRelease,
            .updates = &updates,
            .nameServers = &nameServers,
            .tcpTable = &tcpTable,
            .protocolStatistics = &protocolStatistics,
            .networkConfig = &networkConfig,
            .interfaces = &interfaces,
            .clock = &clock,
        };
    }

    FakeLocalHost localHost;
    FakeSoundPlayer sound;
    FakeShellOpener shell;
    FakeIcmpEcho echo;
    FakeResolver resolver;
    // Real: tests put stand-in programs on PATH instead.
    QtProcessRunner process;
    // Real as well: the event sockets' connects are real socket work.
    EpollConnector connector;
    FakeOsRelease osRelease;
    FakeUpdateChecker updates;
    FakeNameServers nameServers;
    FakeTcpTable tcpTable;
    FakeProtocolStatistics protocolStatistics;
    FakeNetworkConfig networkConfig;
    FakeInterfaceTable interfaces;
    FakeSystemClock clock;
};

// The main window as a tool window sees it, for tests of one window.
class FakeMainWindow : public MainWindowAccess
{
public:
    QString statusPanelText(int panel) const override { return panel == 3 ? panel3 : panel == 2 ? panel2 : QString(); }
    void setMaximised(bool on) override { maximised = on; }
    void setTopmost(bool on) override { topmost = on; }
    void setTrafficTimerRunning(bool running) override { timerRunning = running; }
    bool trafficTimerRunning() const override { return timerRunning; }
    void setTrafficPicture(int image) override { trafficPicture = image; }
    bool trafficGraphShown() const override { return trafficGraph; }
    void setTrafficGraphShown(bool shown) override { trafficGraph = shown; }

    QString panel2 = QStringLiteral("labhost");
    QString panel3 = QStringLiteral("10.200.1.2");
    bool maximised = false;
    bool topmost = false;
    bool timerRunning = true;
    int trafficPicture = 4;
    bool trafficGraph = false;
};
