#include "platform/update/httpupdatecheck.h"

#include "core/version.h"
#include "platform/shellopen/shellopener.h"
#include "platform/update/updatefile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

HttpUpdateCheck::HttpUpdateCheck(ShellOpener& shell, QObject* parent, std::chrono::milliseconds timeLimit,
                                 qint64 maxBytes)
    : UpdateCheck(parent)
    , mShell(shell)
    , mNetwork(new QNetworkAccessManager(this))
    , mMaxBytes(maxBytes)
{
    mTimeLimit.setSingleShot(true);
    // A coarse timer may fire 5 % early; the limit is a promise.
    mTimeLimit.setTimerType(Qt::PreciseTimer);
    mTimeLimit.setInterval(timeLimit);
    connect(&mTimeLimit, &QTimer::timeout, this, [this] {
        mTimedOut = true;
        if (mReply)
            mReply->abort();
    });
}

void HttpUpdateCheck::check()
{
    if (mRunning)
        return;
    mRunning = true;
    mBody.clear();
    mTooLong = false;
    mTimedOut = false;

    // Anything but the web (a file, another scheme) is never read.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(address)) {
        deliver([this] { report(-1); });
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral(HALVIX_APPLICATION_NAME "/" HALVIX_VERSION));
    mReply = mNetwork->get(request);
    connect(mReply, &QNetworkReply::readyRead, this, &HttpUpdateCheck::readSome);
    connect(mReply, &QNetworkReply::finished, this, &HttpUpdateCheck::replyFinished);
    mTimeLimit.start();
}

void HttpUpdateCheck::readSome()
{
    if (!mReply || mTooLong || !mReply->isOpen())
        return;
    // One byte past the limit tells a file of exactly the limit from a
    // longer one.
    mBody += mReply->read(mMaxBytes + 1 - mBody.size());
    if (mBody.size() > mMaxBytes) {
        mTooLong = true;
        mReply->abort();
    }
}

void HttpUpdateCheck::replyFinished()
{
    if (!mReply)
        return;
    readSome();
    QNetworkReply* reply = mReply;
    mReply = nullptr;
    reply->deleteLater();
    mTimeLimit.stop();

    if (mTooLong) {
        deliver([this] { report(-2); });
        return;
    }
    if (mTimedOut) {
        deliver([this] { report(-1); });
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        // Below 200 the network or proxy failed; from there on the server
        // answered with something other than the file.
        const int code = error < QNetworkReply::ContentAccessDenied ? -1 : -2;
        deliver([this, code] { report(code); });
        return;
    }
    const std::optional<UpdateFile> file = parseUpdateFile(mBody);
    const std::optional<ProgramVersion> running = parseProgramVersion(version);
    const std::optional<ProgramVersion> published = file ? parseProgramVersion(file->version) : std::nullopt;
    if (!file || !published) {
        deliver([this] { report(-2); });
        return;
    }
    if (running && *published <= *running) {
        deliver([this] { Q_EMIT noNewVersion(); });
        return;
    }
    deliver([this, found = *file] { reportNewer(found); });
}

void HttpUpdateCheck::deliver(std::function<void()> answer)
{
    // The answer comes from the event loop, not from inside the network
    // code, since its handler may show a modal message box. Until it has
    // come, a new check is not started.
    QMetaObject::invokeMethod(
        this,
        [this, answer = std::move(answer)] {
            mRunning = false;
            answer();
        },
        Qt::QueuedConnection);
}

void HttpUpdateCheck::report(int code)
{
    Q_EMIT checkFailed(code);
}

void HttpUpdateCheck::reportNewer(const UpdateFile& file)
{
    QPointer self(this);
    Q_EMIT newVersionFound(file.version, file.url, file.info);
    // The handler has had its say (a message box, closed by now); a window
    // closed meanwhile took this check with it.
    if (!self || !autolaunchbrowser)
        return;
    const QUrl address(file.url, QUrl::StrictMode);
    if (isWebAddress(address))
        mShell.open(address);
}
