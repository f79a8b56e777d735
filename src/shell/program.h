// The whole program on a given terminal: start-up, the event loop, and the two
// ways out (a normal end, or an uncaught failure with its message and 255).
#pragma once

#include <string>

#include "platform/terminal.h"

namespace shell {

inline constexpr int kFailureExitCode = 255;
// Once the terminal's input has ended, as after a hang-up (128 + SIGHUP).
inline constexpr int kHangUpExitCode = 129;

// Returns the exit code: that of the normal end, 255 after a failure, or 129
// when the terminal's input ended.
int RunProgram(platform::Terminal& terminal);

// Writes a failure's message on its own line of the standard error, for when
// there is no text screen (left) to show it on.
void ReportOnStandardError(const std::string& message);

}  // namespace shell
