// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "cat/cat_command.h"
#include "forms/window_layer.h"
#include "help/help_topics.h"
#include "memory/memory_window.h"
#include "platform/failures/failure.h"
#include "platform/failures/printable_text.h"
#include "platform/game_port/game_port.h"
#include "platform/line/device_map.h"
#include "platform/line/port_lock.h"
#include "platform/screen/console.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/signals/end_signals.h"
#include "program/failure_report.h"
#include "rigctl/rig_daemon.h"
#include "scan/band_scan.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "smeter/signal_meter.h"

namespace program {

Devices Devices::fromDeviceMap(const platform::DeviceMap& map) {
  return {map.com2, map.gamePort, platform::WirePace::Wait, map.com2Line};
}

// Built in the order they depend on one another; the windows bind their
// events as they are built, the main window's own first.
struct Program::Parts {
  Parts(platform::Terminal& terminal, const Devices& devices)
      : console(terminal),
        ui(console),
        speaker(console),
        screen(console, speaker, [this] { return ui.formsShowing(); }),
        gamePort(devices.gamePort),
        link(devices.com2, devices.pace, devices.com2Line),
        services{ui, screen, speaker, gamePort, link, console.sources()},
        mainWindow(services),
        memoryWindow(services, mainWindow),
        helpTopics(services, mainWindow),
        signalMeter(services, mainWindow),
        bandScan(services, mainWindow) {}

  platform::Console console;
  forms::WindowLayer ui;
  platform::Speaker speaker;
  platform::TextScreen screen;
  platform::GamePort gamePort;
  cat::CatLink link;
  shell::Services services;
  shell::Ft757 mainWindow;
  memory::MemoryWindow memoryWindow;
  help::HelpTopics helpTopics;
  smeter::SignalMeter signalMeter;
  scan::BandScan bandScan;
  std::unique_ptr<rigctl::RigDaemon> rigDaemon;
  bool started = false;
};

namespace {

// The forms are cleared away and the message is written on a new line of the
// text screen; once the terminal is given back the report is written (the
// message, for a device with its name), because leaving the alternate screen
// takes the message off with the rest.
int endWithFailure(forms::WindowLayer& ui, platform::Console& console, platform::TextScreen& screen,
                   platform::Terminal& terminal, const std::string& message,
                   const std::string& report) {
  try {
    ui.clearAway();
    screen.print({""}, true);
    screen.print({message}, true);
    console.flush();
  } catch (...) {
    // The screen is past helping; the message still reaches the shell below.
  }
  terminal.restore();
  reportOnStandardError(report);
  return kFailureExitCode;
}

}  // namespace

Program::Program(platform::Terminal& terminal, Devices devices,
                 std::unique_ptr<platform::TcpListener> rigListener,
                 std::optional<rigctl::DeclaredMode> mode)
    : terminal_(terminal), parts_(std::make_unique<Parts>(terminal, devices)) {
  if (rigListener) {
    parts_->rigDaemon = std::make_unique<rigctl::RigDaemon>(
        parts_->services, parts_->mainWindow, std::move(rigListener), std::move(mode));
  }
}

Program::~Program() = default;

std::vector<std::string> Program::notesAtEnd() const {
  std::vector<std::string> notes;
  const platform::GamePort& port = parts_->gamePort;
  const int error = port.firstError();
  // Most machines have no joystick: the default device missing is no news.
  const bool noJoystick = error == ENOENT && port.path() == platform::DeviceMap{}.gamePort;
  if (error != 0 && !noJoystick) {
    notes.push_back("ft757: the game port (GAMEPORT is " + platform::printableText(port.path()) +
                    ") could not be read: " + std::strerror(error));
  }
  if (std::string note = platform::portLockNote(); !note.empty()) notes.push_back(std::move(note));
  return notes;
}

shell::Ft757& Program::mainWindow() {
  return parts_->mainWindow;
}
forms::WindowLayer& Program::ui() {
  return parts_->ui;
}

template <typename Step>
std::optional<int> Program::guarded(Step step) {
  Parts& p = *parts_;
  try {
    step();
    return std::nullopt;
  } catch (const platform::ProgramEnd& end) {
    p.console.flush();
    terminal_.restore();
    return end.code;
  } catch (const platform::SignalEnd& end) {
    return endFromOutside(128 + end.signal);
  } catch (const platform::InputEnded&) {
    // The terminal is gone, as on a hang-up, and so the end is a hang-up's.
    return endFromOutside(kHangUpExitCode);
  } catch (const platform::Failure& failure) {
    return endWithFailure(p.ui, p.console, p.screen, terminal_, failure.what(),
                          failureReport(failure));
  } catch (const std::bad_alloc&) {
    const char* message = platform::message::kOutOfMemory;
    return endWithFailure(p.ui, p.console, p.screen, terminal_, message, message);
  } catch (const std::exception& e) {
    return endWithFailure(p.ui, p.console, p.screen, terminal_, e.what(), e.what());
  }
}

// Whatever screen was in front has been left on the way here (the band
// scan's sweep with it): the end is the exit's, from the main window. A line
// that fails on the way is left as it is: nothing more is tried.
int Program::endFromOutside(int code) {
  platform::end_signals::beginEnd();
  try {
    parts_->mainWindow.endFromOutside();
  } catch (...) {
  }
  terminal_.restore();
  return code;
}

std::optional<int> Program::start() {
  return guarded([this] {
    if (parts_->started) return;
    parts_->started = true;
    parts_->ui.show(parts_->mainWindow.form());
    parts_->ui.runUntilIdle();
  });
}

std::optional<int> Program::runUntilIdle() {
  return guarded([this] { parts_->ui.runUntilIdle(); });
}

int Program::run() {
  if (auto code = start()) return *code;
  auto code = guarded([this] { parts_->ui.run(); });
  return code.value_or(0);
}

}  // namespace program
