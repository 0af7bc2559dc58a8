#include "platform/update/httpupdatecheck.h"
#include "platform/update/updatefile.h"

#include "support/cannedhttpserver.h"
#include "support/fakeplatform.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// What one check answered.
struct Answer
{
    QString kind; // "newer", "current" or "failed"
    QStringList texts;
    int code = 0;
};

class Probe
{
public:
    explicit Probe(UpdateCheck& check)
    {
        QObject::connect(&check, &UpdateCheck::newVersionFound, &check,
                         [this](const QString& available, const QString& address, const QString& information) {
                             answers.push_back({QStringLiteral("newer"), {available, address, information}, 0});
                         });
        QObject::connect(&check, &UpdateCheck::noNewVersion, &check,
                         [this] { answers.push_back({QStringLiteral("current"), {}, 0}); });
        QObject::connect(&check, &UpdateCheck::checkFailed, &check,
                         [this](int code) { answers.push_back({QStringLiteral("failed"), {}, code}); });
    }
    QList<Answer> answers;
};

} // namespace

class TestHttpUpdateCheck : public QObject
{
    Q_OBJECT

    FakeShellOpener shell;

    std::unique_ptr<HttpUpdateCheck> makeCheck(const QString& url, std::chrono::milliseconds limit = 2s)
    {
        auto check = std::make_unique<HttpUpdateCheck>(shell, nullptr, limit);
        check->version = QStringLiteral("2.35");
        check->url = url;
        return check;
    }

private Q_SLOTS:
    void init() { shell.opened.clear(); }

