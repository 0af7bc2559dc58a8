// Feeds arbitrary lines to both ends of the probe helper's protocol: the
// helper reads requests from whoever runs it, the program reads the
// helper's answers. Whatever one end takes, the other end's writing of it
// reads back the same; nothing the helper would send is taken from a line
// with a byte outside the protocol.
#include "platform/icmp/probeline.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool sameRequest(const ProbeRequest& a, const ProbeRequest& b)
{
    return a.id == b.id && a.address == b.address && a.ttl == b.ttl && a.dataSize == b.dataSize
        && a.timeoutMilliseconds == b.timeoutMilliseconds;
}

bool sameResult(const ProbeResult& a, const ProbeResult& b)
{
    return a.id == b.id && a.status == b.status && a.address == b.address
        && a.roundTripMicroseconds == b.roundTripMicroseconds && a.ttl == b.ttl && a.dataSize == b.dataSize;
}

std::string_view withoutNewline(const std::string& line)
{
    return std::string_view(line).substr(0, line.size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const bool foreign = line.find_first_not_of("echo -0123456789.:%abcdefghijklmnopqrstuvwxyzABCDEF") != std::string_view::npos;

    const ProbeLine::ParsedRequest parsed = ProbeLine::parseRequest(line);
    if (parsed.request) {
        const std::string written = ProbeLine::requestLine(*parsed.request);
        const ProbeLine::ParsedRequest again = ProbeLine::parseRequest(withoutNewline(written));
        if (foreign || parsed.request->ttl == 0 || parsed.request->dataSize > ProbeLine::MaxDataSize
            || !again.request || !sameRequest(*again.request, *parsed.request) || written.size() > ProbeLine::MaxLineLength)
            std::abort();
    }
    if (const auto result = ProbeLine::parseResult(line)) {
        const auto again = ProbeLine::parseResult(withoutNewline(ProbeLine::resultLine(*result)));
        const std::string written = ProbeLine::resultLine(*result);
        if (foreign || !again || !sameResult(*again, *result) || written.size() > ProbeLine::MaxLineLength)
            std::abort();
    }
    ProbeLine::parseRefusalId(line);
    return 0;
}
