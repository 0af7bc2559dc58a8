#include "cli/sweepcommand.h"

#include "cli/echoaccess.h"
#include "cli/exitcode.h"
#include "cli/interrupt.h"
#include "cli/printer.h"
#include "core/ipv4address.h"
#include "engine/echo/sweeprun.h"
#include "platform/icmp/linuxicmpecho.h"
#include "platform/resolver/linuxresolver.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>

#include <sys/resource.h>

#include <deque>
#include <vector>

namespace {

const QString namesOption = QStringLiteral("names");
// A sweep sends every request of a /24 block at once, each on a socket of
// its own; this many requests are out at most, sixteen blocks' worth,
// fewer when the limit on open files is lower.
constexpr int maxInFlight = 4096;
constexpr int blockSize = 256;
// Descriptors kept free for everything else the process opens.
constexpr rlim_t spareDescriptors = 64;

void addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("RANGE"),
                                 QStringLiteral("A.B.C.X-Y, one address, or a network A.B.C.D/16 to /32."));
    parser.addOption({namesOption, QStringLiteral("Looks up the name of each host found.")});
}

// One /24 block of the range, swept by a run of its own.
struct Block
{
    QString prefix; // "A.B.C"
    int first = 0;
    int last = 0;
};

// The blocks of "A.B.C.X-Y", "A.B.C.D" or "A.B.C.D/P" (P from 16 to 32). A
// network leaves out its first and last address, as fping -g does, unless
// it has no others (/31, /32).
std::optional<std::vector<Block>> parseRange(const QString& text)
{
    const auto blockOf = [](quint32 address) {
        return Ipv4Address::fromHostOrder(address).toString().section(u'.', 0, 2);
    };
    if (text.contains(u'/')) {
        const std::optional<Ipv4Address> address = Ipv4Address::parse(text.section(u'/', 0, 0));
        bool ok = false;
        const int prefix = text.section(u'/', 1).toInt(&ok);
        if (!address || !ok || prefix < 16 || prefix > 32)
            return std::nullopt;
        const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
        quint32 first = address->toHostOrder() & mask;
        quint32 last = first | ~mask;
        if (prefix <= 30) {
            ++first;
            --last;
        }
        std::vector<Block> blocks;
        for (quint64 start = first; start <= last; start = (start | 0xff) + 1) {
            const quint32 end = std::min<quint32>(last, quint32(start) | 0xff);
            blocks.push_back({blockOf(quint32(start)), int(start & 0xff), int(end & 0xff)});
        }
        return blocks;
    }
    const QString prefix = text.section(u'.', 0, 2);
    const QString range = text.section(u'.', 3);
    bool firstOk = false, lastOk = true;
    const int first = range.section(u'-', 0, 0).toInt(&firstOk);
    const int last = range.contains(u'-') ? range.section(u'-', 1).toInt(&lastOk) : first;
    if (!Ipv4Address::parse(prefix + QStringLiteral(".0")) || !firstOk || !lastOk || first < 0 || last > 255
        || first > last)
        return std::nullopt;
    return std::vector<Block>{{prefix, first, last}};
}

// Raises the soft limit on open files to the hard one, and tells how many
// blocks may run at once within it.
int parallelBlocks()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t usable = limit.rlim_cur > spareDescriptors ? limit.rlim_cur - spareDescriptors : 0;
    return int(std::clamp<rlim_t>(usable / blockSize, 1, maxInFlight / blockSize));
}

struct Host
{
    QString address;
    int roundTripTime = 0;
    QString name;
};

// Runs the blocks' sweeps, a few at a time, and prints the hosts each
// found in address order: the blocks are awaited in the order they began.
class Sweep : public QObject
{
public:
    Sweep(const CommandContext& context, bool names)
        : mContext(context)
        , mNames(names)
    {
        mPlatform.echo = &mEcho;
        mPlatform.resolver = &mResolver;
    }

    IcmpEcho& echo() { return mEcho; }

