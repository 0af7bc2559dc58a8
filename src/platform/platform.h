#pragma once

class EpollConnector;
class IcmpEcho;
class LocalHost;
class Resolver;
class ProcessRunner;
class ShellOpener;
class SoundPlayer;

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
    EpollConnector* connector = nullptr;
};
