// Floods a UDP port on 127.0.0.1 with datagrams of 32 bytes from one sender
// as fast as it can send, and measures one receiver:
//
//   listenflood window [count [size]]   the port listener window, offscreen
//   listenflood socat [count [size]]    `socat -u UDP-RECV:<port> -` into a file
//   listenflood send PORT COUNT SIZE    the sender (started by the two above)
//
// count defaults to 100,000 datagrams, size to 32 bytes; a size up to
// 65,507 shows what the longest datagrams cost the log.
//
// Each receiver run prints one line of key=value figures: datagrams sent,
// received (counted at the receiver: the window's DataArrival events, the
// bytes socat wrote divided by the size), lost, received per second from the
// sender's start to the last one handled (for the window: to the end of
// the log pass that showed it), the longest wait between two ticks of a
// 100 ms timer of another window (window only), the lines the log holds at
// the end, and the receiver's peak resident memory before and after the
// flood. Neither receiver sets its receive buffer: both get the kernel's
// net.core.rmem_default, which the line reports too.
//
// It runs in a fresh network namespace (bench.sh starts each run under
// `unshare --net`), so the port is free and nothing else sees the flood.

#include "platform/linuxplatform.h"
#include "engine/tcp/eventsocket.h"
#include "sockets/frmportlisten.h"
#include "ui/logappender.h"
#include "ui/qtdialogs.h"
#include "ui/toolregistry.h"
#include "waituntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 floodPort = 1979;
int datagramSize = 32;

bool inPrivateNetwork()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    return std::all_of(interfaces.begin(), interfaces.end(),
                       [](const QNetworkInterface& i) { return i.type() == QNetworkInterface::Loopback; });
}

// VmHWM of a process, in KiB.
qint64 peakMemoryKiB(const QString& pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QByteArray readSetting(const char* path)
{
    QFile file{QLatin1String(path)};
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

int send(quint16 port, int count)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        std::perror("listenflood send");
        return 2;
    }
    QByteArray datagram(datagramSize, 'x');
    datagram.back() = '\n';
    for (int i = 0; i < count; ++i) {
        // A line end closes each: socat's output counts in lines too.
        const QByteArray number = QByteArray::number(i);
        std::copy(number.begin(), number.end(), datagram.begin());
        if (::send(fd, datagram.constData(), datagram.size(), 0) != datagram.size()) {
            std::perror("listenflood send");
            return 2;
        }
    }
    close(fd);
    return 0;
}


QProcess* startSender(const char* self, int count, QObject* parent)
{
    auto* sender = new QProcess(parent);
    sender->setProcessChannelMode(QProcess::ForwardedChannels);
    sender->start(QString::fromLocal8Bit(self),
                  {QStringLiteral("send"), QString::number(floodPort), QString::number(count),
                   QString::number(datagramSize)});
    sender->waitForStarted();
    return sender;
}

void report(const char* receiver, int count, qint64 received, double seconds, qint64 timerWaitMs, int lines,
            qint64 before, qint64 after)
{
    std::printf("listenflood %s: size=%d sent=%d received=%lld lost=%lld rate=%.0f timer_ms=%lld lines=%d "
                "hwm_before_kib=%lld hwm_after_kib=%lld rmem_default=%s\n",
                receiver, datagramSize, count, received, count - received, seconds > 0 ? received / seconds : 0.0, timerWaitMs,
                lines, before, after, readSetting("/proc/sys/net/core/rmem_default").constData());
    std::fflush(stdout);
}

int floodWindow(const char* self, int count)
{
    LinuxPlatform linux;
    QtDialogs dialogs;
    ToolRegistry tools(linux.platform(), dialogs);
    tools.registerTool<FrmPortListen>(Tool::FrmPortListen);
    auto* window = tools.OpenToolWindow<FrmPortListen>(Tool::FrmPortListen);
    auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("txtStatus"));
    auto* log = box->findChild<LogAppender*>();
    auto* socket = window->findChild<EventSocket*>(QStringLiteral("ws1"));
    window->findChild<QRadioButton*>(QStringLiteral("optUDP"))->click();
    window->findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    if (socket->State() == SocketState::Closed) {
        std::fprintf(stderr, "listenflood: the window cannot listen: %s\n", qPrintable(box->toPlainText()));
        return 2;
    }

    // Another window's timer, as the bandwidth monitor or the main window's
    // traffic indicator has.
    QWidget other;
    QTimer tick(&other);
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longestWait = 0;
    QObject::connect(&tick, &QTimer::timeout, &other, [&] {
        longestWait = std::max(longestWait, sinceTick.restart());
    });

    QElapsedTimer clock;
    qint64 received = 0;
    qint64 lastArrival = 0;
    qint64 lastShown = 0;
    QObject::connect(socket, &EventSocket::DataArrival, &other, [&] {
        ++received;
        lastArrival = clock.elapsed();
    });
    QObject::connect(log, &LogAppender::drained, &other, [&] { lastShown = clock.elapsed(); });

    const qint64 before = peakMemoryKiB();
    clock.start();
    sinceTick.start();
    tick.start(100);
    QProcess* sender = startSender(self, count, &other);
    // Over when the sender is done, nothing came for a second and the log
    // shows everything.
    waitUntil([&] {
        return sender->state() == QProcess::NotRunning && clock.elapsed() - lastArrival > 1000 && !log->pending();
    });
    tick.stop();
    const double seconds = std::max(lastArrival, lastShown) / 1000.0;
    report("window", count, received, seconds, longestWait, box->blockCount(), before, peakMemoryKiB());
    return 0;
}

int floodSocat(const char* self, int count)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("received"));
    QProcess socat;
    socat.setStandardOutputFile(output);
    socat.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("UDP-RECV:%1").arg(floodPort),
                                          QStringLiteral("-")});
    if (!socat.waitForStarted()) {
        std::fprintf(stderr, "listenflood: socat does not start: %s\n", qPrintable(socat.errorString()));
        return 2;
    }
    // Up once the port is taken.
    waitUntil([] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(floodPort);
        const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0;
        close(fd);
        return taken;
    });
    const QString pid = QString::number(socat.processId());
    const qint64 before = peakMemoryKiB(pid);

    QElapsedTimer clock;
    clock.start();
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
    QObject context;
    QProcess* sender = startSender(self, count, &context);
    qint64 size = -1;
    QElapsedTimer unchanged;
    unchanged.start();
    waitUntil([&] {
        const qint64 now = QFileInfo(output).size();
        if (now != size) {
            size = now;
            unchanged.restart();
        }
        return sender->state() == QProcess::NotRunning && unchanged.elapsed() > 1000;
    });
    const qint64 after = peakMemoryKiB(pid);
    const qint64 lastWrite = QFileInfo(output).lastModified().toMSecsSinceEpoch();
    socat.kill();
    socat.waitForFinished();
    report("socat", count, size / datagramSize, (lastWrite - startedAt) / 1000.0, -1, -1, before, after);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("window");
    if (mode == "send") {
        if (argc < 5)
            return 2;
        datagramSize = std::clamp(atoi(argv[4]), 16, 65507);
        return send(quint16(atoi(argv[2])), atoi(argv[3]));
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    if (argc > 3)
        datagramSize = std::clamp(atoi(argv[3]), 16, 65507);
    if (!inPrivateNetwork()) {
        std::fprintf(stderr, "listenflood: run it in a network namespace of its own (bench.sh: unshare --net)\n");
        return 2;
    }
    if (mode == "socat")
        return floodSocat(argv[0], count);
    return floodWindow(argv[0], count);
}
