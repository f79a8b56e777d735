#include "shell/program.h"

#include <unistd.h>

#include <exception>
#include <new>
#include <string>

#include "cat/cat_command.h"
#include "forms/window_layer.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/text_screen.h"
#include "shell/main_window.h"

namespace shell {
namespace {

// The forms are cleared away and the message is written on a new line of the
// text screen; once the terminal is given back it is written again, because
// leaving the alternate screen would take it off with the rest.
int endWithFailure(forms::WindowLayer& ui, platform::TextScreen& screen,
                   platform::Terminal& terminal, const std::string& message) {
  try {
    ui.clearAway();
    ui.console().setFormsShowing(false);
    screen.print({""}, true);
    screen.print({message}, true);
    ui.console().flush();
  } catch (...) {
    // The screen is past helping; the message still reaches the shell below.
  }
  terminal.restore();
  ReportOnStandardError(message);
  return kFailureExitCode;
}

}  // namespace

void ReportOnStandardError(const std::string& message) {
  std::string line = message + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;  // nowhere left to report a failed report
}

int RunProgram(platform::Terminal& terminal) {
  platform::Console console(terminal);
  forms::WindowLayer ui(console);
  platform::TextScreen screen(console);
  try {
    cat::CatLink link;
    Ft757 mainWindow(ui, link);
    ui.run(mainWindow.form());
  } catch (const platform::ProgramEnd& end) {
    terminal.restore();
    return end.code;
  } catch (const platform::InputEnded&) {
    // The terminal has gone: the program ends as on a hang-up, giving back
    // what of the terminal can still be given back.
    terminal.restore();
    return kHangUpExitCode;
  } catch (const platform::Failure& failure) {
    return endWithFailure(ui, screen, terminal, failure.what());
  } catch (const std::bad_alloc&) {
    return endWithFailure(ui, screen, terminal, platform::message::kOutOfMemory);
  } catch (const std::exception& e) {
    return endWithFailure(ui, screen, terminal, e.what());
  }
}

}  // namespace shell
