#pragma once

class LocalHost;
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
};
