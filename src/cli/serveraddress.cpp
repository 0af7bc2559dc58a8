#include "cli/serveraddress.h"

std::optional<ServerAddress> ServerAddress::parse(const QString& text, quint16 defaultPort)
{
    QString host = text;
    QString port;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || (close + 1 < text.size() && text.at(close + 1) != u':'))
            return std::nullopt;
        host = text.mid(1, close - 1);
        port = close + 1 < text.size() ? text.mid(close + 2) : QString();
    } else if (text.count(u':') == 1) {
        host = text.section(u':', 0, 0);
        port = text.section(u':', 1);
    }
    bool ok = true;
    const uint number = port.isNull() ? defaultPort : port.toUInt(&ok);
    if (host.isEmpty() || !ok || number < 1 || number > 65535)
        return std::nullopt;
    return ServerAddress{host, quint16(number)};
}
