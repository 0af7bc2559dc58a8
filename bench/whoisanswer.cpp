// Feeds the real whois window, offscreen, from a whois server of its own on
// 127.0.0.1 (a plain blocking server on a thread, apart from the window's
// event loop), and prints per run:
//
//   line   a 5,000,000-byte answer without a line break: the longest interval
//          between the ticks of a 100 ms timer while the answer comes in and
//          is shown, and the wall time until the box ends with the window's
//          line that says where the answer was cut;
//   flood  a hostile answer of the given size in 100-byte lines: the growth
//          of the program's peak memory (VmHWM over the VmRSS before the
//          lookup), the memory still held afterwards, what the server got to
//          send and what the box shows. One run per process: bench.sh runs
//          it five times and takes the median.
//
// Then, for line, the median of the runs. No name server is asked: the
// window gets an empty DNS server list, and its message about that is
// answered at once.
//
//   whoisanswer line [runs]              default 5 runs
//   whoisanswer flood [megabytes]        default 200 MB

#include "median.h"
#include "platform/linuxplatform.h"
#include "platform/nameservers/nameservers.h"
#include "sockets/frmwhois.h"
#include "ui/dialogs.h"
#include "ui/toolregistry.h"
#include "waituntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class NoNameServers : public NameServers
{
public:
    QStringList nameServers() const override { return {}; }
};

class AnsweringDialogs : public Dialogs
{
public:
    MessageResult messageBox(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageResult::Ok;
    }
    std::optional<QString> saveFileName(const SaveFileRequest&) override { return std::nullopt; }
};

// One connection per run: reads the request line, sends the answer, closes.
class AnswerServer
{
public:
    AnswerServer()
    {
        mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(mListener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(mListener, 4) != 0) {
            std::perror("whoisanswer: listen");
            std::exit(2);
        }
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size);
        mPort = ntohs(address.sin_port);
    }
    ~AnswerServer() { close(mListener); }

    quint16 port() const { return mPort; }

    // Serves one connection on a thread: size bytes, made of the chunk over
    // and over.
    void serveOnce(QByteArray chunk, qint64 size)
    {
        sent = 0;
        done = false;
        mThread = std::thread([this, chunk, size] {
            const int client = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            char request[512];
            for (qsizetype got = 0; got < qsizetype(sizeof request);) {
                const ssize_t n = recv(client, request + got, sizeof request - size_t(got), 0);
                if (n <= 0 || QByteArrayView(request, got + n).endsWith("\r\n"))
                    break;
                got += n;
            }
            while (sent < size) {
                const qint64 part = std::min<qint64>(chunk.size(), size - sent);
                const ssize_t n = send(client, chunk.constData(), size_t(part), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            close(client);
            done = true;
        });
    }
    void join()
    {
        if (mThread.joinable())
            mThread.join();
    }

    std::atomic<qint64> sent{0};
    std::atomic<bool> done{false};

private:
    int mListener = -1;
    quint16 mPort = 0;
    std::thread mThread;
};

qint64 statusKiB(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak (VmHWM) afresh from the present size.
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// Characters in the box, not counting the line ends.
qint64 shownCharacters(QPlainTextEdit* box)
{
    return box->document()->characterCount() - box->document()->blockCount();
}


} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("line");
    const bool flood = mode == "flood";
    const qint64 megabytes = flood && argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    // Memory the first answer took and freed stays with the process for the
    // next: a flood is measured once per process.
    const int runs = flood ? 1 : std::max(1, atoi(argc > 2 ? argv[2] : "5"));

    LinuxPlatform linux;
    NoNameServers noNameServers;
    Platform platform = linux.platform();
    platform.nameServers = &noNameServers;
    AnsweringDialogs dialogs;
    ToolRegistry tools(platform, dialogs);
    tools.registerTool<FrmWhois>(Tool::FrmWhois);
    auto* window = tools.OpenToolWindow<FrmWhois>(Tool::FrmWhois);
    AnswerServer server;
    window->setWhoisServers({QStringLiteral("127.0.0.1"), server.port()}, {QStringLiteral("127.0.0.1"), server.port()});
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto* lookup = window->findChild<QPushButton*>(QStringLiteral("Command4"));
    auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("txtResponse"));
    search->setText(QStringLiteral("abc.de"));

    const QByteArray line = QByteArray(98, 'y') + "\r\n";
    const QByteArray floodChunk = line.repeated(640);
    const QByteArray longLine(5'000'000, 'x');
    std::vector<double> figures;
    for (int run = 1; run <= runs; ++run) {
        // Each run starts from an empty box, as a new lookup does.
        box->clear();
        QElapsedTimer clock;
        if (!flood) {
            server.serveOnce(longLine, longLine.size());
            QElapsedTimer sinceTick;
            qint64 longest = 0;
            QTimer ticks;
            ticks.setTimerType(Qt::PreciseTimer);
            QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
                longest = std::max(longest, sinceTick.restart());
            });
            clock.start();
            sinceTick.start();
            ticks.start(100);
            lookup->click();
            // Cut at 4 MiB: the answer ends with the window's line saying so.
            waitUntil([&] { return box->document()->lastBlock().previous().text().startsWith(u'['); });
            const double seconds = clock.nsecsElapsed() / 1e9;
            ticks.stop();
            longest = std::max(longest, sinceTick.elapsed());
            server.join();
            figures.push_back(double(longest));
            std::printf("whois 5,000,000-byte line run %d: longest 100 ms timer interval %lld ms, all shown after "
                        "%.3f s\n",
                        run, qint64(longest), seconds);
        } else {
            const qint64 size = megabytes * 1000 * 1000;
            const qint64 rssBefore = statusKiB("VmRSS:");
            resetPeak();
            server.serveOnce(floodChunk, size);
            clock.start();
            lookup->click();
            // The answer is over with the window's line that says where it
            // was cut, or, below the limit, once the box has not grown for a
            // second after the server closed.
            qint64 shown = -1;
            QElapsedTimer still;
            still.start();
            waitUntil([&] {
                if (box->document()->lastBlock().previous().text().startsWith(u'['))
                    return true;
                if (shownCharacters(box) != shown) {
                    shown = shownCharacters(box);
                    still.restart();
                }
                return server.done && still.elapsed() > 1000;
            });
            shown = shownCharacters(box);
            const double seconds = clock.nsecsElapsed() / 1e9;
            server.join();
            const qint64 growth = statusKiB("VmHWM:") - rssBefore;
            const qint64 after = statusKiB("VmRSS:") - rssBefore;
            figures.push_back(growth / 1024.0);
            std::printf("whois %lld MB answer run %d: peak memory +%.1f MiB, +%.1f MiB after, server sent %lld bytes, "
                        "box shows %lld characters, last line \"%s\", %.3f s\n",
                        megabytes, run, growth / 1024.0, after / 1024.0, qint64(server.sent), shown,
                        qPrintable(box->document()->lastBlock().previous().text().left(60)), seconds);
        }
        std::fflush(stdout);
    }
    if (!flood)
        std::printf("whois 5,000,000-byte line median of %d: longest 100 ms timer interval %.0f ms\n", runs,
                    median(figures));
    return 0;
}
