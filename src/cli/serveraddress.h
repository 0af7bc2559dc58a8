#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A server as a command line names it: "HOST", "HOST:PORT", an IPv6 address
// alone, or "[IPv6]:PORT".
struct ServerAddress
{
    QString host;
    quint16 port = 0;

    // The port is the default when the text has none; nothing for a port
    // that is no number from 1 to 65535, or an empty host.
    static std::optional<ServerAddress> parse(const QString& text, quint16 defaultPort);
};
