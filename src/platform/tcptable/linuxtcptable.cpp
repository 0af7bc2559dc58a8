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

std::optional<QList<TcpTableRow>> readSockDiag()
{
    NetlinkSocket sock;
    if (sock.fd < 0)
        return std::nullopt;

    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(sock.fd, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) < 0)
        return std::nullopt;

    QList<TcpTableRow> rows;
    // A dump answers in datagrams of up to about 32 KiB; a larger buffer
    // lets the kernel fill each one.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = recv(sock.fd, buffer.data(), size_t(buffer.size()), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        const int result = tcpTableFromSockDiag(QByteArrayView(buffer.constData(), got), rows);
        if (result < 0)
            return std::nullopt;
        if (result > 0)
            break;
    }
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
    return mSource == Source::SockDiag ? readSockDiag() : readProcNetTcp();
}
