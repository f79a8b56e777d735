// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line failing under the whole program in a real terminal: the
// device pulled out while it runs and plugged back in, and COM2 naming
// nothing or things that are no serial line. A command the pulled device fails shows
// its message and the session goes on; at the start or the exit a failure
// ends the program with its message and exit code 255. Each time the
// terminal is left as the shell had it, and no file touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/process_tree.h"
#include "harness/pullable_pty.h"
#include "support/program_in_tmux.h"
#include "support/test_devices.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using testing_support::Com2;
using testing_support::joinRows;
using testing_support::ProgramInTmux;

// Whether the screen comes to stay the same for longer than a block takes
// on the wire.
bool Stops(testing_support::TmuxSession& tmux) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> last = tmux.screen();
  while (std::chrono::steady_clock::now() < until) {
    const bool changed =
        tmux.waitFor([&](const std::vector<std::string>& now) { return now != last; },
                     std::chrono::milliseconds(300));
    if (!changed) return true;
    last = tmux.screen();
  }
  return false;
}

// The files a session works with, there before it starts.
void PutFiles(const TempDir& dir) {
  std::ofstream(dir / "QSY.DAT", std::ios::binary) << "7.05\r\n";
  std::ofstream(dir / "BANK1", std::ios::binary) << "14.2505\r\n7.05\r\n";
}

// A session on a line that the test pulls out and plugs back in: its files
// there before it started, COM2 on the line, the start-up done.
class PulledDevice : public testing::Test {
 protected:
  void SetUp() override {
    PutFiles(dir_);
    before_ = testing_support::Picture(dir_.path());
    program_ =
        std::make_unique<ProgramInTmux>(line_, testing_support::ProgramOptions{.cwd = dir_.path()});
    ASSERT_TRUE(program_->started());
  }
  // The box of a command the line failed shows this message, with what COM2
  // names; Enter closes it.
  void closeTheBox(const std::string& message) {
    auto& tmux = program_->tmux();
    ASSERT_TRUE(tmux.waitForText(message + " (COM2 is " + line_.devicePath() + ")"))
        << joinRows(tmux.screen());
    tmux.sendKeys({"Enter"});
  }
  // No box left, and the main window shows `frequency`.
  void expectTheMainWindowWith(const std::string& frequency) {
    auto& tmux = program_->tmux();
    ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
      return joinRows(rows).find("(COM2 is") == std::string::npos;
    })) << joinRows(tmux.screen());
    EXPECT_TRUE(tmux.waitForText("Frequency is  " + frequency + "  MHz"))
        << joinRows(tmux.screen());
  }
  // Ended by EXIT on a line that is there: the toggle goes out, exit code 0,
  // the terminal as the shell had it, and no file touched.
  void expectTheExit(const std::vector<std::uint8_t>& toggle) {
    program_->tmux().sendKeys({"C-q"});
    EXPECT_EQ(line_.read(6), toggle);
    EXPECT_EQ(program_->waitExit(), 0);
    EXPECT_TRUE(program_->leftTheTerminalAsItWas());
    EXPECT_EQ(testing_support::Picture(dir_.path()), before_);
  }

  TempDir dir_{"faults-pulled"};
  harness::PullablePty line_;
  decltype(testing_support::Picture(fs::path())) before_;
  std::unique_ptr<ProgramInTmux> program_;
};

