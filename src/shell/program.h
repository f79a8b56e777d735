// The whole program on a given terminal: start-up, the event loop, and the two
// ways out (a normal end, or an uncaught failure with its message and 255).
#pragma once

#include <string>

#include "platform/terminal.h"

namespace shell {

inline constexpr int kFailureExitCode = 255;

// Returns the exit code: that of the normal end, or 255 after a failure.
int RunProgram(platform::Terminal& terminal);

// Writes a failure's message on its own line of the standard error, for when
// there is no text screen (left) to show it on.
void ReportOnStandardError(const std::string& message);

}  // namespace shell
