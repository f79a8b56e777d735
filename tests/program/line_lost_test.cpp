// SPDX-License-Identifier: GPL-3.0-or-later
// COM2 lost after start-up, headless: the line is a pty behind a link that
// the test pulls out and plugs back in, as a USB adapter goes and comes back.
// A command that the line fails shows its message in a box and is given up;
// the window keeps what it had before the action, so the display, the
// window and the radio agree; the session goes on, and once the line is back
// the next command goes out from there. Start-up's commands and the exit's
// toggle still end the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "harness/pty_line.h"
#include "harness/pullable_pty.h"
#include "harness/temp_dir.h"
#include "shell/main_window.h"
#include "support/file_size_limit.h"
#include "support/program_driver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kStartUp = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D, 0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};

Bytes SetFrequency(std::uint8_t p4, std::uint8_t p3, std::uint8_t p2, std::uint8_t p1) {
  return {p4, p3, p2, p1, 0x0A, 0x0D};
}

std::string FileBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The words on a screen, one blank between each two, with the frames taken
// away: a message as it reads, wherever its box broke its lines.
std::string Words(const std::string& screen) {
  std::string words;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(screen[i]);
    // Box drawing (U+2500 to U+257F, three bytes), and the ASCII frames'
    // sides and corners.
    const bool frame = c == '|' || c == '+' ||
                       (c == 0xE2 && i + 2 < screen.size() &&
                        (static_cast<unsigned char>(screen[i + 1]) & 0xFE) == 0x94);
    if (frame && c == 0xE2) i += 2;
    if (frame || c == ' ' || c == '\n') {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += screen[i];
    }
  }
  return words;
}

// The rows of the frequency display and the first memory's field, as the
// screen shows them: the display's interior at row 4 from column 42 (32
// columns), memory 1's button on row 6 at column 9 and its field from
// column 15 (12 columns).
std::string DisplayOf(const std::string& number) {
  std::string row = "Frequency is  " + number + "  MHz      ";
  row.resize(32, ' ');
  return row;
}
constexpr int kMemory1Row = 6, kMemory1Button = 9, kMemory1Field = 15, kFieldWidth = 12;
std::string FieldOf(const std::string& number) {
  std::string field = " " + number + " ";
  field.resize(kFieldWidth, ' ');
  return field;
}

// The program on COM2 `com2`, started.
class Session {
 public:
  explicit Session(const std::string& com2) : driver_("", com2) {}

  testing_support::ProgramDriver& driver() { return driver_; }
  forms::Form& form() { return driver_.mainWindow().form(); }
  std::string display() const { return driver_.text(4, 42, 32); }

  // Runs what is queued; each time the program waits with nothing left to
  // do (a message box up), the screen is kept and Enter closes the box. The
  // screens of the boxes, in order.
  std::vector<std::string> runClosingBoxes(int boxes) {
    std::vector<std::string> shown;
    for (int i = 0; i < boxes; ++i) {
      driver_.terminal().whenWaiting([this, &shown] {
        shown.push_back(driver_.rows());
        driver_.key("\r");
      });
    }
    driver_.run();
    return shown;
  }

 private:
  testing_support::ProgramDriver driver_;
};

class LineLost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(session_.driver().start(), std::nullopt);
    ASSERT_EQ(line_.read(12), kStartUp);
  }

  // What a box says of the lost line.
  std::string unavailable() const {
    return "Device unavailable (COM2 is " + line_.devicePath() + ")";
  }
  // Whether one box came and said so, over a main window that shows `shown`.
  void expectOneBoxOverTheMainWindow(const std::vector<std::string>& boxes,
                                     const std::string& shown) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(Words(boxes[0]).find(unavailable()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(DisplayOf(shown)), std::string::npos) << boxes[0];
  }

  harness::PullablePty line_;
  Session session_{line_.devicePath()};
  testing_support::ProgramDriver& driver_ = session_.driver();
};

// A step's sum and a toggle are given up with the line; the display and the
// frequency stepped from stay at 14.25.
TEST_F(LineLost, AStepOrAToggleIsGivenUpAndTheNextAfterTheLineIsBackGoesFromBefore) {
  const struct {
    const char* control;
  } presses[] = {{ft757_form::Command20}, {ft757_form::Command23}};  // UP 1 MHz, SPLIT
  line_.pull();
  for (const auto& p : presses) {
    SCOPED_TRACE(p.control);
    driver_.click(session_.form(), p.control);
    expectOneBoxOverTheMainWindow(session_.runClosingBoxes(1), "14.25");
    EXPECT_EQ(session_.display(), DisplayOf("14.25"));
    EXPECT_EQ(driver_.mainWindow().current(), 14.25f);
  }
  line_.plugIn();
  driver_.click(session_.form(), ft757_form::Command20);
  driver_.run();
  EXPECT_EQ(line_.read(6), SetFrequency(0x00, 0x50, 0x52, 0x01));  // 15.25, not 16.25
  EXPECT_EQ(session_.display(), DisplayOf("15.25"));
}

// The typed entry still goes through "QSY.DAT", but the window keeps its
// slot 5 as the current one, and slot 6 its 0.
TEST_F(LineLost, ADirectEntryKeepsTheSlotAndIndexItHadBefore) {
  line_.pull();
  driver_.ctrl('D');
  driver_.type("7.05\r");
  expectOneBoxOverTheMainWindow(session_.runClosingBoxes(1), "14.25");
  EXPECT_EQ(FileBytes(driver_.dir() / "QSY.DAT"), "7.05\r\n");
  EXPECT_EQ(driver_.mainWindow().FreqIndex(), 5.0f);
  EXPECT_EQ(driver_.mainWindow().Freq()[6], 0.0f);
  EXPECT_EQ(session_.display(), DisplayOf("14.25"));

  line_.plugIn();
  driver_.ctrl('D');
  driver_.type("7.05\r");
  driver_.run();
  EXPECT_EQ(line_.read(6), SetFrequency(0x00, 0x50, 0x70, 0x00));
  EXPECT_EQ(driver_.mainWindow().FreqIndex(), 6.0f);
  EXPECT_EQ(session_.display(), DisplayOf("7.05"));
}

