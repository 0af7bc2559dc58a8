#include "app/selftest.h"

#include "shell/frmmain.h"
#include "shell/soundfile.h"
#include "ui/toolwindow.h"

#include <QApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <chrono>

namespace {

QByteArray procFile(const QString& pid, const QString& name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What each process of the program may do beyond a user's rights: the
// effective capabilities the kernel shows for this one and for the helpers
// it started (the probe helper, once an echo went through it), each with
// the program it runs.
void reportCapabilities(QTextStream& out)
{
    QStringList pids{QString::number(QCoreApplication::applicationPid())};
    const QString ownPid = pids.first();
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        pids += QString::fromLatin1(procFile(ownPid, QStringLiteral("task/%1/children").arg(task)))
                    .split(u' ', Qt::SkipEmptyParts);
    for (const QString& pid : pids) {
        const QByteArray program = procFile(pid, QStringLiteral("cmdline")).split('\0').first();
        QByteArray effective = "?";
        for (const QByteArray& line : procFile(pid, QStringLiteral("status")).split('\n'))
            if (line.startsWith("CapEff:"))
                effective = line.mid(7).trimmed();
        out << "capabilities " << QString::fromLocal8Bit(program) << ' ' << QString::fromLatin1(effective) << '\n';
    }
}

} // namespace

QCoro::Task<> runSelfTest(FrmMain& window, int& exitCode)
{
    using namespace std::chrono_literals;
    exitCode = 1;
    QTextStream out(stdout);
    out << "sound " << soundFile(QStringLiteral("startup.wav")) << '\n'
        << "sound " << soundFile(QStringLiteral("shutdown.wav")) << '\n';
    out.flush();

    QPointer<FrmMain> self(&window);
    co_await window.MDIForm_Load();
    if (!self)
        co_return;

    // A message (no access to ICMP, say) is part of the result; it is
    // answered so that the run can end. It may come while the window loads.
    QTimer answerMessages;
    answerMessages.callOnTimeout([&out] {
        if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            out << "message " << message->text() << '\n';
            out.flush();
            message->reject();
        }
    });
    answerMessages.start(20ms);

    QPointer<ToolWindow> ping = window.tools().OpenToolWindow(Tool::FrmPing);
    auto* host = ping ? ping->findChild<QLineEdit*>(QStringLiteral("Host")) : nullptr;
    auto* times = ping ? ping->findChild<QLineEdit*>(QStringLiteral("lblPingTimes")) : nullptr;
    auto* start = ping ? ping->findChild<QPushButton*>(QStringLiteral("cmdPing")) : nullptr;
    auto* status = ping ? ping->findChild<QPlainTextEdit*>(QStringLiteral("txtStatus")) : nullptr;
    if (host && times && start && status) {
        host->setText(QStringLiteral("127.0.0.1"));
        times->setText(QStringLiteral("2"));
        const QString idleCaption = start->text();
        start->click();
        // The run ends when the button shows its first caption again.
        const QDeadlineTimer deadline(20s);
        do {
            co_await QCoro::sleepFor(20ms);
            if (!self || !ping)
                co_return;
        } while (start->text() != idleCaption && !deadline.hasExpired());
        const QString output = status->toPlainText();
        out << output << '\n';
        reportCapabilities(out);
        if (output.contains(QStringLiteral("Reply from 127.0.0.1")))
            exitCode = 0;
    } else {
        out << "no ping window\n";
    }
    out.flush();
    window.close();
}
