#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The name servers the system's resolver asks, in the order it asks them.
class NameServers
{
public:
    virtual ~NameServers() = default;
    // Numeric addresses, IPv4 or IPv6; empty when none is configured or the
    // configuration cannot be read.
    virtual QStringList nameServers() const = 0;
};

// Reads the nameserver lines of resolv.conf.
class LinuxNameServers : public NameServers
{
public:
    explicit LinuxNameServers(QString path = QStringLiteral("/etc/resolv.conf"));
    QStringList nameServers() const override;

private:
    QString mPath;
};

// The addresses of the "nameserver" lines of resolv.conf text, in file
// order. Comments, other options and values that are not numeric addresses
// are skipped.
QStringList resolvConfNameServers(const QByteArray& text);