// Between two commands the device is gone when the next one opens it: the
// press is given up, and once the device is back the next press steps from
// the frequency before it.
TEST_F(PulledDevice, DuringAStepShowsItsMessageAndThePressAfterItIsBackStepsFromBefore) {
  // The click comes after the pull: the next command finds no device.
  line_.pull();
  testing_support::Click(program_->tmux(), testing_support::kUp10Hz);
  closeTheBox("Device unavailable");
  expectTheMainWindowWith("14.25");
  line_.plugIn();
  testing_support::Click(program_->tmux(), testing_support::kUp10Hz);
  EXPECT_EQ(line_.read(6), (std::vector<std::uint8_t>{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(program_->tmux().waitForText("Frequency is  14.25001  MHz"));
  expectTheExit({0x01, 0x50, 0x42, 0x01, 0x04, 0x0D});
}

// In the middle of a command the device fails the call that is under way:
// the sweep stops, the main window comes back with the message, and its own
// block on the way back, with the device still gone, brings one more.
TEST_F(PulledDevice, DuringABandScanStopsTheSweepAndTheMainWindowShowsItsMessage) {
  auto& tmux = program_->tmux();
  testing_support::Click(tmux, testing_support::kBandScanButton);
  const std::pair<const char*, const char*> answers[] = {
      {"LOWER Frequency", "7"}, {"UPPER Frequency", "7.3"}, {"STEP Spaceing", ".001"}};
  for (const auto& [prompt, answer] : answers) {
    ASSERT_TRUE(tmux.waitForText(prompt)) << joinRows(tmux.screen());
    tmux.sendText(answer);
    tmux.sendKeys({"Enter"});
  }
  ASSERT_TRUE(tmux.waitForText("Scanning Frequency>>>>> 7.0")) << joinRows(tmux.screen());
  // A full line holds the next block's write until the line is read or gone:
  // the sweep stops on the screen.
  line_.fill();
  ASSERT_TRUE(Stops(tmux)) << "the sweep goes on";
  ASSERT_TRUE(harness::HoldsOpen(program_->pid(), line_.slavePath()))
      << "the sweep is not in a command";
  line_.pull();
  closeTheBox("Device I/O error");
  closeTheBox("Device unavailable");
  expectTheMainWindowWith("14.25");
  line_.plugIn();
  expectTheExit({0x00, 0x50, 0x42, 0x01, 0x04, 0x0D});
}

// With the device gone, the exit's toggle cannot go: the program ends as a
// failure ends it, and the shell's terminal is told the dial may still be
// locked.
TEST_F(PulledDevice, AtTheExitEndsWith255AndSaysTheDialMayStillBeLocked) {
  line_.pull();
  program_->tmux().sendKeys({"C-q"});
  EXPECT_EQ(program_->waitExit(), 255);
  for (const std::string& told : {"ft757: Device unavailable (COM2 is " + line_.devicePath() + ")",
                                  std::string("ft757: the radio's dial may still be locked")}) {
    EXPECT_TRUE(program_->tmux().waitForText(told)) << joinRows(program_->tmux().screen());
  }
  EXPECT_TRUE(program_->leftTheTerminalAsItWas());
  EXPECT_EQ(testing_support::Picture(dir_.path()), before_);
}

// What COM2 names, and the message it gives.
struct NoLine {
  const char* name;
  const char* message;
  bool unprivileged;  // the message is one that root would not get
};

void PrintTo(const NoLine& n, std::ostream* os) {
  *os << n.name;
}

class NoSerialLine : public testing::TestWithParam<NoLine> {
 protected:
  // The device of each case, made in `dir`.
  static fs::path Device(const std::string& name, const TempDir& dir) {
    if (name == "Missing") return dir / "ttyUSB0";
    if (name == "DevNull") return testing_support::TestDevices().null;
    if (name == "Directory") {
      fs::create_directory(dir / "ttyS1");
      return dir / "ttyS1";
    }
    if (name == "FifoWithoutReader") {
      ::mkfifo((dir / "line").c_str(), 0666);
      return dir / "line";
    }
    std::ofstream(dir / "line") << "";
    fs::permissions(dir / "line",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return dir / "line";
  }
};

TEST_P(NoSerialLine, EndsAtStartWithAClearMessage) {
  const NoLine& c = GetParam();
  TempDir dir("faults-noline");
  fs::permissions(dir.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  PutFiles(dir);
  const fs::path device = Device(c.name, dir);
  const auto before = testing_support::Picture(dir.path());
  ProgramInTmux program(Com2::Named(device.string()),
                        {.cwd = dir.path(), .unprivileged = c.unprivileged});
  EXPECT_EQ(program.waitExit(), 255) << joinRows(program.tmux().screen());
  EXPECT_TRUE(program.tmux().waitForText(c.message)) << joinRows(program.tmux().screen());
  EXPECT_TRUE(program.leftTheTerminalAsItWas());
  EXPECT_EQ(testing_support::Picture(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Devices, NoSerialLine,
                         testing::Values(NoLine{"Missing", "Device unavailable", false},
                                         NoLine{"FifoWithoutReader", "Device unavailable", false},
                                         NoLine{"Directory", "Device unavailable", false},
                                         NoLine{"DevNull", "Device unavailable", false},
                                         NoLine{"ReadOnlyFile", "Permission denied", true}),
                         [](const testing::TestParamInfo<NoLine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
