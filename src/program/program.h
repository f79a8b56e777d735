// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on a given terminal: it owns the console, the window
// layer, the text screen, the speaker, the game port, the radio's line and
// every window and screen, wired as the binary runs them. main() builds it on
// the real terminal; the headless tests build it on a scripted one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/line/device_map.h"
#include "platform/line/serial.h"
#include "platform/listener/tcp_listener.h"
#include "platform/terminal/terminal.h"
#include "rigctl/declared_mode.h"

namespace shell {
class Ft757;
}
namespace forms {
class WindowLayer;
}

namespace program {

inline constexpr int kFailureExitCode = 255;
// Input that can no longer be read ends the program as a hang-up does.
inline constexpr int kHangUpExitCode = 129;

// Where the PC's devices are on this machine.
struct Devices {
  std::string com2;
  std::string gamePort;
  platform::WirePace pace = platform::WirePace::Wait;
  platform::LineTuning com2Line = {};  // what the device map changes in COM2's line
  // Where the platform's device map puts them.
  static Devices fromDeviceMap(const platform::DeviceMap& map);
};

class Program {
 public:
  // With a listener, the rig daemon's protocol is served on it, reporting
  // `mode` as the radio's when the operator declared one.
  Program(platform::Terminal& terminal, Devices devices,
          std::unique_ptr<platform::TcpListener> rigListener = nullptr,
          std::optional<rigctl::DeclaredMode> mode = std::nullopt);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Start-up, then the event loop until the program ends; returns the exit
  // code: that of the normal end, 255 after an uncaught failure (its message
  // on the screen and on standard error), 129 when input ended, 128 + n when
  // signal n ended it (end_signals.h; the caller then dies of the signal).
  // Ended by a signal or by the end of input, the program first sends the
  // dial lock toggle as its exit does.
  int run();

  // For tests that drive the program a step at a time: start-up (the main
  // window shown, its Load run) and then, each call, everything that waits
  // until the program is idle. An end on the way gives its exit code.
  std::optional<int> start();
  std::optional<int> runUntilIdle();

  // What the shell's terminal is told once the program has ended, a line
  // each: a game port that could not be read, and why; a serial port that
  // went without its lock file, and why.
  std::vector<std::string> notesAtEnd() const;

  shell::Ft757& mainWindow();
  forms::WindowLayer& ui();

 private:
  struct Parts;
  template <typename Step>
  std::optional<int> guarded(Step step);
  int endFromOutside(int code);

  platform::Terminal& terminal_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace program
