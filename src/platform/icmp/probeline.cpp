/*
 * Turns the request, result and refusal lines exchanged with the probe helper into structures and
 * back. The parsers split a line through words and fields, then put each piece through number,
 * readAddress or a word table, and give up at the first piece that does not fit. The writers use
 * the same tables and addressText, so the two directions must change together. There is no shared
 * state: each call works on its arguments alone, and a line that cannot be read gives an empty
 * optional or a refusal, not an exception.
 */
#include "platform/icmp/probeline.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

ProbeAddress ProbeAddress::fromIpv4(std::uint32_t address)
{
    ProbeAddress value;
    std::memcpy(value.bytes.data(), &address, sizeof address);
    return value;
}

std::uint32_t ProbeAddress::ipv4() const
{
    std::uint32_t address = 0;
    if (!ipv6)
        std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

namespace ProbeLine {

namespace {

// Searched in both directions, so each status and each word may stand here once. The words are
// part of the protocol: a changed one is no longer understood by a peer that was built with the
// old one. The count must match the list, since a larger one would add entries with an empty word.
constexpr std::array<std::pair<EchoStatus, std::string_view>, 14> StatusWords{{
    {EchoStatus::Success, "reply"},
    {EchoStatus::DestinationNetUnreachable, "net-unreachable"},
    {EchoStatus::DestinationHostUnreachable, "host-unreachable"},
    {EchoStatus::DestinationProtocolUnreachable, "protocol-unreachable"},
    {EchoStatus::DestinationPortUnreachable, "port-unreachable"},
    {EchoStatus::NoResources, "no-resources"},
    {EchoStatus::PacketTooBig, "packet-too-big"},
    {EchoStatus::TimedOut, "timeout"},
    {EchoStatus::BadRoute, "bad-route"},
    {EchoStatus::TtlExpiredTransit, "ttl-expired"},
    {EchoStatus::TtlExpiredReassembly, "reassembly-expired"},
    {EchoStatus::ParameterProblem, "parameter-problem"},
    {EchoStatus::SourceQuench, "source-quench"},
    {EchoStatus::GeneralFailure, "general-failure"},
}};

// Used for writing only: parseRefusalId reads the identifier and does not look at the reason word.
constexpr std::array<std::pair<Refusal, std::string_view>, 4> RefusalWords{{
    {Refusal::Malformed, "malformed"},
    {Refusal::TooLong, "too-long"},
    {Refusal::Busy, "busy"},
    {Refusal::DuplicateId, "duplicate-id"},
}};

// The words of a line, one space apart; an empty word where two spaces
// meet or at either end. Stops after `limit` words.
std::vector<std::string_view> words(std::string_view line, std::size_t limit)
{
    // The views point into the caller's line, so they are valid only as long as its characters
    // are.
    std::vector<std::string_view> found;
    std::size_t start = 0;
    while (found.size() < limit) {
        const std::size_t space = line.find(' ', start);
        // After a space at the very end, start equals the line's length; substr still allows that
        // and gives the empty word that makes fields refuse the line.
        found.push_back(line.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return found;
}

// Exactly `count` words, none of them empty; nothing for any other shape.
std::optional<std::vector<std::string_view>> fields(std::string_view line, std::size_t count)
{
    // One word more than wanted is asked for, so that a surplus shows: with a count of 3, "a b c
    // d" gives 4 words and is refused instead of being cut to 3.
    std::vector<std::string_view> found = words(line, count + 1);
    if (found.size() != count || std::find(found.begin(), found.end(), std::string_view()) != found.end())
        return std::nullopt;
    return found;
}

// Decimal digits only (no sign, no space), within [low, high].
template <typename T>
std::optional<T> number(std::string_view text, std::uint64_t low, std::uint64_t high)
{
    // Ten digits hold UINT32_MAX (4294967295) and cannot overflow the 64-bit value. Leading zeros
    // count towards the ten.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    // from_chars stops at the first character that is no digit, so the end must be compared too:
    // "12x" reads 12 but stops one short and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    // The cast loses nothing as long as the caller's upper limit fits T, as 255 does for
    // std::uint8_t.
    return T(value);
}

// Four decimal numbers joined by dots, or an IPv6 address in hexadecimal
// groups joined by colons (its last 32 bits may be dotted), as inet_pton
// reads them; an IPv6 one may end in "%" and an interface number.
std::optional<ProbeAddress> readAddress(std::string_view text)
{
    const bool ipv6 = text.find(':') != std::string_view::npos;
    std::uint32_t scopeId = 0;
    // A "%" counts only in an IPv6 text; in an IPv4 one it stays and fails the character check
    // below. "fe80::1%3" gives interface 3 and leaves "fe80::1", while "%0" and an interface name
    // are refused.
    if (const std::size_t percent = text.find('%'); ipv6 && percent != std::string_view::npos) {
        const auto zone = number<std::uint32_t>(text.substr(percent + 1), 1, UINT32_MAX);
        if (!zone)
            return std::nullopt;
        scopeId = *zone;
        text = text.substr(0, percent);
    }
    const std::size_t longest = ipv6 ? INET6_ADDRSTRLEN - 1 : INET_ADDRSTRLEN - 1;
    const char* allowed = ipv6 ? "0123456789abcdefABCDEF:." : "0123456789.";
    // The length check must come before the copy: it leaves room in the buffer for the terminating
    // zero that inet_pton needs.
    if (text.size() > longest || text.find_first_not_of(allowed) != std::string_view::npos)
        return std::nullopt;
    char buffer[INET6_ADDRSTRLEN] = {};
    text.copy(buffer, text.size());
    ProbeAddress address;
    address.ipv6 = ipv6;
    address.scopeId = scopeId;
    if (::inet_pton(ipv6 ? AF_INET6 : AF_INET, buffer, address.bytes.data()) != 1)
        return std::nullopt;
    return address;
}

std::string addressText(const ProbeAddress& address)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(address.ipv6 ? AF_INET6 : AF_INET, address.bytes.data(), buffer, sizeof buffer);
    // The inner parentheses matter: buffer + '%' alone would move the pointer instead of joining
    // text. A zero interface is left out, as readAddress would refuse "%0".
    return address.scopeId ? buffer + ('%' + std::to_string(address.scopeId)) : std::string(buffer);
}

} // namespace

ParsedRequest parseRequest(std::string_view line)
{
    ParsedRequest parsed;
    // The line comes without its newline, so 127 characters are the most that pass. A longer one
    // is not read at all, and its refusal carries no identifier.
    if (line.size() >= MaxLineLength) {
        parsed.refusal = Refusal::TooLong;
        return parsed;
    }
    // The identifier is read from any line that starts like a request, so
    // that the caller learns which of its requests was refused.
    const std::vector<std::string_view> start = words(line, 2);
    // The refusal starts out as Malformed, so each plain return from here on reports that.
    if (start.size() < 2 || start[0] != "echo")
        return parsed;
    // Kept even if the rest fails: "echo 7 x" is refused as malformed with identifier 7, which
    // refusalLine turns into "error 7 malformed".
    parsed.id = number<std::uint32_t>(start[1], 0, UINT32_MAX);
    const auto words = fields(line, 6);
    if (!parsed.id || !words)
        return parsed;
    const auto address = readAddress((*words)[2]);
    const auto ttl = number<std::uint8_t>((*words)[3], 1, 255);
    const auto size = number<std::uint16_t>((*words)[4], 0, MaxDataSize);
    const auto timeout = number<std::uint32_t>((*words)[5], 1, MaxTimeoutMilliseconds);
    if (!address || !ttl || !size || !timeout)
        return parsed;
    parsed.request = ProbeRequest{*parsed.id, *address, *ttl, *size, *timeout};
    return parsed;
}

std::string requestLine(const ProbeRequest& request)
{
    return "echo " + std::to_string(request.id) + ' ' + addressText(request.address) + ' '
        + std::to_string(request.ttl) + ' ' + std::to_string(request.dataSize) + ' '
        + std::to_string(request.timeoutMilliseconds) + '\n';
}

std::string resultLine(const ProbeResult& result)
{
    return std::to_string(result.id) + ' ' + std::string(statusWord(result.status)) + ' '
        + addressText(result.address) + ' ' + std::to_string(result.roundTripMicroseconds) + ' '
        + std::to_string(result.ttl) + ' ' + std::to_string(result.dataSize) + '\n';
}

std::string refusalLine(std::optional<std::uint32_t> id, Refusal refusal)
{
    std::string_view reason;
    for (const auto& [value, word] : RefusalWords)
        if (value == refusal)
            reason = word;
    return "error " + (id ? std::to_string(*id) : std::string("-")) + ' ' + std::string(reason) + '\n';
}

std::optional<ProbeResult> parseResult(std::string_view line)
{
    const auto words = fields(line, 6);
    if (!words)
        return std::nullopt;
    const auto id = number<std::uint32_t>((*words)[0], 0, UINT32_MAX);
    const auto status = statusFromWord((*words)[1]);
    const auto address = readAddress((*words)[2]);
    const auto roundTrip = number<std::uint32_t>((*words)[3], 0, UINT32_MAX);
    const auto ttl = number<std::uint8_t>((*words)[4], 0, 255);
    const auto size = number<std::uint16_t>((*words)[5], 0, MaxDataSize);
    if (!id || !status || !address || !roundTrip || !ttl || !size)
        return std::nullopt;
    return ProbeResult{*id, *status, *address, *roundTrip, *ttl, *size};
}

std::optional<std::uint32_t> parseRefusalId(std::string_view line)
{
    const auto words = fields(line, 3);
    if (!words || (*words)[0] != "error")
        return std::nullopt;
    // The "-" that stands for an unread identifier is no number, so such a line gives nothing,
    // just like a line of another kind.
    return number<std::uint32_t>((*words)[1], 0, UINT32_MAX);
}

std::string_view statusWord(EchoStatus status)
{
    for (const auto& [value, word] : StatusWords)
        if (value == status)
            return word;
    return "general-failure";
}

std::optional<EchoStatus> statusFromWord(std::string_view word)
{
    for (const auto& [value, text] : StatusWords)
        if (text == word)
            return value;
    return std::nullopt;
}

} // namespace ProbeLine
