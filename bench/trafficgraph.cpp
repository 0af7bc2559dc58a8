// What the bandwidth window's traffic graph costs.
//
//   trafficgraph update [s]   s simulated seconds (default 1000) of the
//                             window's updates, after five minutes that fill
//                             the graph: the four polls and the estimate of
//                             a second, with the graph shown and painted and
//                             with it hidden, taking turns; and the graph's
//                             own part (its new sample and one paint). The
//                             table is a stand-in whose rates wander from
//                             bytes to gigabytes a second, so that the axis
//                             changes unit; medians in microseconds
//   trafficgraph idle [s] [on|off]
//                             the CPU the whole program uses over s seconds
//                             (default 30) with the status-bar indicator and
//                             the bandwidth window polling the real table,
//                             its graph shown (on, the default) or not, from
//                             /proc/self/stat
//
// trafficgraph.sh runs both.

#include "idleprogram.h"
#include "netstate/frmbandwidth.h"
#include "netstate/trafficgraph.h"
#include "platform/linuxplatform.h"
#include "shell/appsettings.h"
#include "shell/frmmain.h"
#include "ui/mainwindowaccess.h"
#include "ui/qtdialogs.h"
#include "ui/toolregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// An Ethernet card whose counters grow as the test says.
class SteppedTable : public InterfaceTable
{
public:
    SteppedTable()
    {
        InterfaceRow lo;
        lo.index = 1;
        lo.name = lo.description = QStringLiteral("lo");
        lo.type = 24;
        InterfaceRow eth;
        eth.index = 2;
        eth.name = eth.description = QStringLiteral("eth0");
        eth.type = 6;
        mRows = {lo, eth};
    }
    Reading read() override { return {Status::Ok, mRows, {}}; }
    void move(quint64 received, quint64 sent)
    {
        mRows[1].octetsReceived += received;
        mRows[1].octetsSent += sent;
    }

private:
    QList<InterfaceRow> mRows;
};

// The main window as the bandwidth window sees it, with the graph shown or
// not.
class GraphSwitch : public MainWindowAccess
{
public:
    explicit GraphSwitch(bool shown)
        : mShown(shown)
    {
    }
    QString statusPanelText(int) const override { return {}; }
    void setMaximised(bool) override {}
    void setTopmost(bool) override {}
    void setTrafficTimerRunning(bool) override {}
    bool trafficTimerRunning() const override { return true; }
    void setTrafficPicture(int) override {}
    bool trafficGraphShown() const override { return mShown; }
    void setTrafficGraphShown(bool shown) override { mShown = shown; }

private:
    bool mShown;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// One bandwidth window on its own table, its timers stopped so that the
// benchmark drives each poll.
struct Monitor
{
    explicit Monitor(bool graph)
        : main(graph)
        , tools(Platform{.interfaces = &table}, dialogs, &main)
    {
        tools.registerTool<FrmBandwidth>(Tool::FrmBandwidth);
        window = tools.OpenToolWindow<FrmBandwidth>(Tool::FrmBandwidth);
        for (QTimer* timer : window->findChildren<QTimer*>())
            timer->stop();
        graphWidget = window->findChild<TrafficGraph*>();
        if (graphWidget)
            graphWidget->installEventFilter(&paints);
    }

    // One second: the rates arrive over the four polls, then the estimate;
    // the graph paints what it was told to.
    void second(quint64 received, quint64 sent)
    {
        for (int quarter = 0; quarter < 4; ++quarter) {
            table.move(received / 4, sent / 4);
            window->UpdateTraffic();
        }
        window->Timer2_Timer();
        if (graphWidget)
            graphWidget->repaint();
    }

    SteppedTable table;
    QtDialogs dialogs;
    GraphSwitch main;
    ToolRegistry tools;
    FrmBandwidth* window = nullptr;
    TrafficGraph* graphWidget = nullptr;
    PaintCounter paints;
};

// Rates that wander in steps of up to a factor of 3 between 10 B/s and
// 4 GB/s, the sent rate a tenth of the received one or more.
class WanderingRate
{
public:
    std::pair<quint64, quint64> next()
    {
        std::uniform_real_distribution<double> step(-1.1, 1.1);
        mLog = std::clamp(mLog + step(mRandom), std::log(10.0), std::log(4e9));
        const double received = std::exp(mLog);
        std::uniform_real_distribution<double> share(0.1, 1.0);
        return {quint64(received), quint64(received * share(mRandom))};
    }

private:
    std::mt19937 mRandom{25};
    double mLog = std::log(1e5);
};

int update(int seconds)
{
    Monitor shown(true);
    Monitor hidden(false);
    if (!shown.graphWidget || hidden.graphWidget) {
        std::fprintf(stderr, "the graph is not where it should be\n");
        return 1;
    }
    // Shown windows are exposed once the event loop has run.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    WanderingRate rates;
    for (int i = 0; i < TrafficSeries::Capacity + 1; ++i) {
        const auto [received, sent] = rates.next();
        shown.second(received, sent);
        hidden.second(received, sent);
    }
    std::vector<double> withGraph, withoutGraph, graphAlone;
    QElapsedTimer clock;
    for (int i = 0; i < seconds; ++i) {
        const auto [received, sent] = rates.next();
        clock.start();
        shown.second(received, sent);
        withGraph.push_back(double(clock.nsecsElapsed()) / 1000.0);
        clock.start();
        hidden.second(received, sent);
        withoutGraph.push_back(double(clock.nsecsElapsed()) / 1000.0);
        clock.start();
        shown.graphWidget->seriesChanged();
        shown.graphWidget->repaint();
        graphAlone.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    if (shown.paints.count < 2 * seconds) {
        std::fprintf(stderr, "the graph painted %d times, not %d\n", shown.paints.count, 2 * seconds);
        return 1;
    }
    const QSize size = shown.graphWidget->size();
    std::printf("one second of updates with the graph (%dx%d px): median of %d %.1f us, longest %.1f us\n",
                size.width(), size.height(), seconds, median(withGraph),
                *std::max_element(withGraph.begin(), withGraph.end()));
    std::printf("one second of updates without the graph: median of %d %.1f us\n", seconds, median(withoutGraph));
    std::printf("the graph alone (new sample and one paint): median of %d %.1f us, longest %.1f us\n", seconds,
                median(graphAlone), *std::max_element(graphAlone.begin(), graphAlone.end()));
    return 0;
}

int idle(QApplication& app, int seconds, bool graph)
{
    const auto chooseGraph = [graph] {
        AppSettings chosen;
        chosen.startupsound = 0;
        chosen.bandwidthgraph = graph ? 1 : 0;
        SaveSettings(chosen);
    };
    return runIdleProgram(app, seconds, chooseGraph, [](FrmMain& window, double used, double wall) {
        const bool shown = window.tools().find(Tool::FrmBandwidth)->findChild<TrafficGraph*>() != nullptr;
        std::printf("idle with indicator and bandwidth window, graph %s: %.2f s CPU in %.1f s = %.2f %% of one "
                    "core\n",
                    shown ? "shown" : "hidden", used, wall, 100.0 * used / wall);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("update"));
    const int count = args.value(2).toInt();
    if (mode == u"update")
        return update(count > 0 ? count : 1000);
    if (mode == u"idle")
        return idle(app, count > 0 ? count : 30, args.value(3) != u"off");
    std::fprintf(stderr, "usage: trafficgraph update|idle [count] [on|off]\n");
    return 2;
}
