#include "program_driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>

#include "forms/window_layer.h"

namespace testing_support {

namespace {
std::filesystem::path freshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ft757-program-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
}  // namespace

ProgramDriver::ProgramDriver(const std::string& gamePort)
    : ScreenDriver(terminal_), previous_(std::filesystem::current_path()), dir_(freshDirectory()) {
  std::filesystem::current_path(dir_);
  program::Devices devices{line_.slavePath(),
                           gamePort.empty() ? (dir_ / "no-joystick").string() : gamePort,
                           platform::WirePace::Skip};
  program_ = std::make_unique<program::Program>(terminal_, devices);
}

ProgramDriver::~ProgramDriver() {
  program_.reset();
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::optional<int> ProgramDriver::start() {
  try {
    return program_->start();
  } catch (const ScriptExhausted& e) {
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
