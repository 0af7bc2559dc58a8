#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A time server on 127.0.0.1:37 of the test's private network: each
// connection gets the pieces of the answer, a little apart, and then the
// server closes it, unless told to keep it open.
class LocalTimeServer : public QObject
{
public:
    bool listen()
    {
        if (!mServer.listen(QHostAddress::LocalHost, 37))
            return false;
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = mServer.nextPendingConnection()) {
                client->setParent(this);
                connections << client;
                connect(client, &QTcpSocket::disconnected, this, [this] { ++closedByClient; });
                send(client, pieces, neverClose);
            }
        });
        return true;
    }
    QString errorString() const { return mServer.errorString(); }

    QList<QByteArray> pieces;
    // Sends the answer but never closes: the client has to give up.
    bool neverClose = false;
    QList<QPointer<QTcpSocket>> connections;
    // Connections the client ended before the server closed them.
    int closedByClient = 0;

private:
    void send(QTcpSocket* client, QList<QByteArray> rest, bool keepOpen)
    {
        if (rest.isEmpty()) {
            if (!keepOpen) {
                disconnect(client, &QTcpSocket::disconnected, this, nullptr);
                client->disconnectFromHost();
            }
            return;
        }
        client->write(rest.takeFirst());
        client->flush();
        // Apart in time, so that each piece arrives on its own.
        QTimer::singleShot(50, client, [this, client, rest, keepOpen] { send(client, rest, keepOpen); });
    }

    QTcpServer mServer;
};
