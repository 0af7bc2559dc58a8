// A continuous trace of the lab with the real trace window, offscreen: for
// rounds every 0.1 s and every 1 s, the longest interval of a 100 ms timer
// (another window's ticks) while the rounds run, and the program's CPU time
// per second of rounds, which bounds what the statistics table's updates
// cost. Prints every run and the medians.
//
// It sends into the lab, so it runs only inside the lab's client namespace:
// bench.sh starts it through tests/lab/lab-exec.sh.
//
//   tracerounds [runs] [seconds]   default: 3 runs of 20 s each

#include "median.h"
#include "waituntil.h"
#include "icmp/frmtrace.h"
#include "labwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop for that long, with no timer of this program's own
// in between.
void runFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures
{
    double longestTick = 0; // ms
    double cpuPerSecond = 0; // ms
    int rounds = 0;
};

// The CPU time per second of the window open and idle, with the same 100 ms
// timer: what the rounds' figures are read against.
double idleCpuPerSecond(int seconds)
{
    QTimer other;
    other.setTimerType(Qt::PreciseTimer);
    other.start(100);
    const double before = cpuMilliseconds();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds);
    return (cpuMilliseconds() - before) / (clock.nsecsElapsed() / 1e9);
}

Figures measure(FrmTrace* window, double interval, int seconds)
{
    auto* host = window->findChild<QLineEdit*>(QStringLiteral("Host"));
    auto* button = window->findChild<QPushButton*>(QStringLiteral("TraceRT2"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("Label1"));
    window->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    window->findChild<QCheckBox*>(QStringLiteral("Repeat"))->setChecked(true);
    window->findChild<QDoubleSpinBox*>(QStringLiteral("Interval"))->setValue(interval);
    host->setText(QStringLiteral("10.200.3.2"));
    waitUntil([&] { return button->isEnabled(); });
    button->click();
    waitUntil([&] { return status->text() == QLatin1String("Repeating: Round 2"); });

    Figures figures;
    QElapsedTimer tick;
    QTimer other;
    other.setTimerType(Qt::PreciseTimer);
    QObject::connect(&other, &QTimer::timeout, [&] {
        figures.longestTick = std::max(figures.longestTick, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    tick.start();
    other.start(100);
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds);
    figures.cpuPerSecond = (cpuMilliseconds() - cpuBefore) / (clock.nsecsElapsed() / 1e9);
    other.stop();
    figures.rounds = status->text().section(u' ', 2).toInt();
    button->click();
    waitUntil([&] { return button->text() == QLatin1String("Trace Route") && button->isEnabled(); });
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    if (!insideLab("tracerounds", "traces"))
        return 2;
    LabWindow<FrmTrace> window(Tool::FrmTrace);

    for (const double interval : {0.1, 1.0}) {
        std::vector<double> ticks, cpu, idle;
        for (int run = 1; run <= runs; ++run) {
            idle.push_back(idleCpuPerSecond(seconds));
            const Figures f = measure(window.get(), interval, seconds);
            ticks.push_back(f.longestTick);
            cpu.push_back(f.cpuPerSecond - idle.back());
            std::printf("tracerounds every %.1f s, run %d: %d rounds in %d s, longest 100 ms timer interval %.1f ms, "
                        "CPU %.2f ms per second above idle (idle %.2f)\n",
                        interval, run, f.rounds, seconds, f.longestTick, cpu.back(), idle.back());
            std::fflush(stdout);
        }
        std::printf("tracerounds every %.1f s, median of %d: longest 100 ms timer interval %.1f ms, CPU %.2f ms "
                    "per second above idle\n",
                    interval, runs, median(ticks), median(cpu));
    }
    return 0;
}
