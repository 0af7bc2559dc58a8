#include "engine/whois/whoisquery.h"

#include "engine/tcp/eventsocket.h"

#include <QCoroSignal>

#include <utility>

WhoisQuery::WhoisQuery(QObject* owner, EventSocket& socket, WhoisRequest request)
    : Run(owner)
    , mSocket(&socket)
    , mRequest(std::move(request))
{
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { finish(); });
    // A window destroys its children before it says that it is destroyed.
    connect(mSocket, &QObject::destroyed, this, [this] { finish(); });
}

WhoisQuery::~WhoisQuery()
{
    stop();
}

QString WhoisQuery::requestLine(const QString& domain)
{
    QString request;
    for (const QChar c : domain) {
        if (c.category() != QChar::Other_Control)
            request.append(c);
    }
    return request + QStringLiteral("\r\n");
}

Result<void, SocketFault> WhoisQuery::start()
{
    mSocket->Close();
    mSocket->setLocalPort(0);
    mSocket->setConnectTimeLimit(mRequest.connectTimeLimit);
    mSocket->setReceiveLimit(mRequest.answerLimit);
    mStarted = true;
    connect(mSocket, &EventSocket::Connected, this, &WhoisQuery::onConnected);
    connect(mSocket, &EventSocket::DataArrival, this, &WhoisQuery::onDataArrival);
    connect(mSocket, &EventSocket::Closed, this, &WhoisQuery::onClosed);
    connect(mSocket, &EventSocket::Error, this, [this](int, const SocketFault& fault) { onError(fault); });
    const Result<void, SocketFault> connecting = mSocket->Connect(mRequest.server, mRequest.port);
    if (!connecting)
        finish();
    return connecting;
}

QCoro::Task<> WhoisQuery::exec()
{
    if (!mFinished)
        co_await qCoro(this, &WhoisQuery::finished);
}

void WhoisQuery::stop()
{
    requestStop();
    if (mSocket && mStarted && !mFinished)
        mSocket->Close();
    finish();
}

void WhoisQuery::onConnected()
{
    const Result<void, SocketFault> sent = mSocket->SendData(requestLine(mRequest.domain));
    if (!sent)
        onError(sent.error());
}

void WhoisQuery::onDataArrival()
{
    Q_EMIT answerArrived(mSocket->GetBytes());
}

void WhoisQuery::onClosed()
{
    finish();
    Q_EMIT answerEnded();
}

void WhoisQuery::onError(const SocketFault& fault)
{
    finish();
    if (fault.error == SocketError::ReceiveLimitReached)
        Q_EMIT answerCut();
    else
        Q_EMIT failed(fault);
}

void WhoisQuery::finish()
{
    if (mFinished)
        return;
    if (mSocket)
        mSocket->disconnect(this);
    mFinished = true;
    Q_EMIT finished();
}
