#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Counters of one MIB group by the kernel's field name ("ActiveOpens"), each
// the kernel's decimal text as it gives it: counters are unsigned 64-bit,
// a few fields (Tcp MaxConn) are signed and may read -1.
class MibCounters
{
public:
    void insert(const QString& name, const QString& value) { mValues.insert(name, value); }
    bool contains(const QString& name) const { return mValues.contains(name); }
    // "0" for a counter the kernel does not keep.
    QString value(const QString& name) const { return mValues.value(name, QStringLiteral("0")); }
    qsizetype size() const { return mValues.size(); }
    // Every counter by name, in no order.
    const QHash<QString, QString>& all() const { return mValues; }

    friend bool operator==(const MibCounters&, const MibCounters&) = default;

private:
    QHash<QString, QString> mValues;
};

// The protocol counters of the system, one group a call, so that a window
// that shows one group reads only what that group needs. Besides the
// /proc/net/snmp fields of its group, each carries counts of table entries:
//   tcp()  "Entries"     IPv4 TCP sockets in the connection table
//   ip()   "Interfaces", "Addresses" (IPv4), "Routes" (IPv4 main table)
//   udp()  "Sockets"     IPv4 UDP sockets
// Nothing when the group cannot be read.
class ProtocolStatistics
{
public:
    virtual ~ProtocolStatistics() = default;
    virtual std::optional<MibCounters> tcp() const = 0;
    virtual std::optional<MibCounters> ip() const = 0;
    virtual std::optional<MibCounters> udp() const = 0;
    virtual std::optional<MibCounters> icmp() const = 0;
};
