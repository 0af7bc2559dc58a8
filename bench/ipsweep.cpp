// Sweeps the lab's 10.200.5.1-254 (three live hosts, the rest silent) with
// the real IP address scanner window, offscreen, and with
// `fping -a -r 0 -t 2700 -g 10.200.5.0/24` (the same 254 addresses, one try
// each with the window's time-out), with its default interval and with
// `-i 1`, alternating so that all meet the same load. Prints the wall time of every run, the hosts each found, and the
// medians.
//
// It sends to a whole range, so it runs only inside the lab's client
// namespace: bench.sh starts it through tests/lab/lab-exec.sh.
//
//   ipsweep [runs]   default: 5

#include "median.h"
#include "icmp/frmipscan.h"
#include "labwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QStringList liveHosts{QStringLiteral("10.200.5.10"), QStringLiteral("10.200.5.20"),
                            QStringLiteral("10.200.5.30")};

QLineEdit* box(QWidget* window, const QString& name)
{
    return window->findChild<QLineEdit*>(name);
}

// The window's sweep; the addresses of its top-level nodes.
QStringList sweepWindow(FrmIpScan* window, double& seconds)
{
    auto* begin = window->findChild<QPushButton*>(QStringLiteral("Command4"));
    auto* current = box(window, QStringLiteral("Text3"));
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QElapsedTimer clock;
    clock.start();
    begin->click();
    // A local loop: quitting the application would close the window.
    QEventLoop loop;
    QTimer poll;
    // The click starts the scan after a few passes of the event loop; the
    // previous run's "Done" is still shown until then.
    bool started = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        started = started || begin->text() == QLatin1String("Stop Scan");
        if (started && current->text() == QLatin1String("Done") && begin->text() == QLatin1String("Begin Scan"))
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    seconds = clock.nsecsElapsed() / 1e9;
    QStringList found;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        found << tree->topLevelItem(i)->text(0).section(u' ', 0, 0);
    return found;
}

QStringList sweepFping(const QStringList& extra, double& seconds)
{
    QProcess fping;
    QElapsedTimer clock;
    clock.start();
    fping.start(QStringLiteral("fping"), QStringList{QStringLiteral("-a"), QStringLiteral("-r"), QStringLiteral("0"),
                                                     QStringLiteral("-t"), QStringLiteral("2700")}
                                             + extra
                                             + QStringList{QStringLiteral("-g"), QStringLiteral("10.200.5.0/24")});
    fping.waitForFinished(60000);
    seconds = clock.nsecsElapsed() / 1e9;
    return QString::fromLatin1(fping.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    if (!insideLab("ipsweep", "sweeps"))
        return 2;
    LabWindow<FrmIpScan> scanner(Tool::FrmIpScan);
    FrmIpScan* window = scanner.get();
    const QStringList start{"10", "200", "5", "1"};
    for (int i = 0; i < 4; ++i)
        box(window, QStringLiteral("txtip_%1").arg(i))->setText(start[i]);
    box(window, QStringLiteral("txtip2_3"))->setText(QStringLiteral("254"));

    bool allCorrect = true;
    std::vector<double> windowSeconds;
    std::vector<double> fpingSeconds;
    std::vector<double> fastFpingSeconds;
    for (int run = 0; run < runs; ++run) {
        double seconds = 0;
        QStringList found = sweepWindow(window, seconds);
        windowSeconds.push_back(seconds);
        bool correct = found == liveHosts;
        allCorrect = allCorrect && correct;
        std::printf("ipsweep window 10.200.5.1-254 run %d: %.3f s, found %s%s\n", run + 1, seconds,
                    qPrintable(found.join(u' ')), correct ? "" : " (WRONG)");
        std::fflush(stdout);

        // fping's own pace (its default interval), then 1 ms apart as the
        // window sends.
        for (const bool fast : {false, true}) {
            found = sweepFping(fast ? QStringList{QStringLiteral("-i"), QStringLiteral("1")} : QStringList(), seconds);
            (fast ? fastFpingSeconds : fpingSeconds).push_back(seconds);
            correct = found == liveHosts;
            allCorrect = allCorrect && correct;
            std::printf("ipsweep fping%s 10.200.5.0/24 run %d: %.3f s, found %s%s\n", fast ? " -i 1" : "", run + 1,
                        seconds, qPrintable(found.join(u' ')), correct ? "" : " (WRONG)");
            std::fflush(stdout);
        }
    }
    std::printf("ipsweep window median of %d: %.3f s\n", runs, median(windowSeconds));
    std::printf("ipsweep fping median of %d: %.3f s\n", runs, median(fpingSeconds));
    std::printf("ipsweep fping -i 1 median of %d: %.3f s\n", runs, median(fastFpingSeconds));
    return allCorrect ? 0 : 1;
}
