#pragma once

#include <QProcess>
#include <QString>

// The build's probe helper, driven through its pipes as the program drives
// it. The waits block on the pipe, bounded; no event loop runs meanwhile.
class HelperProcess
{
public:
    // Starts it and returns its first line: "ready", or why it cannot send.
    QString start()
    {
        process.setProgram(QStringLiteral(HALVIX_ICMP_HELPER));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        return process.waitForStarted(10000) ? readLine() : QStringLiteral("not started");
    }
    void write(const QByteArray& lines) { process.write(lines); process.waitForBytesWritten(10000); }
    // The next line without its newline; empty when none came in the time.
    QString readLine(int milliseconds = 10000)
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(milliseconds))
                return QString();
        return QString::fromLatin1(process.readLine()).chopped(1);
    }

    QProcess process;
};
