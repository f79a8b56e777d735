// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the headless driver, seen from its main window: COM2 on
// a real pseudo-terminal and the current directory a fresh temporary one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/main_window.h"
#include "support/program_driver.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(driver_.start(), std::nullopt);
    startup_ = line_.read(12);
  }

  shell::Ft757& window() { return driver_.mainWindow(); }
  forms::Form& form() { return window().form(); }

  // Queues a click on a control, runs until idle, and returns the block it sent.
  Bytes press(const std::string& control) {
    driver_.click(form(), control);
    driver_.run();
    return line_.read(6);
  }
  // The 32 columns of the frequency display's interior.
  std::string display() const { return driver_.text(4, 42, 32); }
  static std::string displayOf(const std::string& number) {
    std::string row = "Frequency is  " + number + "  MHz      ";
    row.resize(32, ' ');
    return row;
  }

  ProgramDriver driver_;
  harness::PtyLine& line_ = driver_.line();
  Bytes startup_;
};

}  // namespace testing_support
