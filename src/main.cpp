// ft757: drives an FT-757 over its C.A.T. line from the text screen.
#include <unistd.h>

#include <string>

#include "platform/failure.h"
#include "platform/ncurses_terminal.h"
#include "shell/program.h"

int main() {
  try {
    platform::NcursesTerminal terminal;
    return shell::RunProgram(terminal);
  } catch (const platform::Failure& failure) {
    // No terminal to show it on: say it on stderr.
    std::string line = std::string(failure.what()) + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    return 255;
  }
}
