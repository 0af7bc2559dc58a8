#pragma once

#include "platform/tcptable/tcptable.h"

#include <QByteArrayView>
#include <QList>

// The two forms the kernel gives its TCP table in: the text of /proc/net/tcp
// (and /proc/net/tcp6) and a NETLINK_SOCK_DIAG dump; the rows of both in the
// MIB's numbering.

// The MIB state number of a kernel TCP state (TCP_ESTABLISHED ...
// TCP_NEW_SYN_RECV); 0 for a number the kernel does not use.
quint32 mibTcpState(int linuxState);

// Orders rows as the table is delivered: IPv4 rows, then IPv6 rows, each by
// local address, local port, remote address, remote port, by value.
void sortTcpTable(QList<TcpTableRow>& rows);

// The rows of /proc/net/tcp or /proc/net/tcp6 text, in file order; a line's
// address width (8 or 32 hexadecimal digits) says its family. Lines that are
// not entries (the heading, anything malformed) are skipped.
QList<TcpTableRow> tcpTableFromProcNet(QByteArrayView text);

// Appends the sockets of a buffer of sock_diag netlink messages (inet_diag_msg
// records of AF_INET or AF_INET6) to rows. Returns 1 when the dump ended (NLMSG_DONE), 0 when more
// is to come, -1 on an error message or a malformed buffer.
int tcpTableFromSockDiag(QByteArrayView messages, QList<TcpTableRow>& rows);
