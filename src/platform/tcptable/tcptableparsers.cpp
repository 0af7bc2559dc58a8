#include "platform/tcptable/tcptableparsers.h"

#include <algorithm>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <tuple>

namespace {

// Not in every libc's netinet/tcp.h: the request socket of a SYN received
// on a listener, shown in the table as SYN received.
constexpr int linuxNewSynRecv = 12;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Exactly `digits` hexadecimal digits at text[at]; -1 otherwise.
qint64 hexField(QByteArrayView text, qsizetype at, int digits)
{
    if (at + digits > text.size())
        return -1;
    qint64 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text[at + i]);
        if (d < 0)
            return -1;
        value = value << 4 | d;
    }
    return value;
}

} // namespace

quint32 mibTcpState(int linuxState)
{
    switch (linuxState) {
    case TCP_ESTABLISHED:
        return 5;
    case TCP_SYN_SENT:
        return 3;
    case TCP_SYN_RECV:
    case linuxNewSynRecv:
        return 4;
    case TCP_FIN_WAIT1:
        return 6;
    case TCP_FIN_WAIT2:
        return 7;
    case TCP_TIME_WAIT:
        return 11;
    case TCP_CLOSE:
        return 1;
    case TCP_CLOSE_WAIT:
        return 8;
    case TCP_LAST_ACK:
        return 10;
    case TCP_LISTEN:
        return 2;
    case TCP_CLOSING:
        return 9;
    default:
        return 0;
    }
}

void sortTcpTable(QList<TcpTableRow>& rows)
{
    std::sort(rows.begin(), rows.end(), [](const TcpTableRow& a, const TcpTableRow& b) {
        return std::tie(a.localAddress, a.localPort, a.remoteAddress, a.remotePort)
            < std::tie(b.localAddress, b.localPort, b.remoteAddress, b.remotePort);
    });
}

QList<TcpTableRow> tcpTableFromProcNet(QByteArrayView text)
{
    // "  12: 0100007F:0CEA 00000000:0000 0A ...": the address is the 32-bit
    // s_addr printed as a number in the machine's byte order, the port in
    // host order, the state in the kernel's numbering.
    QList<TcpTableRow> rows;
    rows.reserve(text.size() / 150);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;

        qsizetype at = 0;
        while (at < line.size() && line[at] == ' ')
            ++at;
        const qsizetype colon = line.indexOf(':', at);
        if (colon <= at)
            continue;
        at = colon + 1;
        while (at < line.size() && line[at] == ' ')
            ++at;
        // local "AAAAAAAA:PPPP", remote, state "SS"
        const qint64 local = hexField(line, at, 8);
        const qint64 localPort = at + 8 < line.size() && line[at + 8] == ':' ? hexField(line, at + 9, 4) : -1;
        at += 14;
        const qint64 remote = at < line.size() && line[at - 1] == ' ' ? hexField(line, at, 8) : -1;
        const qint64 remotePort = at + 8 < line.size() && line[at + 8] == ':' ? hexField(line, at + 9, 4) : -1;
        at += 14;
        const qint64 state = at < line.size() && line[at - 1] == ' ' ? hexField(line, at, 2) : -1;
        if (local < 0 || localPort < 0 || remote < 0 || remotePort < 0 || state < 0)
            continue;
        if (at + 2 < line.size() && line[at + 2] != ' ')
            continue;
        TcpTableRow row;
        row.state = mibTcpState(int(state));
        row.localAddress = Ipv4Address::fromNetworkOrder(quint32(local));
        row.localPort = quint16(localPort);
        row.remoteAddress = Ipv4Address::fromNetworkOrder(quint32(remote));
        row.remotePort = quint16(remotePort);
        rows.append(row);
    }
    return rows;
}

int tcpTableFromSockDiag(QByteArrayView messages, QList<TcpTableRow>& rows)
{
    const char* data = messages.data();
    qsizetype left = messages.size();
    while (left >= qsizetype(sizeof(nlmsghdr))) {
        nlmsghdr header;
        std::memcpy(&header, data, sizeof(header));
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > size_t(left))
            return -1;
        if (header.nlmsg_type == NLMSG_DONE)
            return 1;
        if (header.nlmsg_type == NLMSG_ERROR)
            return -1;
        if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            if (header.nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return -1;
            inet_diag_msg socket;
            std::memcpy(&socket, data + NLMSG_HDRLEN, sizeof(socket));
            if (socket.idiag_family == AF_INET) {
                TcpTableRow row;
                row.state = mibTcpState(socket.idiag_state);
                row.localAddress = Ipv4Address::fromNetworkOrder(socket.id.idiag_src[0]);
                row.localPort = ntohs(socket.id.idiag_sport);
                row.remoteAddress = Ipv4Address::fromNetworkOrder(socket.id.idiag_dst[0]);
                row.remotePort = ntohs(socket.id.idiag_dport);
                rows.append(row);
            }
        }
        const qsizetype step = qsizetype(NLMSG_ALIGN(header.nlmsg_len));
        if (step >= left)
            break;
        data += step;
        left -= step;
    }
    return 0;
}
