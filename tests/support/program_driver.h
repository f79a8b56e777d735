// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program headless: the program object on a scripted terminal, COM2
// on a real pseudo-terminal, the current directory a fresh temporary one (for
// "QSY.DAT" and memory files), and the game port where a test puts it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "program/program.h"
#include "support/screen_driver.h"
#include "support/scripted_terminal.h"

namespace shell {
class Ft757;
}

namespace testing_support {

class ProgramDriver : public ScreenDriver {
 public:
  // An empty game port path means no device (a path that does not exist);
  // an empty COM2 path, the driver's own line().
  explicit ProgramDriver(const std::string& gamePort = "", const std::string& com2 = "");
  ~ProgramDriver() override;

  forms::WindowLayer& ui() override { return program_->ui(); }
  program::Program& program() { return *program_; }
  shell::Ft757& mainWindow() { return program_->mainWindow(); }
  harness::PtyLine& line() { return line_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Start-up until idle; the exit code when the program ended on the way.
  std::optional<int> start();
  // Runs until idle. A script that runs dry fails the test instead of hanging.
  std::optional<int> run() override;

 private:
  harness::TempDir dir_{"program", harness::TempDir::Current::Enter};
  harness::PtyLine line_;
  ScriptedTerminal terminal_;
  std::unique_ptr<program::Program> program_;
};

}  // namespace testing_support
