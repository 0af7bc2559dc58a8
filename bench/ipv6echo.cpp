// Ping and trace over IPv6 in the lab, beside the system's tools in the same
// run, alternating so that both meet the same load:
//
// - round trip to the target three hops away: the echo the ping window sends
//   through (wall time of each request, in µs) beside `ping -6`'s own times;
// - a whole trace of the target with the real trace window (names off) beside
//   `traceroute -6 -I -q 1 -w 2.7,0,0`, which waits each probe's full 2.7 s
//   as the window does; once as the lab is, once with router 2 silent.
//
// It sends into the lab, so it runs only inside the lab's client namespace:
// bench.sh starts it through tests/lab/lab-exec.sh.
//
//   ipv6echo [runs] [pings per run]   default: 5 runs of 20 pings

#include "median.h"
#include "waituntil.h"
#include "engine/echo/echo.h"
#include "icmp/frmtrace.h"
#include "labwindow.h"
#include "platform/icmp/linuxicmpecho.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString target = QStringLiteral("fd00:200:3::2");

// Round trips of the program's echo, in ms, each as the caller waits for it.
std::vector<double> echoRoundTrips(IcmpEcho& icmp, int count)
{
    std::vector<double> times;
    EchoRequest request;
    request.address = *IpAddress::parse(target);
    request.data = QByteArray(56, ' ');
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        const EchoReply reply = QCoro::waitFor(Echo::send(icmp, request));
        if (reply.status == EchoStatus::Success)
            times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

// The times ping -6 reports, in ms: the same 56 bytes of data, 10 ms apart.
std::vector<double> pingRoundTrips(int count)
{
    QProcess ping;
    ping.start(QStringLiteral("ping"), {QStringLiteral("-6"), QStringLiteral("-n"), QStringLiteral("-i"),
                                        QStringLiteral("0.01"), QStringLiteral("-c"), QString::number(count), target});
    ping.waitForFinished(60000);
    std::vector<double> times;
    static const QRegularExpression time(QStringLiteral("time=([0-9.]+) ms"));
    for (auto it = time.globalMatch(QString::fromLocal8Bit(ping.readAllStandardOutput())); it.hasNext();)
        times.push_back(it.next().captured(1).toDouble());
    return times;
}

// Ends the loop when the watched control becomes enabled.
class EnabledWatch : public QObject
{
public:
    explicit EnabledWatch(QEventLoop* loop)
        : mLoop(loop)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled())
            mLoop->quit();
        return false;
    }

private:
    QEventLoop* mLoop;
};

double traceWindowSeconds(FrmTrace* window, int* hops)
{
    auto* button = window->findChild<QPushButton*>(QStringLiteral("TraceRT2"));
    // Resolve is disabled from the click to the trace's end.
    auto* resolve = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    window->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    window->findChild<QLineEdit*>(QStringLiteral("Host"))->setText(target);
    waitUntil([&] { return button->isEnabled() && resolve->isEnabled(); });
    QElapsedTimer clock;
    clock.start();
    button->click();
    if (resolve->isEnabled()) {
        std::fprintf(stderr, "ipv6echo: the trace did not start\n");
        std::exit(1);
    }
    // To the moment it is enabled: a poll would round the trace up to its
    // period.
    QEventLoop loop;
    EnabledWatch watch(&loop);
    resolve->installEventFilter(&watch);
    loop.exec();
    resolve->removeEventFilter(&watch);
    *hops = list->topLevelItemCount();
    return clock.nsecsElapsed() / 1e9;
}

double tracerouteSeconds(int* hops)
{
    QElapsedTimer clock;
    clock.start();
    QProcess traceroute;
    traceroute.start(QStringLiteral("traceroute"),
                     {QStringLiteral("-6"), QStringLiteral("-n"), QStringLiteral("-I"), QStringLiteral("-q"),
                      QStringLiteral("1"), QStringLiteral("-w"), QStringLiteral("2.7,0,0"), target});
    traceroute.waitForFinished(120000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    *hops = int(QString::fromLocal8Bit(traceroute.readAllStandardOutput()).trimmed().split(u'\n').size()) - 1;
    return seconds;
}

bool switchRouter2Silent(bool on)
{
    return QProcess::execute(qEnvironmentVariable("HALVIX_LAB_DIR") + QStringLiteral("/lab-switch.sh"),
                             {QStringLiteral("router2-silent"), on ? QStringLiteral("on") : QStringLiteral("off")})
        == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int pings = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    if (!insideLab("ipv6echo", "sends"))
        return 2;
    LabWindow<FrmTrace> window(Tool::FrmTrace);
    LinuxIcmpEcho icmp;

    std::vector<double> ours, theirs;
    for (int run = 1; run <= runs; ++run) {
        const std::vector<double> echo = echoRoundTrips(icmp, pings);
        const std::vector<double> ping = pingRoundTrips(pings);
        std::printf("ipv6 round trip to %s, run %d: echo %.3f ms (%zu replies), ping -6 %.3f ms (%zu replies)\n",
                    qPrintable(target), run, echo.empty() ? 0 : median(echo), echo.size(),
                    ping.empty() ? 0 : median(ping), ping.size());
        ours.insert(ours.end(), echo.begin(), echo.end());
        theirs.insert(theirs.end(), ping.begin(), ping.end());
    }
    std::printf("ipv6 round trip, median of %zu and %zu: echo %.3f ms, ping -6 %.3f ms\n", ours.size(),
                theirs.size(), ours.empty() ? 0 : median(ours), theirs.empty() ? 0 : median(theirs));

    for (const bool silent : {false, true}) {
        if (!switchRouter2Silent(silent)) {
            std::fprintf(stderr, "ipv6echo: lab-switch.sh failed\n");
            return 1;
        }
        std::vector<double> windowTimes, tracerouteTimes;
        for (int run = 1; run <= runs; ++run) {
            int windowHops = 0;
            int tracerouteHops = 0;
            windowTimes.push_back(traceWindowSeconds(window.get(), &windowHops));
            tracerouteTimes.push_back(tracerouteSeconds(&tracerouteHops));
            std::printf("ipv6 trace%s, run %d: window %.3f s (%d hops), traceroute -6 -I %.3f s (%d hops)\n",
                        silent ? " with router 2 silent" : "", run, windowTimes.back(), windowHops,
                        tracerouteTimes.back(), tracerouteHops);
            std::fflush(stdout);
        }
        std::printf("ipv6 trace%s, median of %d: window %.3f s, traceroute -6 -I -q 1 -w 2.7,0,0 %.3f s\n",
                    silent ? " with router 2 silent" : "", runs, median(windowTimes), median(tracerouteTimes));
    }
    switchRouter2Silent(false);
    return 0;
}
