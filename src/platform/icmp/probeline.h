#pragma once

#include "platform/icmp/icmpstatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The line protocol between the program and its probe helper
// (halvix-icmp-helper), which holds the right to send raw ICMP so that the
// program need not. The program writes one request a line on the helper's
// standard input:
//
//     echo ID ADDRESS TTL SIZE TIMEOUT
//
// an echo request to a numeric IPv4 or IPv6 address (as inet_pton reads
// it: no host name; a link-local IPv6 address takes "%" and the number of
// its interface) with the time to live (hop limit), that
// many bytes of data and a time limit in milliseconds, under an identifier
// of the caller's choosing. The helper first writes "ready" (or
// "unavailable REASON" and ends), then one line per request:
//
//     ID STATUS ADDRESS MICROSECONDS TTL SIZE
//
// who answered, the status (see statusWord), the round trip, the reply's
// TTL and data size; a time-out reads "ID timeout 0.0.0.0 0 0 0". A request
// it refuses gets "error ID REASON", with "-" for an identifier it could
// not read. Fields are decimal, one space apart; nothing else is taken.

// An address of either family, in network order.
struct ProbeAddress
{
    bool ipv6 = false;
    // in_addr in the first 4 bytes for IPv4, in6_addr for IPv6.
    std::array<std::uint8_t, 16> bytes{};
    // The interface of a scoped IPv6 address; 0 for none.
    std::uint32_t scopeId = 0;

    // From and to in_addr::s_addr; 0 for an IPv6 address.
    static ProbeAddress fromIpv4(std::uint32_t address);
    std::uint32_t ipv4() const;

    friend bool operator==(const ProbeAddress&, const ProbeAddress&) = default;
};

struct ProbeRequest
{
    std::uint32_t id = 0;
    ProbeAddress address;
    std::uint8_t ttl = 255;
    std::uint16_t dataSize = 0;
    std::uint32_t timeoutMilliseconds = 0;
};

struct ProbeResult
{
    std::uint32_t id = 0;
    EchoStatus status = EchoStatus::TimedOut;
    ProbeAddress address; // 0.0.0.0 for a time-out
    std::uint32_t roundTripMicroseconds = 0;
    std::uint8_t ttl = 0;
    std::uint16_t dataSize = 0;
};

namespace ProbeLine {

// A line is at most this long, its newline included: the longest the
// helper writes, a result with the longest IPv6 text (45 characters and an
// interface number of 10 digits), is 110.
inline constexpr std::size_t MaxLineLength = 128;
// The helper keeps at most this many requests in flight: a /24 sweep has
// 254 out at once. It refuses one more with the reason "busy".
inline constexpr std::size_t MaxInFlight = 256;
// The largest data an echo request carries: 65535 less the IP and ICMP
// headers.
inline constexpr std::uint16_t MaxDataSize = 65507;
// The longest time limit a request may ask for.
inline constexpr std::uint32_t MaxTimeoutMilliseconds = 60000;

inline constexpr std::string_view Ready = "ready";
inline constexpr std::string_view Unavailable = "unavailable";

// Why the helper refuses a request.
enum class Refusal { Malformed, TooLong, Busy, DuplicateId };

// The request a line (without its newline) holds; the refusal otherwise.
// `id` is set as soon as the identifier could be read.
struct ParsedRequest
{
    std::optional<ProbeRequest> request;
    Refusal refusal = Refusal::Malformed;
    std::optional<std::uint32_t> id;
};
ParsedRequest parseRequest(std::string_view line);

// The lines themselves, each with its newline.
std::string requestLine(const ProbeRequest& request);
std::string resultLine(const ProbeResult& result);
std::string refusalLine(std::optional<std::uint32_t> id, Refusal refusal);

// A result line (without its newline); nothing for any other line.
std::optional<ProbeResult> parseResult(std::string_view line);
// The identifier of a refusal line; nothing for any other line, and for a
// refusal of a request whose identifier could not be read.
std::optional<std::uint32_t> parseRefusalId(std::string_view line);

// The word for a status in a result line, and back.
std::string_view statusWord(EchoStatus status);
std::optional<EchoStatus> statusFromWord(std::string_view word);

} // namespace ProbeLine
