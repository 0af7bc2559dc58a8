// Feeds arbitrary bytes to the reader of the kernel's rtnetlink dumps, as
// the link dump and as the statistics dump, whole or one message a
// datagram. A broken answer must end in an error with no rows, never in a
// read outside the bytes, a crash or a hang.
//
// Byte 0 picks the dump (even: links, odd: statistics); byte 1 picks how it
// arrives (even: one datagram, odd: one message a datagram, the way the
// kernel splits a long dump); the rest is the answer.
#include "platform/interfaces/linkdump.h"

#include <linux/netlink.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(LinkDumpParser& parser)
{
    const QList<InterfaceRow> rows = parser.takeRows();
    if ((parser.failed() || !parser.done()) && !rows.isEmpty())
        std::abort();
    if (parser.failed() && parser.error().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto kind = (data[0] & 1) ? LinkDumpParser::Kind::Statistics : LinkDumpParser::Kind::Links;
    const bool messageByMessage = data[1] & 1;
    const QByteArray answer(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const LinkDump whole = parseLinkDump(answer, kind);
    if (!whole.error.isEmpty() && !whole.rows.isEmpty())
        std::abort();

    LinkDumpParser parser(kind);
    if (!messageByMessage) {
        parser.feed(answer);
    } else {
        qsizetype offset = 0;
        while (offset < answer.size() && !parser.failed() && !parser.done()) {
            // The length the message claims, bounded by what is left.
            qsizetype length = answer.size() - offset;
            if (length >= qsizetype(sizeof(nlmsghdr))) {
                quint32 claimed;
                std::memcpy(&claimed, answer.constData() + offset, sizeof claimed);
                length = std::min<qsizetype>(length, std::max<qsizetype>(NLMSG_ALIGN(qsizetype(claimed)), 1));
            }
            parser.feed(answer.constData() + offset, length);
            offset += length;
        }
    }
    check(parser);
    return 0;
}
