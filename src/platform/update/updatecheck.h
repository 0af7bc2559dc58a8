#pragma once

#include <QObject>
#include <QString>

// Asks whether a newer version of the program than the running one is
// published at an address. Set `version` and `url`, call check(); the answer
// comes later as exactly one of the three signals. A check started while one
// runs is ignored. Destroying the object ends a running check silently.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The running version, "major.minor".
    QString version;
    // The address of the update file.
    QString url;
    // When set, the download address of a newer version is opened in the
    // desktop's browser once newVersionFound() has been handled; only an
    // http or https address ever is.
    bool autolaunchbrowser = false;

    virtual void check() = 0;

Q_SIGNALS:
    void newVersionFound(const QString& available, const QString& address, const QString& information);
    // -1: no connection, time-out, TLS failure, an address that is not
    // http or https; -2: an HTTP error or a file not in the update format.
    void checkFailed(int code);
    void noNewVersion();
};

// Makes the update checks that windows own.
class UpdateChecker
{
public:
    virtual ~UpdateChecker() = default;
    virtual UpdateCheck* create(QObject* parent) = 0;
};
