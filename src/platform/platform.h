#pragma once

class IcmpEcho;
class LocalHost;
class Resolver;
class ProcessRunner;
class ShellOpener;
class SoundPlayer;

// The operating-system services a window may use. The program builds one
// from the Linux implementations (LinuxPlatform); tests build one from
// fakes or real parts.
struct Platform
{
    LocalHost& localHost;
    SoundPlayer& sound;
    ShellOpener& shell;
    IcmpEcho& echo;
    Resolver& resolver;
    ProcessRunner& process;
};
