#include "platform/tcptable/linuxtcptable.h"

#include "platform/tcptable/tcptableparsers.h"

#include <QFile>

#include <cerrno>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::optional<QList<TcpTableRow>> readProcNetTcp()
{
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file has no size; read it whole before parsing, which is one pass
    // of the kernel's iterator.
    const QByteArray text = file.readAll();
    QList<TcpTableRow> rows = tcpTableFromProcNet(text);
    // Without IPv6 in the kernel there is no tcp6 file, and the table is the
    // IPv4 one.
    QFile ipv6(QStringLiteral("/proc/net/tcp6"));
    if (ipv6.open(QIODevice::ReadOnly))
        rows.append(tcpTableFromProcNet(ipv6.readAll()));
    sortTcpTable(rows);
    return rows;
}

class NetlinkSocket
{
public:
    NetlinkSocket()
        : fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG))
    {
    }
    ~NetlinkSocket()
    {
        if (fd >= 0)
            close(fd);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    const int fd;
};

// Sends a dump request and appends the sockets of its answer; false when
// the dump fails.
template<typename Request>
bool dump(quint16 type, const Request& request, QList<TcpTableRow>& rows)
{
    NetlinkSocket sock;
    if (sock.fd < 0)
        return false;
    struct
    {
        nlmsghdr header;
        Request request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = type;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = 1;
    message.request = request;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(sock.fd, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) < 0)
        return false;

    // A dump answers in datagrams of up to about 32 KiB; a larger buffer
    // lets the kernel fill each one.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = recv(sock.fd, buffer.data(), size_t(buffer.size()), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        const int result = tcpTableFromSockDiag(QByteArrayView(buffer.constData(), got), rows);
        if (result < 0)
            return false;
        if (result > 0)
            return true;
    }
}

bool dumpFamily(quint8 family, QList<TcpTableRow>& rows)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = ~0U;
    return dump(SOCK_DIAG_BY_FAMILY, request, rows);
}

std::optional<QList<TcpTableRow>> readSockDiagPerFamily()
{
    QList<TcpTableRow> rows;
    if (!dumpFamily(AF_INET, rows))
        return std::nullopt;
    // A kernel without IPv6 answers with an error; the table is then the
    // IPv4 one.
    QList<TcpTableRow> ipv6;
    if (dumpFamily(AF_INET6, ipv6))
        rows.append(ipv6);
    sortTcpTable(rows);
    return rows;
}

std::optional<QList<TcpTableRow>> readSockDiag()
{
    // A SOCK_DIAG_BY_FAMILY dump walks the sockets of every family and
    // skips the others: asking for IPv4 and then IPv6 walks the table
    // twice (the second walk took 6 ms at 18,000 IPv4 sockets here). The
    // older TCPDIAG_GETSOCK request answers both families in one walk: the
    // kernel dumps it as AF_UNSPEC, whatever family it names.
    QList<TcpTableRow> rows;
    inet_diag_req both{};
    both.idiag_family = AF_INET;
    both.idiag_states = ~0U;
    if (!dump(TCPDIAG_GETSOCK, both, rows))
        return readSockDiagPerFamily();
    sortTcpTable(rows);
    return rows;
}

} // namespace

LinuxTcpTable::LinuxTcpTable(Source source)
    : mSource(source)
{
}

std::optional<QList<TcpTableRow>> LinuxTcpTable::tcpTable() const
{
    switch (mSource) {
    case Source::SockDiag:
        return readSockDiag();
    case Source::SockDiagPerFamily:
        return readSockDiagPerFamily();
    case Source::ProcNetTcp:
        break;
    }
    return readProcNetTcp();
}
