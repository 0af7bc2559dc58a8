#pragma once

#include <QCoroTask>

// Lets every pending window event run, then resumes: the coroutine goes on
// from a zero-length timer, so input, paint and other windows' timers are
// served in between. The coroutine's own state may have changed meanwhile
// (a Stop click, a closed window).
QCoro::Task<> yieldToEventLoop();
