// The main window on the headless driver, with COM2 on a real pseudo-terminal
// and the current directory a fresh temporary one (for "QSY.DAT").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cat/cat_command.h"
#include "forms_driver.h"
#include "pty_line.h"
#include "shell/main_window.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("ft757-main-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    window_.emplace(driver_.ui(), link_, screens());
    driver_.start(window_->form());
    startup_ = line_.read(12);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  // Tests that switch to other screens give their stand-ins here.
  virtual shell::OtherScreens screens() { return {}; }

  shell::Ft757& window() { return *window_; }
  forms::Form& form() { return window_->form(); }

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

  PtyLine line_;
  cat::CatLink link_{line_.slavePath(), platform::WirePace::Skip};
  FormsDriver driver_;
  std::optional<shell::Ft757> window_;
  Bytes startup_;
  std::filesystem::path dir_, previous_;
};

}  // namespace testing_support
