#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An HTTP server on 127.0.0.1 that answers every request with one canned
// response, or never answers, or streams a body without end.
//
//     CannedHttpServer server;
//     server.respond(200, "version=2.36\n");
//     check->url = server.url("/halvix2.txt");
class CannedHttpServer : public QObject
{
public:
    enum class Mode { Respond, Silent, Endless };

    CannedHttpServer()
    {
        connect(&mServer, &QTcpServer::newConnection, this, &CannedHttpServer::accept);
        mServer.listen(QHostAddress::LocalHost);
    }

    QString url(const QString& path = QStringLiteral("/halvix2.txt")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path);
    }

    void respond(int status, const QByteArray& body)
    {
        mMode = Mode::Respond;
        mStatus = status;
        mBody = body;
    }
    void silent() { mMode = Mode::Silent; }
    void endless() { mMode = Mode::Endless; }

    int requests = 0;
    // Bytes of an endless body sent before the client closed.
    qint64 streamed = 0;
    bool clientClosed = false;

private:
    void accept()
    {
        while (QTcpSocket* socket = mServer.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { requestArrived(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this] { clientClosed = true; });
        }
    }

    void requestArrived(QTcpSocket* socket)
    {
        QByteArray& seen = mPending[socket];
        seen += socket->readAll();
        if (!seen.contains("\r\n\r\n"))
            return;
        mPending.remove(socket);
        ++requests;
        switch (mMode) {
        case Mode::Silent:
            return;
        case Mode::Respond:
            socket->write("HTTP/1.1 " + QByteArray::number(mStatus) + " Canned\r\nContent-Type: text/plain\r\n"
                          + "Content-Length: " + QByteArray::number(mBody.size()) + "\r\nConnection: close\r\n\r\n"
                          + mBody);
            socket->disconnectFromHost();
            return;
        case Mode::Endless:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
            feed(socket);
            return;
        }
    }

    // Keeps a little in flight, and stops for good at 64 MiB so that a
    // client that reads everything ends the test instead of hanging it.
    void feed(QTcpSocket* socket)
    {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 64 * 1024
            || streamed >= 64 * 1024 * 1024)
            return;
        const QByteArray chunk(16 * 1024, 'x');
        streamed += socket->write(chunk);
    }

    QTcpServer mServer;
    Mode mMode = Mode::Respond;
    int mStatus = 200;
    QByteArray mBody;
    QHash<QTcpSocket*, QByteArray> mPending;
};
