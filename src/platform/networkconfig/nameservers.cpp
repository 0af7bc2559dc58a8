#include "platform/networkconfig/nameservers.h"

#include <QFile>
#include <QHostAddress>

#include <utility>

LinuxNameServers::LinuxNameServers(QString path)
    : mPath(std::move(path))
{
}

QStringList LinuxNameServers::nameServers() const
{
    QFile file(mPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The resolver reads no more than this either; a larger file is not one.
    return resolvConfNameServers(file.read(64 * 1024));
}

QStringList resolvConfNameServers(const QByteArray& text)
{
    QStringList servers;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2 || words[0] != "nameserver")
            continue;
        const QString server = QString::fromLatin1(words[1]);
        // A link-local IPv6 server may name its interface ("fe80::1%eth0").
        QHostAddress address;
        if (address.setAddress(server) && !address.isNull())
            servers << server;
    }
    return servers;
}
