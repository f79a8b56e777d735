// ft757: drives an FT-757 over its C.A.T. line from the text screen.
#include <unistd.h>

#include "platform/failure.h"
#include "platform/ncurses_terminal.h"
#include "program/program.h"

namespace {

constexpr int kNoTerminalExitCode = 1;

// The program reads its keys from standard input and draws on standard
// output: without a terminal on both it could do neither, and must not start
// (nor send anything on COM2).
bool haveTerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

}  // namespace

int main() {
  if (!haveTerminal()) {
    program::ReportOnStandardError("ft757: standard input and output must be a terminal");
    return kNoTerminalExitCode;
  }
  try {
    platform::NcursesTerminal terminal;
    program::Program ft757(terminal, program::Devices::FromDeviceMap());
    return ft757.run();
  } catch (const platform::Failure& failure) {
    // The terminal could not be taken over, so there is no screen to show it on.
    program::ReportOnStandardError(failure.what());
    return program::kFailureExitCode;
  }
}