// Memory 1 holds 0, which the send would clamp to 0.5 in the list: given up,
// the memory keeps its 0; recalled once the line is back, it is clamped.
TEST_F(LineLost, AMemoryRecallKeepsTheMemoryAsItWas) {
  driver_.click(session_.form(), ft757_form::Command1);
  driver_.run();
  ASSERT_EQ(driver_.text(kMemory1Row, kMemory1Field, kFieldWidth), FieldOf("0"));
  line_.pull();
  driver_.clickCell(kMemory1Row, kMemory1Button);
  const std::vector<std::string> boxes = session_.runClosingBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(Words(boxes[0]).find(unavailable()), std::string::npos) << boxes[0];
  EXPECT_EQ(driver_.text(kMemory1Row, kMemory1Field, kFieldWidth), FieldOf("0"));

  line_.plugIn();
  driver_.clickCell(kMemory1Row, kMemory1Button);
  driver_.run();
  EXPECT_EQ(line_.read(6), SetFrequency(0x00, 0x00, 0x05, 0x00));
  EXPECT_EQ(driver_.text(kMemory1Row, kMemory1Field, kFieldWidth), FieldOf(".5"));
}

// The sweep's first block fails: the main window comes back with the box,
// and its own block on the way back is a command like any other: with the
// line still gone, one more box; with it back meanwhile, the block.
TEST_F(LineLost, TheBandScanStopsAndTheMainWindowsReturnIsACommandLikeAnyOther) {
  line_.pull();
  driver_.click(session_.form(), ft757_form::Command6);
  driver_.type("7\r7.3\r.1\r");
  const std::vector<std::string> boxes = session_.runClosingBoxes(2);
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) {
    EXPECT_NE(Words(box).find(unavailable()), std::string::npos) << box;
    EXPECT_NE(box.find(DisplayOf("14.25")), std::string::npos) << box;
  }
  EXPECT_EQ(session_.display(), DisplayOf("14.25"));

  driver_.click(session_.form(), ft757_form::Command6);
  driver_.type("7\r7.3\r.1\r");
  driver_.terminal().whenWaiting([this] {
    line_.plugIn();
    driver_.key("\r");
  });
  driver_.run();
  EXPECT_EQ(line_.read(6), SetFrequency(0x00, 0x50, 0x42, 0x01));  // back to 14.25
  EXPECT_TRUE(line_.read(1, std::chrono::milliseconds(100)).empty());
}

// "RETURN TO DOS" and "EXIT" with the line gone end the program as a failure
// does, and the shell's terminal is told that the dial may still be locked.
TEST_F(LineLost, TheExitsToggleEndsTheProgramWith255AndSaysTheDialMayBeLocked) {
  line_.pull();
  driver_.click(session_.form(), ft757_form::Command2);
  testing::internal::CaptureStderr();
  const std::optional<int> code = driver_.run();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 255);
  EXPECT_NE(told.find("ft757: " + unavailable() + "\n"), std::string::npos) << told;
  EXPECT_NE(told.find("\nft757: the radio's dial may still be locked"), std::string::npos) << told;
}

TEST(LineLostAtStartUp, StillEndsTheProgramWith255) {
  harness::PullablePty line;
  line.pull();
  Session session(line.devicePath());
  EXPECT_EQ(session.driver().start(), 255);
}

// COM2 a plain file that takes the first bytes of a block and then fails
// (its size limit, as a full disk), then pointed at a pty: the box says the
// radio may have taken part of a command, the window keeps its frequency,
// and the next block reaches the radio no sooner than 100 ms after the
// failure, measured from before the press that failed.
TEST(LineFailsMidBlock, TheBoxSaysSoAndTheNextBlockWaitsForTheRadio) {
  harness::TempDir dir("line-mid-block");
  const std::filesystem::path file = dir / "log", com2 = dir / "com2", fresh = dir / "com2.new";
  std::ofstream(file, std::ios::binary) << "";
  std::filesystem::create_symlink(file, com2);
  Session session(com2.string());
  ASSERT_EQ(session.driver().start(), std::nullopt);
  ASSERT_EQ(FileBytes(file).size(), 12u);

  const auto before = std::chrono::steady_clock::now();
  std::vector<std::string> boxes;
  {
    testing_support::FileSizeLimit limit(12 + 3);
    session.driver().click(session.form(), ft757_form::Command20);  // UP 1 MHz
    boxes = session.runClosingBoxes(1);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(Words(boxes[0]).find("Device I/O error (COM2 is " + com2.string() +
                                 "); the radio may have taken part of a command"),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(FileBytes(file).substr(12), std::string("\x00\x50\x52", 3));
  EXPECT_EQ(session.display(), DisplayOf("14.25"));

  harness::PtyLine line;
  std::filesystem::create_symlink(line.slavePath(), fresh);
  std::filesystem::rename(fresh, com2);
  session.driver().click(session.form(), ft757_form::Command20);
  session.driver().run();
  EXPECT_EQ(line.read(6), SetFrequency(0x00, 0x50, 0x52, 0x01));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_EQ(session.display(), DisplayOf("15.25"));
}

}  // namespace
