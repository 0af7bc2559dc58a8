// What sending through the probe helper costs, beside the ways the program
// sends in its own process, in one run:
//   - the round trip to 127.0.0.1 and to ::1 as the caller sees it (from the
//     request to its answer, in microseconds), through a ping socket,
//     through the helper and through a raw socket of the process, one after
//     another in turn so that all meet the same load;
//   - the sweep of the lab's 10.200.5.1-254 (the address sweep of the IP
//     scanner, names off) through the helper and through raw sockets of the
//     process, in turn.
// Prints every sweep, the medians, and the hosts each sweep found.
//
// Ping sockets are open in the lab's client namespace and raw ones need
// root, so it runs there: bench.sh starts it through tests/lab/lab-exec.sh.
//
//   icmphelper <helper> [echoes] [sweeps]   default: 1000 echoes, 5 sweeps

#include "median.h"
#include "engine/echo/sweeprun.h"
#include "platform/icmp/helpericmpecho.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool setPingGroupRange(const char* range)
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return file.open(QIODevice::WriteOnly) && file.write(range) > 0;
}

// One echo to the address with 32 bytes; microseconds from the call to the
// answer, or -1 without one.
QCoro::Task<double> roundTrip(IcmpEcho& echo, IpAddress address)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<EchoReply> reply =
        co_await echo.sendEcho(address, QByteArray(32, ' '), 64, std::chrono::milliseconds(2700), nullptr);
    co_return reply && reply->status == EchoStatus::Success ? clock.nsecsElapsed() / 1e3 : -1;
}

// The lab's sweep range through the echo; the seconds it took and the
// hosts found.
QCoro::Task<double> sweep(IcmpEcho& echo, Resolver& resolver, QStringList& found)
{
    Platform platform;
    platform.echo = &echo;
    platform.resolver = &resolver;
    SweepRequest request;
    request.prefix = QStringLiteral("10.200.5");
    request.first = 1;
    request.last = 254;
    request.resolveNames = false;
    request.data = QByteArray(32, ' ');
    QObject owner;
    SweepRun run(&owner, platform, request);
    found.clear();
    QObject::connect(&run, &SweepRun::replied, [&found](const QString& address) { found << address; });
    QElapsedTimer clock;
    clock.start();
    co_await run.exec();
    co_return clock.nsecsElapsed() / 1e9;
}

QCoro::Task<int> measure(const QString& helperPath, int echoes, int sweeps)
{
    LinuxResolver resolver;
    HelperIcmpEcho helper(helperPath);
    helper.ensureAccess();
    // A fresh echo object picks its kind of socket anew.
    if (!setPingGroupRange("0 2147483647"))
        co_return 2;
    LinuxIcmpEcho pingSocket;
    pingSocket.ensureAccess();
    setPingGroupRange("1 0");
    LinuxIcmpEcho rawSocket;
    rawSocket.ensureAccess();
    // Each family picks its kind at its first request.
    const IpAddress loopback4 = Ipv4Address::fromOctets(127, 0, 0, 1);
    const IpAddress loopback6 = IpAddress::parse(QStringLiteral("::1")).value();
    const double first6 = co_await roundTrip(rawSocket, loopback6);
    setPingGroupRange("0 2147483647");
    if (first6 < 0) {
        std::printf("icmphelper: no reply from ::1\n");
        co_return 1;
    }

    // g++ 12 frees a braced list of a range-for twice in a coroutine: the
    // ways are a named array.
    IcmpEcho* const ways[] = {&pingSocket, &helper, &rawSocket};
    std::vector<double> times[3];
    std::vector<double> times6[3];
    for (int i = 0; i < echoes; ++i) {
        for (int way = 0; way < 3; ++way) {
            const double microseconds = co_await roundTrip(*ways[way], loopback4);
            const double microseconds6 = co_await roundTrip(*ways[way], loopback6);
            if (microseconds < 0 || microseconds6 < 0) {
                std::printf("icmphelper: no reply from %s\n", microseconds < 0 ? "127.0.0.1" : "::1");
                co_return 1;
            }
            times[way].push_back(microseconds);
            times6[way].push_back(microseconds6);
        }
    }
    std::printf("icmphelper round trip to 127.0.0.1, median of %d: ping socket %.1f us, helper %.1f us, "
                "raw socket in the process %.1f us\n",
                echoes, median(times[0]), median(times[1]), median(times[2]));
    std::printf("icmphelper round trip to ::1, median of %d: ping socket %.1f us, helper %.1f us, "
                "raw socket in the process %.1f us\n",
                echoes, median(times6[0]), median(times6[1]), median(times6[2]));

    // The sweep compares the helper with raw sockets of the process: ping
    // sockets closed, as for a user the helper serves.
    setPingGroupRange("1 0");
    const QStringList live{QStringLiteral("10.200.5.10"), QStringLiteral("10.200.5.20"), QStringLiteral("10.200.5.30")};
    IcmpEcho* const sweepers[] = {&helper, &rawSocket};
    const char* const names[] = {"helper", "raw socket"};
    std::vector<double> sweepTimes[2];
    bool allFound = true;
    for (int run = 1; run <= sweeps; ++run) {
        for (int way = 0; way < 2; ++way) {
            QStringList found;
            const double seconds = co_await sweep(*sweepers[way], resolver, found);
            sweepTimes[way].push_back(seconds);
            allFound = allFound && found == live;
            std::printf("icmphelper sweep 10.200.5.1-254 through the %s, run %d: %.3f s, found %s\n", names[way],
                        run, seconds, qPrintable(found.join(u' ')));
            std::fflush(stdout);
        }
    }
    setPingGroupRange("0 2147483647");
    std::printf("icmphelper sweep median of %d: helper %.3f s, raw socket in the process %.3f s\n", sweeps,
                median(sweepTimes[0]), median(sweepTimes[1]));
    co_return allFound ? 0 : 1;
}

// A coroutine of its own rather than a lambda's: a lambda's captures die
// with the timer's copy of it, at the first suspension.
QCoro::Task<> measureThenQuit(QString helperPath, int echoes, int sweeps, int* status)
{
    *status = co_await measure(helperPath, echoes, sweeps);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || qEnvironmentVariableIsEmpty("HALVIX_LAB")) {
        std::fprintf(stderr, "icmphelper: runs only inside the network lab; run it through bench.sh\n");
        return 2;
    }
    const QString helperPath = QString::fromLocal8Bit(argv[1]);
    const int echoes = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    const int sweeps = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    int status = 0;
    QTimer::singleShot(0, &app, [&] { measureThenQuit(helperPath, echoes, sweeps, &status); });
    app.exec();
    return status;
}
