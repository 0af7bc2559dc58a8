#pragma once

#include "platform/protocolstats/protocolstats.h"

#include <QByteArray>

#include <optional>

// One group ("Tcp", "Ip", "Udp", "Icmp") of /proc/net/snmp text. The file
// holds each group as a line of field names and a line of values, both
// starting with "Group:"; fields are matched by name, since kernels add
// fields. Nothing when the group is missing or its lines do not pair up.
std::optional<MibCounters> snmpGroup(const QByteArray& text, const QByteArray& group);

// Sockets of a protocol line of /proc/net/sockstat ("TCP: inuse 3 orphan 0
// tw 2 alloc 5 mem 1"): in use plus those in time wait; -1 when the line is
// missing.
qint64 sockstatSockets(const QByteArray& text, const QByteArray& protocol);

// Rows of /proc/net/route text (the heading not counted).
qint64 procNetRouteCount(const QByteArray& text);
