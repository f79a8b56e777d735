// ft757: drives an FT-757 over its C.A.T. line from the text screen.
#include "platform/failure.h"
#include "platform/ncurses_terminal.h"
#include "shell/program.h"

int main() {
  try {
    platform::NcursesTerminal terminal;
    return shell::RunProgram(terminal);
  } catch (const platform::Failure& failure) {
    // The terminal could not be taken over, so there is no screen to show it on.
    shell::ReportOnStandardError(failure.what());
    return shell::kFailureExitCode;
  }
}
