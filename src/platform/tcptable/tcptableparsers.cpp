#include "platform/tcptable/tcptableparsers.h"

#include <algorithm>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>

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

// The address of `digits` (8 or 32) hexadecimal digits at text[at]: the
// kernel prints the address's 32-bit words as numbers in the machine's byte
// order, one for IPv4, four for IPv6.
std::optional<IpAddress> addressField(QByteArrayView text, qsizetype at, int digits)
{
    if (digits == 8) {
        const qint64 value = hexField(text, at, 8);
        if (value < 0)
            return std::nullopt;
        return IpAddress(Ipv4Address::fromNetworkOrder(quint32(value)));
    }
    IpAddress::Ipv6Bytes bytes;
    for (int word = 0; word < 4; ++word) {
        const qint64 value = hexField(text, at + 8 * word, 8);
        if (value < 0)
            return std::nullopt;
        const quint32 inMemory = quint32(value);
        std::memcpy(bytes.data() + 4 * word, &inMemory, sizeof inMemory);
    }
    return IpAddress::fromIpv6(bytes);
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
        if (const auto local = tcpTableAddressOrder(a.localAddress, b.localAddress); local != 0)
            return local < 0;
        if (a.localPort != b.localPort)
            return a.localPort < b.localPort;
        if (const auto remote = tcpTableAddressOrder(a.remoteAddress, b.remoteAddress); remote != 0)
            return remote < 0;
        return a.remotePort < b.remotePort;
    });
}

QList<TcpTableRow> tcpTableFromProcNet(QByteArrayView text)
{
    // "  12: 0100007F:0CEA 00000000:0000 0A ...": the address is the 32-bit
    // s_addr printed as a number in the machine's byte order, the port in
    // host order, the state in the kernel's numbering. tcp6 writes the
    // IPv6 address as four such words, 32 digits.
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
        const int digits = at + 8 < line.size() && line[at + 8] == ':' ? 8 : 32;
        const std::optional<IpAddress> local = addressField(line, at, digits);
        const qint64 localPort =
            at + digits < line.size() && line[at + digits] == ':' ? hexField(line, at + digits + 1, 4) : -1;
        at += digits + 6;
        const std::optional<IpAddress> remote =
            at < line.size() && line[at - 1] == ' ' ? addressField(line, at, digits) : std::nullopt;
        const qint64 remotePort =
            at + digits < line.size() && line[at + digits] == ':' ? hexField(line, at + digits + 1, 4) : -1;
        at += digits + 6;
        const qint64 state = at < line.size() && line[at - 1] == ' ' ? hexField(line, at, 2) : -1;
        if (!local || localPort < 0 || !remote || remotePort < 0 || state < 0)
            continue;
        if (at + 2 < line.size() && line[at + 2] != ' ')
            continue;
        TcpTableRow row;
        row.state = mibTcpState(int(state));
        row.localAddress = *local;
        row.localPort = quint16(localPort);
        row.remoteAddress = *remote;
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
        // The answer to the older TCPDIAG_GETSOCK request, which dumps both
        // families at once, carries the same records under its own type.
        if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY || header.nlmsg_type == TCPDIAG_GETSOCK) {
            if (header.nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return -1;
            inet_diag_msg socket;
            std::memcpy(&socket, data + NLMSG_HDRLEN, sizeof(socket));
            if (socket.idiag_family == AF_INET || socket.idiag_family == AF_INET6) {
                TcpTableRow row;
                row.state = mibTcpState(socket.idiag_state);
                if (socket.idiag_family == AF_INET) {
                    row.localAddress = Ipv4Address::fromNetworkOrder(socket.id.idiag_src[0]);
                    row.remoteAddress = Ipv4Address::fromNetworkOrder(socket.id.idiag_dst[0]);
                } else {
                    // No zone: /proc/net/tcp6 has none either, and the table
                    // shows the same text whichever way it was read.
                    IpAddress::Ipv6Bytes bytes;
                    std::memcpy(bytes.data(), socket.id.idiag_src, bytes.size());
                    row.localAddress = IpAddress::fromIpv6(bytes);
                    std::memcpy(bytes.data(), socket.id.idiag_dst, bytes.size());
                    row.remoteAddress = IpAddress::fromIpv6(bytes);
                }
                row.localPort = ntohs(socket.id.idiag_sport);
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
