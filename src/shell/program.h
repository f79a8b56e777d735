// The whole program on a given terminal: start-up, the event loop, and the two
// ways out (a normal end, or an uncaught failure with its message and 255).
#pragma once

#include "platform/terminal.h"

namespace shell {

// Returns the exit code: that of the normal end, or 255 after a failure.
int RunProgram(platform::Terminal& terminal);

}  // namespace shell
