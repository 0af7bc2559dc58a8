#pragma once

#include "platform/icmp/icmpstatus.h"
#include "platform/icmp/probeline.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The probe helper's work once it holds its raw ICMP socket and no longer
// any privilege: reads requests from the input, sends their echo requests,
// matches what the socket receives to them, and writes one result line per
// request (ProbeLine has the protocol). Single-threaded, on poll().
class ProbeServer
{
public:
    // The sockets are a raw ICMP and a raw ICMPv6 socket, non-blocking (the
    // latter -1 where IPv6 is unavailable: its requests are then answered
    // net-unreachable); input and output are the caller's pipe ends.
    ProbeServer(int socket, int socket6, int input, int output);

    // Serves until the input closes or the output is gone.
    void run();

private:
    using Clock = std::chrono::steady_clock;

    struct Probe
    {
        std::uint32_t id;
        std::uint16_t sequence;
        bool ipv6;
        Clock::time_point sent;
        Clock::time_point deadline;
    };

    // False once the input has closed.
    bool readInput();
    void take(std::string_view line);
    void send(const ProbeRequest& request);
    void readAnswers();
    void readAnswers6();
    // Writes the result of the probe with this sequence and family, if it
    // is still out.
    void answer(std::uint16_t sequence, bool ipv6, Clock::time_point received, EchoStatus status,
                const ProbeAddress& from, std::uint8_t ttl, std::uint16_t dataSize);
    void expire();
    // How long poll() may wait: until the nearest time limit.
    int pollTimeout() const;
    std::uint16_t freeSequence();
    void write(const std::string& line);

    const int mSocket;
    const int mSocket6;
    const int mInput;
    const int mOutput;
    // A raw socket sees every ICMP packet of the host: the identifier tells
    // this helper's requests apart.
    const std::uint16_t mIdentifier;
    std::uint16_t mSequence = 0;
    std::vector<Probe> mInFlight;
    // The start of a line whose newline has not come yet.
    std::string mLine;
    // Skipping the rest of a line already refused as too long.
    bool mSkipping = false;
    bool mOutputGone = false;
    std::vector<std::uint8_t> mPacket;
};
