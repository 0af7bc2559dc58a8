#pragma once

#include <QCoroTask>

class FrmMain;

// `halvix --self-test`: the program starts as from the menu (start sound,
// main window, status bar), pings 127.0.0.1 twice through its ping window,
// prints the sounds it found, any message box it answered and the ping
// window's output, and ends through
// its normal close sequence. It exists because the capability that lets an
// ordinary user's ICMP tools work is granted to the installed program file
// only: the installation checks must drive that very file, without a
// display or a user. exitCode becomes 0 when a reply came back.
QCoro::Task<> runSelfTest(FrmMain& window, int& exitCode);
