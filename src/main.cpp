// SPDX-License-Identifier: GPL-3.0-or-later
// ft757: drives an FT-757 over its C.A.T. line from the text screen.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <variant>

#include "platform/failures/failure.h"
#include "platform/failures/printable_text.h"
#include "platform/line/device_map.h"
#include "platform/signals/end_signals.h"
#include "platform/signals/process_settings.h"
#include "platform/terminal/ncurses_terminal.h"
#include "platform/terminal/terminal_check.h"
#include "program/command_line.h"
#include "program/failure_report.h"
#include "program/program.h"

int main(int argc, char** argv) {
  platform::applyProcessSettings();
  // In this order, so that nothing that fails leaves the radio's dial lock
  // toggled: the options, the device map (and the mode it may declare), the
  // terminal, the listener, then the program.
  auto parsed = program::parseCommandLine(argc, argv);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "ft757: %s\n%s", error->c_str(), program::usage().c_str());
    return 2;
  }
  const auto& options = std::get<program::CommandLine>(parsed);
  if (options.help) {
    std::fputs(program::usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(program::versionText().c_str(), stdout);
    return 0;
  }
  platform::DeviceMap devices;
  try {
    devices = platform::readDeviceMap();
  } catch (const platform::DeviceMapError& e) {
    std::fprintf(stderr, "ft757: %s\n", e.what());
    return 2;
  }
  auto mode = program::declaredModeOf(options, devices);
  if (auto* error = std::get_if<std::string>(&mode)) {
    std::fprintf(stderr, "ft757: %s\n", error->c_str());
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("ft757: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  if (!platform::terminalCanShowScreen(STDOUT_FILENO)) {
    std::fprintf(stderr, "ft757: this terminal (TERM=%s) cannot show the screen\n",
                 platform::printableText(platform::terminalName()).c_str());
    return 1;
  }
  std::unique_ptr<platform::TcpListener> listener;
  if (options.rigctld) {
    try {
      listener =
          std::make_unique<platform::TcpListener>(options.rigctld->host, options.rigctld->port);
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "ft757: cannot listen on %s port %d: %s\n",
                   options.rigctld->host.c_str(), options.rigctld->port, e.what());
      return 1;
    }
  }
  try {
    platform::NcursesTerminal terminal;
    program::Program ft757(terminal, program::Devices::fromDeviceMap(devices), std::move(listener),
                           std::get<std::optional<rigctl::DeclaredMode>>(mode));
    const int code = ft757.run();
    for (const std::string& note : ft757.notesAtEnd()) program::reportOnStandardError(note);
    // Ended by a signal (SIGHUP, SIGTERM, SIGINT), the terminal given back:
    // the program dies of it, as the parent expects.
    if (const int signal = platform::end_signals::noted()) platform::end_signals::dieOf(signal);
    return code;
  } catch (const platform::Failure& failure) {
    // The terminal could not be taken over, or COM2 names no port the program
    // can take (the terminal is given back by now): no screen to show it on.
    program::reportOnStandardError(program::failureReport(failure));
    return program::kFailureExitCode;
  }
}
