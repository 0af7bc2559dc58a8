#pragma once

class TcpConnector;
class InterfaceTable;
class IcmpEcho;
class LocalHost;
class NameServers;
class NetworkConfig;
class ProtocolStatistics;
class TcpTable;
class OsRelease;
class Resolver;
class ProcessRunner;
class ShellOpener;
class SoundPlayer;
class SystemClock;
class UpdateChecker;

// The operating-system services a window may use, none of them owned here.
// The program builds one from the Linux implementations (LinuxPlatform);
// tests take FakePlatform's and set the real parts they need:
//
//     Platform platform = fakes.platform();
//     platform.echo = &realEcho;
struct Platform
{
    LocalHost* localHost = nullptr;
    SoundPlayer* sound = nullptr;
    ShellOpener* shell = nullptr;
    IcmpEcho* echo = nullptr;
    Resolver* resolver = nullptr;
    ProcessRunner* process = nullptr;
    // Numeric TCP connects for the event sockets, many at a time.
    TcpConnector* connector = nullptr;
    // The os-release description of the system.
    OsRelease* osRelease = nullptr;
    // Whether a newer version of the program is published.
    UpdateChecker* updates = nullptr;
    // The name servers of the system's resolver.
    NameServers* nameServers = nullptr;
    // The IPv4 TCP connection table.
    TcpTable* tcpTable = nullptr;
    // The TCP, IP, UDP and ICMP counters.
    ProtocolStatistics* protocolStatistics = nullptr;
    // The host's network parameters and its adapters.
    NetworkConfig* networkConfig = nullptr;
    // The network interfaces and their traffic counters.
    InterfaceTable* interfaces = nullptr;
    // The system clock, set in UTC.
    SystemClock* clock = nullptr;
};
