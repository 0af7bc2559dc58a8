// Feeds arbitrary datagrams to the MX lookup's answer walk and to the check
// that a datagram answers the query. Every input must end in a result,
// never in a read outside the datagram, a crash or a hang.
#include "engine/dns/mxcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray query = buildMxQuery(QStringLiteral("two.test"), 0x1234);
    const QByteArrayView datagram(reinterpret_cast<const char*>(data), qsizetype(size));

    isAnswerTo(datagram, query);
    const int code = responseCode(datagram);
    if (code < 0 || code > 15)
        std::abort();
    const MxAnswer answer = parseMxAnswer(datagram);
    if (answer.outcome != MxAnswer::Listed && !answer.records.isEmpty())
        std::abort();
    const qsizetype best = bestMxRecord(answer.records);
    if (best >= answer.records.size() || (best < 0) != answer.records.isEmpty())
        std::abort();
    for (const MxRecord& record : answer.records) {
        // A name is never longer than the labels the datagram can hold
        // through the pointer hops allowed.
        if (record.exchange.size() > (maxPointerHops + 1) * qsizetype(size))
            std::abort();
        mxLine(record);
    }
    return 0;
}
