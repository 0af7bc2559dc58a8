#pragma once

#include "core/result.h"
#include "engine/tcp/socketfault.h"

#include <QString>

// The number and the text the windows show for a socket fault (10061,
// "Connection refused").
int socketErrorNumber(const SocketFault& fault);
QString socketErrorText(const SocketFault& fault);

// Inside a procedure step: a failed socket call becomes the runtime error
// the step throws, with the fault's number and text; a call that succeeded
// passes.
//
//     proc.step([this] { throwIfFailed(Winsock1->Connect(host, port)); });
void throwIfFailed(const Result<void, SocketFault>& result);