    QCoro::Task<> exec(const std::vector<Block>& blocks, int parallel)
    {
        std::deque<QCoro::Task<QList<Host>>> running;
        for (const Block& block : blocks) {
            if (mContext.interrupt.happened())
                break;
            if (int(running.size()) == parallel) {
                print(co_await running.front());
                running.pop_front();
            }
            if (!mContext.interrupt.happened())
                running.push_back(sweepBlock(block));
        }
        for (; !running.empty(); running.pop_front())
            print(co_await running.front());
    }

    void stop()
    {
        for (SweepRun* run : mRunning)
            run->stop();
    }
    int found() const { return mFound; }
    int addresses() const { return mAddresses; }

private:
    QCoro::Task<QList<Host>> sweepBlock(Block block)
    {
        SweepRequest request;
        request.prefix = block.prefix;
        request.first = block.first;
        request.last = block.last;
        request.resolveNames = mNames;
        request.data = QByteArray(32, ' ');
        SweepRun run(nullptr, mPlatform, request);
        QMap<int, Host> hosts;
        connect(&run, &SweepRun::replied, this, [&hosts](const QString& address, int time) {
            hosts.insert(address.section(u'.', 3).toInt(), {address, time, QString()});
        });
        connect(&run, &SweepRun::named, this, [&hosts](const QString& address, const QString& name) {
            const auto host = hosts.find(address.section(u'.', 3).toInt());
            if (host != hosts.end())
                host->name = name;
        });
        connect(&run, &SweepRun::addressesDone, this, [this] { ++mAddresses; });
        mRunning.push_back(&run);
        co_await run.exec();
        std::erase(mRunning, &run);
        co_return hosts.values();
    }

    void print(const QList<Host>& hosts)
    {
        for (const Host& host : hosts) {
            ++mFound;
            QJsonObject record{{"type", "host"}, {"address", host.address}, {"time_ms", host.roundTripTime}};
            if (mNames)
                record.insert("name", host.name.isEmpty() ? QJsonValue() : QJsonValue(host.name));
            mContext.out.record(record, (host.address.leftJustified(16) + QString::number(host.roundTripTime).rightJustified(4)
                                         + QStringLiteral(" ms  ") + host.name)
                                            .trimmed());
        }
    }

    const CommandContext& mContext;
    LinuxIcmpEcho mEcho;
    LinuxResolver mResolver;
    Platform mPlatform;
    std::vector<SweepRun*> mRunning;
    bool mNames = false;
    int mFound = 0;
    int mAddresses = 0;
};

QCoro::Task<int> run(const CommandContext& context)
{
    if (context.arguments.positionalArguments().size() != 1)
        co_return context.usageError(QStringLiteral("sweep takes one RANGE"));
    const QString text = context.arguments.positionalArguments().first();
    std::optional<std::vector<Block>> blocks = parseRange(text);
    if (!blocks)
        co_return context.usageError(QStringLiteral("\"%1\" is no range A.B.C.X-Y or network A.B.C.D/16 to /32").arg(text));
    Sweep sweep(context, context.arguments.isSet(namesOption));
    if (!echoAllowed(context, sweep.echo()))
        co_return ExitNoPrivilege;
    QObject::connect(&context.interrupt, &Interrupt::interrupted, &sweep, &Sweep::stop);
    QElapsedTimer clock;
    clock.start();
    co_await sweep.exec(*blocks, parallelBlocks());
    const QJsonObject summary{{"type", "summary"},
                              {"range", text},
                              {"addresses", sweep.addresses()},
                              {"found", sweep.found()},
                              {"seconds", clock.elapsed() / 1000.0},
                              {"interrupted", context.interrupt.happened()}};
    if (context.out.json())
        context.out.record(summary, QString());
    else
        context.out.note(QStringLiteral("%1 of %2 addresses answered in %3 s%4")
                             .arg(sweep.found())
                             .arg(sweep.addresses())
                             .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
                             .arg(context.interrupt.happened() ? QStringLiteral(" (interrupted)") : QString()));
    if (context.interrupt.happened())
        co_return ExitInterrupted;
    co_return sweep.found() > 0 ? ExitSuccess : ExitNothingFound;
}

} // namespace

Command sweepCommand()
{
    return {QStringLiteral("sweep"), QStringLiteral("A.B.C.X-Y|CIDR [--names]"),
            QStringLiteral("Finds the hosts of an IPv4 range that answer an echo request."), addOptions, run};
}