    void parsesVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::newRow("2.35") << QStringLiteral("2.35") << true << 2 << 35;
        QTest::newRow("2.4") << QStringLiteral("2.4") << true << 2 << 4;
        QTest::newRow("leading zero") << QStringLiteral("2.04") << true << 2 << 4;
        QTest::newRow("blanks around") << QStringLiteral(" 3.0 ") << true << 3 << 0;
        QTest::newRow("no minor") << QStringLiteral("2") << false << 0 << 0;
        QTest::newRow("three parts") << QStringLiteral("2.35.1") << false << 0 << 0;
        QTest::newRow("letters") << QStringLiteral("2.3a") << false << 0 << 0;
        QTest::newRow("sign") << QStringLiteral("-2.35") << false << 0 << 0;
        QTest::newRow("too many digits") << QStringLiteral("2.1234567890") << false << 0 << 0;
    }
    void parsesVersions()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<ProgramVersion> version = parseProgramVersion(text);
        QCOMPARE(version.has_value(), valid);
        if (valid) {
            QFETCH(int, major);
            QFETCH(int, minor);
            QCOMPARE(*version, (ProgramVersion{major, minor}));
        }
    }

    void parsesUpdateFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("all three") << QByteArray("version=2.36\nurl=https://example.org/get\ninfo=Faster scans\n")
                                   << true
                                   << QStringList{QStringLiteral("2.36"), QStringLiteral("https://example.org/get"), QStringLiteral("Faster scans")};
        QTest::newRow("CR LF, comments, blanks, unknown keys")
            << QByteArray("# Halvix\r\n\r\nversion = 2.36\r\nchannel=stable\r\nurl=http://a/b\r\n")
            << true << QStringList{QStringLiteral("2.36"), QStringLiteral("http://a/b"), QStringLiteral("")};
        QTest::newRow("value keeps its equals signs") << QByteArray("version=3.0\ninfo=a=b\n") << true
                                                     << QStringList{QStringLiteral("3.0"), QStringLiteral(""), QStringLiteral("a=b")};
        QTest::newRow("no version") << QByteArray("url=http://a/\ninfo=x\n") << false << QStringList{};
        QTest::newRow("bad version") << QByteArray("version=latest\n") << false << QStringList{};
        QTest::newRow("HTML") << QByteArray("<html><body>Not here</body></html>") << false << QStringList{};
        QTest::newRow("empty") << QByteArray() << false << QStringList{};
    }
    void parsesUpdateFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::optional<UpdateFile> file = parseUpdateFile(bytes);
        QCOMPARE(file.has_value(), valid);
        if (valid) {
            QFETCH(QStringList, fields);
            QCOMPARE((QStringList{file->version, file->url, file->info}), fields);
        }
    }

    void answersFromServer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        const QByteArray newer("version=2.36\nurl=https://example.org/halvix-2.36.tar.gz\ninfo=Faster scans\n");
        QTest::newRow("newer minor") << 200 << newer << QStringLiteral("newer") << 0;
        QTest::newRow("newer major") << 200 << QByteArray("version=3.0\n") << QStringLiteral("newer") << 0;
        QTest::newRow("equal") << 200 << QByteArray("version=2.35\n") << QStringLiteral("current") << 0;
        QTest::newRow("older 2.4 (minor compared as a number)") << 200 << QByteArray("version=2.4\n") << QStringLiteral("current")
                                                               << 0;
        QTest::newRow("404") << 404 << QByteArray("Not Found") << QStringLiteral("failed") << -2;
        QTest::newRow("500") << 500 << QByteArray("version=9.9\n") << QStringLiteral("failed") << -2;
        QTest::newRow("garbage") << 200 << QByteArray("\x89PNG\r\n\x1a\n\0\0\0garbage", 19) << QStringLiteral("failed") << -2;
        QTest::newRow("HTML page") << 200 << QByteArray("<html>moved</html>") << QStringLiteral("failed") << -2;
        QTest::newRow("empty file") << 200 << QByteArray() << QStringLiteral("failed") << -2;
    }
    void answersFromServer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(int, code);
        CannedHttpServer server;
        server.respond(status, body);
        auto check = makeCheck(server.url());
        Probe probe(*check);

        check->check();
        QTRY_COMPARE(probe.answers.size(), 1);
        QCOMPARE(probe.answers[0].kind, kind);
        QCOMPARE(probe.answers[0].code, code);
        QCOMPARE(server.requests, 1);
        if (qstrcmp(QTest::currentDataTag(), "newer minor") == 0)
            QCOMPARE(probe.answers[0].texts,
                     (QStringList{QStringLiteral("2.36"), QStringLiteral("https://example.org/halvix-2.36.tar.gz"), QStringLiteral("Faster scans")}));
        // Exactly one answer per check.
        QTest::qWait(50);
        QCOMPARE(probe.answers.size(), 1);
    }

    void failsWithNothingListening()
    {
        quint16 port = 0;
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        auto check = makeCheck(QStringLiteral("http://127.0.0.1:%1/halvix2.txt").arg(port));
        Probe probe(*check);
        check->check();
        QTRY_COMPARE(probe.answers.size(), 1);
        QCOMPARE(probe.answers[0].kind, QStringLiteral("failed"));
        QCOMPARE(probe.answers[0].code, -1);
    }

    // A server that takes the request and never answers costs the time
    // limit, 10 s unless told otherwise, and then fails with -1.
    void failsAtTimeLimit()
    {
        CannedHttpServer server;
        server.silent();
        auto check = std::make_unique<HttpUpdateCheck>(shell);
        check->version = QStringLiteral("2.35");
        check->url = server.url();
        Probe probe(*check);
        QElapsedTimer clock;
        clock.start();
        check->check();
        QTRY_COMPARE_WITH_TIMEOUT(probe.answers.size(), 1, 15000);
        QVERIFY2(clock.elapsed() >= HttpUpdateCheck::defaultTimeLimit.count(), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(probe.answers[0].code, -1);
    }

    // Reading stops a little past the limit: the body is not taken whole
    // and the file counts as not ours.
    void stopsReadingAtLimit()
    {
        CannedHttpServer server;
        server.endless();
        // The byte limit is what ends it: a time limit far beyond it, and
        // waits that a loaded machine (the sanitizer build on two busy
        // cores) cannot outlast.
        auto check = makeCheck(server.url(), 60s);
        Probe probe(*check);
        check->check();
        QTRY_COMPARE_WITH_TIMEOUT(probe.answers.size(), 1, 60000);
        QCOMPARE(probe.answers[0].code, -2);
        QTRY_VERIFY_WITH_TIMEOUT(server.clientClosed, 60000);
        QVERIFY2(server.streamed < 16 * 1024 * 1024, qPrintable(QString::number(server.streamed)));
    }

    // A body of exactly the limit is still read.
    void readsBodyOfExactlyTheLimit()
    {
        QByteArray body("version=2.36\n");
        body += "# " + QByteArray(HttpUpdateCheck::defaultMaxBytes - body.size() - 3, 'x') + '\n';
        QCOMPARE(body.size(), HttpUpdateCheck::defaultMaxBytes);
        CannedHttpServer server;
        server.respond(200, body);
        auto check = makeCheck(server.url());
        Probe probe(*check);
        check->check();
        QTRY_COMPARE(probe.answers.size(), 1);
        QCOMPARE(probe.answers[0].kind, QStringLiteral("newer"));
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("bare path") << QStringLiteral("/etc/passwd");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/halvix2.txt");
        QTest::newRow("data") << QStringLiteral("data:text/plain,version=9.9");
        QTest::newRow("empty") << QString();
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        auto check = makeCheck(url);
        Probe probe(*check);
        // A second press before the answer starts nothing.
        check->check();
        check->check();
        QTRY_COMPARE(probe.answers.size(), 1);
        QCOMPARE(probe.answers[0].code, -1);
        QTest::qWait(50);
        QCOMPARE(probe.answers.size(), 1);
    }

    // After the new-version signal has been handled, and only then, an
    // http or https download address goes to the browser; nothing else
    // ever does.
    void launchesBrowser_data()
    {
        QTest::addColumn<QString>("download");
        QTest::addColumn<bool>("autolaunch");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://example.org/halvix-2.36.tar.gz") << true << true;
        QTest::newRow("http") << QStringLiteral("http://example.org/get") << true << true;
        QTest::newRow("switched off") << QStringLiteral("https://example.org/get") << false << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << true << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << true << false;
        QTest::newRow("program path") << QStringLiteral("/usr/bin/xterm") << true << false;
        QTest::newRow("custom scheme") << QStringLiteral("steam://run/1") << true << false;
        QTest::newRow("no host") << QStringLiteral("http:///etc/passwd") << true << false;
        QTest::newRow("none") << QString() << true << false;
    }
    void launchesBrowser()
    {
        QFETCH(QString, download);
        QFETCH(bool, autolaunch);
        QFETCH(bool, opened);
        CannedHttpServer server;
        server.respond(200, "version=2.36\nurl=" + download.toUtf8() + "\ninfo=x\n");
        auto check = makeCheck(server.url());
        check->autolaunchbrowser = autolaunch;
        int openedWhileHandled = -1;
        connect(check.get(), &UpdateCheck::newVersionFound, this,
                [&] { openedWhileHandled = int(shell.opened.size()); });
        check->check();
        QTRY_COMPARE(openedWhileHandled, 0);
        QCOMPARE(shell.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(shell.opened[0], QUrl(download));
    }

    // Destroying a check that waits for its server ends it without an
    // answer.
    void destroyedWhileWaiting()
    {
        CannedHttpServer server;
        server.silent();
        auto check = makeCheck(server.url());
        Probe probe(*check);
        check->check();
        QTRY_COMPARE(server.requests, 1);
        check.reset();
        QTest::qWait(50);
        QVERIFY(probe.answers.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHttpUpdateCheck)
#include "tst_httpupdatecheck.moc"
