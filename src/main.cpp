// ft757: drives an FT-757 over its C.A.T. line from the text screen.
#include "platform/failure.h"
#include "platform/ncurses_terminal.h"
#include "program/program.h"

int main() {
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
