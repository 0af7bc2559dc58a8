// What polling the interface table costs.
//
//   interfacepoll reads [n]    median of n reads (default 1000) of
//                              CIpHelper::Interfaces (rtnetlink: the
//                              cached links and one RTM_GETSTATS dump),
//                              and of the same fields read from
//                              /proc/net/dev plus one /sys/class/net file per
//                              field and interface, for comparison
//   interfacepoll ip [n]       median of n runs (default 100) of `ip -s link`
//   interfacepoll idle [s]     the CPU the whole program uses over s seconds
//                              (default 30) with the status-bar indicator
//                              and the bandwidth window polling, from
//                              /proc/self/stat
//
// interfacepoll.sh runs it here and in a namespace with 50 veth pairs.

#include "idleprogram.h"
#include "netstate/ciphelper.h"
#include "netstate/frmbandwidth.h"
#include "platform/linuxplatform.h"
#include "shell/frmmain.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Work>
double medianMicroseconds(int runs, Work work)
{
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    return median(times);
}

QByteArray readSmallFile(const QByteArray& path)
{
    char buffer[4096];
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

// The other way to read the table: the counters of /proc/net/dev and a file
// per field and interface under /sys/class/net.
int readProcAndSys()
{
    static const char* const fields[] = {"type", "mtu", "address", "operstate", "tx_queue_len", "flags", "speed"};
    QByteArray dev;
    const int fd = ::open("/proc/net/dev", O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        dev.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    int rows = 0;
    const QList<QByteArray> lines = dev.split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        quint64 sum = 0;
        for (const QByteArray& counter : lines[i].mid(colon + 1).simplified().split(' '))
            sum += counter.toULongLong();
        for (const char* field : fields)
            sum += quint64(readSmallFile("/sys/class/net/" + name + '/' + field).size());
        rows += sum != ~0ULL ? 1 : 0;
    }
    return rows;
}

int reads(int runs)
{
    LinuxInterfaceTable table;
    QtDialogs dialogs;
    CIpHelper helper(table, dialogs);
    const int rows = helper.Interfaces().Count();
    const double rtnetlink = medianMicroseconds(runs, [&] { helper.Interfaces(); });
    const int procRows = readProcAndSys();
    const double procSys = medianMicroseconds(runs, [] { readProcAndSys(); });
    std::printf("CIpHelper::Interfaces over rtnetlink, %d interfaces: median of %d reads %.1f us\n", rows, runs, rtnetlink);
    std::printf("/proc/net/dev + /sys, %d interfaces: median of %d reads %.1f us\n", procRows, runs, procSys);
    return 0;
}

int ipLink(int runs)
{
    const double time = medianMicroseconds(runs, [] {
        QProcess ip;
        ip.start(QStringLiteral("ip"), {QStringLiteral("-s"), QStringLiteral("link")});
        ip.waitForFinished();
    });
    std::printf("ip -s link: median of %d runs %.1f us\n", runs, time);
    return 0;
}

int idle(QApplication& app, int seconds)
{
    return runIdleProgram(app, seconds, [] {}, [](FrmMain&, double used, double wall) {
        std::printf("idle with indicator and bandwidth window: %.2f s CPU in %.1f s = %.2f %% of one core\n", used,
                    wall, 100.0 * used / wall);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("reads"));
    const int count = args.value(2).toInt();
    if (mode == u"reads")
        return reads(count > 0 ? count : 1000);
    if (mode == u"ip")
        return ipLink(count > 0 ? count : 100);
    if (mode == u"idle")
        return idle(app, count > 0 ? count : 30);
    std::fprintf(stderr, "usage: interfacepoll reads|ip|idle [count]\n");
    return 2;
}
