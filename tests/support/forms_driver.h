// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window layer headless for tests: a scripted terminal under a real
// Console and WindowLayer, so input takes the program's own paths.
#pragma once

#include <optional>

#include "forms/window_layer.h"
#include "platform/screen/console.h"
#include "support/screen_driver.h"
#include "support/scripted_terminal.h"

namespace testing_support {

class FormsDriver : public ScreenDriver {
 public:
  FormsDriver() : ScreenDriver(terminal_), console_(terminal_), ui_(console_) {}

  forms::WindowLayer& ui() override { return ui_; }
  platform::Console& console() { return console_; }
  const platform::Console& console() const { return console_; }

  // Shows the form (running its Load) and runs until idle.
  void start(forms::Form& form);
  // A handler that ends the program gives its exit code.
  std::optional<int> run() override;

 private:
  ScriptedTerminal terminal_;
  platform::Console console_;
  forms::WindowLayer ui_;
};

}  // namespace testing_support
