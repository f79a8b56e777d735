// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_driver.h"

#include <gtest/gtest.h>

#include "forms/window_layer.h"

namespace testing_support {

// The base is built before the member terminal_, so its constructor must not use the terminal yet.
ProgramDriver::ProgramDriver(const std::string& gamePort, const std::string& com2)
    : ScreenDriver(terminal_) {
  program::Devices devices{com2.empty() ? line_.slavePath() : com2,
                           gamePort.empty() ? (dir_ / "no-joystick").string() : gamePort,
                           platform::WirePace::Skip};
  program_ = std::make_unique<program::Program>(terminal_, devices);
}

ProgramDriver::~ProgramDriver() {
  program_.reset();  // before the directory it works in goes
}

std::optional<int> ProgramDriver::start() {
  try {
    return program_->start();
  } catch (const ScriptExhausted& e) {
    // The caller gets the same empty result as from a program that is still running; only the
    // failure recorded here tells the two apart, and it fails the test even where an empty result
    // is expected.
    ADD_FAILURE() << e.what;
    return std::nullopt;
  }
}

std::optional<int> ProgramDriver::run() {
  try {
    return program_->runUntilIdle();
  } catch (const ScriptExhausted& e) {
    ADD_FAILURE() << e.what;
    return std::nullopt;
  }
}

}  // namespace testing_support
