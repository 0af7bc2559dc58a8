/*
 * Fetches an update file and turns the outcome into a signal of UpdateCheck. check() starts the
 * request and the timer, readSome() gathers the body as it arrives, and replyFinished() judges it
 * and hands one answer to deliver(), which queues it for the event loop. Both limits act by
 * aborting the reply, so they end in replyFinished() like any other request.
 */
#pragma once

#include "platform/update/updatecheck.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class ShellOpener;
struct UpdateFile;

// The update check over HTTP or HTTPS: fetches the file at `url` within a
// time limit, reading no more than a bounded number of bytes.
class HttpUpdateCheck : public UpdateCheck
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10000};
    static constexpr qint64 defaultMaxBytes = 64 * 1024;

    HttpUpdateCheck(ShellOpener& shell, QObject* parent = nullptr,
                    std::chrono::milliseconds timeLimit = defaultTimeLimit, qint64 maxBytes = defaultMaxBytes);

    void check() override;

private:
    void readSome();
    void replyFinished();
    void deliver(std::function<void()> answer);
    void report(int code);
    void reportNewer(const UpdateFile& file);

    // Held by reference, so the opener must outlive the check.
    ShellOpener& mShell;
    QNetworkAccessManager* mNetwork;
    QTimer mTimeLimit;
    qint64 mMaxBytes;
    // Null once replyFinished() has taken the reply, which makes a second call return early.
    QPointer<QNetworkReply> mReply;
    QByteArray mBody;
    // Set before abort(), which can emit finished() before it returns: replyFinished() reads the
    // flags to choose -2 here or -1 for mTimedOut.
    bool mTooLong = false;
    bool mTimedOut = false;
    // From check() until its answer has been delivered.
    bool mRunning = false;
};

class HttpUpdateChecker : public UpdateChecker
{
public:
    explicit HttpUpdateChecker(ShellOpener& shell,
                               std::chrono::milliseconds timeLimit = HttpUpdateCheck::defaultTimeLimit,
                               qint64 maxBytes = HttpUpdateCheck::defaultMaxBytes)
        : mShell(shell)
        , mTimeLimit(timeLimit)
        , mMaxBytes(maxBytes)
    {
    }

    UpdateCheck* create(QObject* parent) override
    {
        return new HttpUpdateCheck(mShell, parent, mTimeLimit, mMaxBytes);
    }

private:
    ShellOpener& mShell;
    std::chrono::milliseconds mTimeLimit;
    qint64 mMaxBytes;
};
