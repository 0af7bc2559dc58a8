// halvix-icmp-helper: sends ICMP echo requests for Halvix, so that the
// program itself holds no privilege. It is the one file given
// cap_net_raw+ep: it opens its raw sockets (ICMP, and ICMPv6 where the
// machine has IPv6), gives up every capability for good, and from then on
// only sends echo requests to the numeric addresses its caller writes on
// its standard input (platform/icmp/probeline.h has the protocol). It never
// hands a socket out, and ends when its standard input closes.
#include "icmphelper/probeserver.h"
#include "platform/icmp/icmppacket.h"
#include "platform/icmp/probeline.h"

#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {

void say(const std::string& line)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

// Gives up every capability (effective, permitted, inheritable and
// ambient), and any that an exec could bring back.
bool dropPrivileges()
{
    cap_t none = cap_init();
    if (!none)
        return false;
    const bool dropped = cap_set_proc(none) == 0;
    cap_free(none);
    return dropped && cap_reset_ambient() == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

// Only what can answer an echo request reaches the socket.
void filterAnswers(int socket)
{
    icmp_filter filter{};
    filter.data = ~(1U << ICMP_ECHOREPLY | 1U << ICMP_DEST_UNREACH | 1U << ICMP_SOURCE_QUENCH
                    | 1U << ICMP_TIME_EXCEEDED | 1U << ICMP_PARAMETERPROB);
    ::setsockopt(socket, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

} // namespace

int main()
{
    // A caller gone is seen as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);

    const int socket = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    const int openError = errno;
    // Without IPv6 the helper still serves IPv4.
    const int socket6 = ::socket(AF_INET6, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMPV6);
    if (!dropPrivileges()) {
        say(std::string(ProbeLine::Unavailable) + " cannot drop privileges\n");
        return 1;
    }
    if (socket < 0) {
        say(std::string(ProbeLine::Unavailable) + ' ' + std::strerror(openError) + '\n');
        return 1;
    }
    filterAnswers(socket);
    if (socket6 >= 0) {
        passOnlyEcho6Answers(socket6);
        const int on = 1;
        ::setsockopt(socket6, SOL_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
    }
    say(std::string(ProbeLine::Ready) + '\n');

    ProbeServer(socket, socket6, STDIN_FILENO, STDOUT_FILENO).run();
    return 0;
}
