// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's line lost after start-up and back, under the whole program in
// a real terminal, with the stand-in radio at the far end: on a pty behind a
// link (the radio stopped, and another started behind the same link, as a
// USB adapter goes and comes back under /dev/serial/by-id), and on ser2net's
// rfc2217 and raw tcp accepters (ser2net stopped, and started again). While
// the line is down, every command in the main window, the memory window, the
// direct entry and the band scan shows its message in a box and is given up,
// and a station program's set is an I/O error with nothing shown; once the
// line is back, each goes out from what the window had before.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/captions_on_screen.h"
#include "e2e/hamlib_rigctl.h"
#include "e2e/rigctld_client.h"
#include "e2e/ser2net_process.h"
#include "harness/loopback.h"
#include "harness/temp_dir.h"
#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joinRows;
using testing_support::Press;
using testing_support::ProgramInTmux;
using testing_support::StandInRadio;
using testing_support::TmuxSession;

enum class Line { PtyBehindLink, Rfc2217, Tcp };

void PrintTo(Line line, std::ostream* os) {
  *os << (line == Line::PtyBehindLink ? "pty" : line == Line::Rfc2217 ? "rfc2217" : "tcp");
}

// Blocks as the stand-in radio records them.
constexpr const char* k1425 = "00 50 42 01 0A 0D";
constexpr const char* k1425Toggle = "00 50 42 01 04 0D";
constexpr const char* k1525 = "00 50 52 01 0A 0D";
constexpr const char* k05 = "00 00 05 00 0A 0D";
constexpr const char* k705 = "00 50 70 00 0A 0D";
constexpr const char* k705Toggle = "00 50 70 00 04 0D";
// The sweep from 7 to 7.3 in steps of 0.1.
const std::vector<std::string> kSweep = {"00 00 70 00 0A 0D", "00 00 71 00 0A 0D",
                                         "00 00 72 00 0A 0D", "00 00 73 00 0A 0D"};

class LostLine : public testing::TestWithParam<Line> {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "first");
    radio_ = std::make_unique<StandInRadio>(dir_ / "first", link());
    ASSERT_TRUE(radio_->waitForLink());
    if (GetParam() == Line::PtyBehindLink) {
      com2_ = link().string();
      return;
    }
    const bool telnet = GetParam() == Line::Rfc2217;
    ser2net_ = std::make_unique<testing_support::Ser2net>(
        dir_.path(), link(),
        telnet ? testing_support::Accepter::Rfc2217At9600 : testing_support::Accepter::TcpAt4800);
    ASSERT_TRUE(ser2net_->waitListening()) << "ser2net did not listen; see " << dir_.str();
    com2_ = ser2net_->endpoint(telnet ? "rfc2217" : "tcp");
  }

  void start(const std::string& arguments = "") {
    program_ = std::make_unique<ProgramInTmux>(
        testing_support::Com2(com2_, *radio_),
        testing_support::ProgramOptions{.arguments = arguments, .cwd = dir_.path()});
    ASSERT_TRUE(program_->started());
  }
  TmuxSession& tmux() { return program_->tmux(); }

  fs::path link() const { return dir_ / "com2"; }

  void lose() {
    if (ser2net_) {
      ser2net_->stop();
    } else {
      ASSERT_EQ(radio_->stop(), 0);
    }
  }
  void bringBack() {
    if (ser2net_) {
      ser2net_->start();
      ASSERT_TRUE(ser2net_->waitListening());
      return;
    }
    fs::create_directory(dir_ / "second");
    back_ = std::make_unique<StandInRadio>(dir_ / "second", link());
    ASSERT_TRUE(back_->waitForLink());
  }
  // The radio that hears what goes out once the line is back.
  StandInRadio& radioAfter() { return back_ ? *back_ : *radio_; }

  // A box says that the line failed, with what COM2 names; Enter closes it.
  void closeTheBox() {
    ASSERT_TRUE(tmux().waitForText("(COM2 is " + com2_ + ")")) << joinRows(tmux().screen());
    tmux().sendKeys({"Enter"});
  }
  // No box is left, and the screen shows `text`.
  void expectNoBoxAnd(const std::string& text) {
    ASSERT_TRUE(tmux().waitFor([](const std::vector<std::string>& rows) {
      return joinRows(rows).find("(COM2 is") == std::string::npos;
    })) << joinRows(tmux().screen());
    EXPECT_TRUE(tmux().waitForText(text)) << joinRows(tmux().screen());
  }
  static std::string Display(const std::string& number) {
    return "Frequency is  " + number + "  MHz";
  }

  void expectOnScreen(const std::string& text) {
    ASSERT_TRUE(tmux().waitForText(text)) << joinRows(tmux().screen());
  }
  void openTheMemoryWindow() {
    Press(tmux(), "Memory Window");
    expectOnScreen("Return to main window");
  }
  // Back from the memory window to the main window, which shows `frequency`.
  void returnToTheMainWindow(const std::string& frequency) {
    Press(tmux(), "Return to main window");
    expectOnScreen(Display(frequency));
  }
  // A frequency typed into the direct entry's box.
  void enterDirectly(const std::string& frequency) {
    tmux().sendKeys({"C-d"});
    expectOnScreen(" QSY FREQUENCY ");
    tmux().sendText(frequency);
    tmux().sendKeys({"Enter"});
  }
  void answerTheScan() {
    for (const auto& [prompt, answer] :
         {std::pair{"LOWER Frequency", "7"}, std::pair{"UPPER Frequency", "7.3"},
          std::pair{"STEP Spaceing", ".1"}}) {
      ASSERT_TRUE(tmux().waitForText(prompt)) << joinRows(tmux().screen());
      tmux().sendText(answer);
      tmux().sendKeys({"Enter"});
    }
  }

  harness::TempDir dir_{"line-lost"};
  std::unique_ptr<StandInRadio> radio_, back_;
  std::unique_ptr<testing_support::Ser2net> ser2net_;
  std::string com2_;
  std::unique_ptr<ProgramInTmux> program_;
};

TEST_P(LostLine, EveryPlaceShowsTheFailureAndGoesOnFromBeforeOnceTheLineIsBack) {
  start();
  lose();

  // The main window: a step.
  Press(tmux(), "UP 1 MHz");
  closeTheBox();
  expectNoBoxAnd(Display("14.25"));
  // The memory window: memory 1 holds 0, which the recall's clamp would
  // have made 0.5.
  openTheMemoryWindow();
  Press(tmux(), "Memory 1");
  closeTheBox();
  expectNoBoxAnd("Memory 1");
  EXPECT_EQ(joinRows(tmux().screen()).find(" .5 "), std::string::npos) << joinRows(tmux().screen());
  returnToTheMainWindow("14.25");
  // The direct entry.
  enterDirectly("7.05");
  closeTheBox();
  expectNoBoxAnd(Display("14.25"));
  // The band scan: its sweep, then the main window's own block on the way back.
  Press(tmux(), "Band Scan Window");
  answerTheScan();
  closeTheBox();
  closeTheBox();
  expectNoBoxAnd(Display("14.25"));

  bringBack();
  Press(tmux(), "UP 1 MHz");
  expectOnScreen(Display("15.25"));
  openTheMemoryWindow();
  Press(tmux(), "Memory 1");
  expectOnScreen(" .5 ");
  returnToTheMainWindow("15.25");
  enterDirectly("7.05");
  expectOnScreen(Display("7.05"));
  const std::size_t beforeTheScan = radioAfter().records("block").size();
  Press(tmux(), "Band Scan Window");
  answerTheScan();
  ASSERT_TRUE(radioAfter().waitForBlocks(beforeTheScan + 4));
  // The space bar pauses the sweep, and "S" in the pause leaves it. (The
  // pause may come at the first frequency of a sweep, on a cleared screen:
  // there is nothing to wait for in between.)
  tmux().sendKeys({"Space", "S"});
  expectOnScreen(Display("7.05"));
  ASSERT_EQ(program_->quit(), 0);
  ASSERT_EQ(radioAfter().stop(), 0);

  // Nothing reached the radio while the line was down, and every block after
  // came whole at 4800 8N1: the step from 14.25, the memory, the entry, the
  // sweep, the return and the exit's toggle.
  std::vector<std::string> blocks;
  for (StandInRadio* radio : {radio_.get(), back_.get()}) {
    if (!radio) continue;
    for (const testing_support::Json& block : radio->records("block")) {
      SCOPED_TRACE(block.dump());
      EXPECT_EQ(block["line"], std::string("4800 8N1"));
      EXPECT_EQ(block["fault"], nullptr);
      blocks.push_back(block["bytes"].get<std::string>());
    }
  }
  ASSERT_GE(blocks.size(), 2u + 3u + 4u + 2u) << testing::PrintToString(blocks);
  const std::vector<std::string> head(blocks.begin(), blocks.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{k1425, k1425Toggle, k1525, k05, k705}));
  const std::vector<std::string> sweep(blocks.begin() + 5, blocks.end() - 2);
  for (std::size_t i = 0; i < sweep.size(); ++i)
    EXPECT_EQ(sweep[i], kSweep[i % kSweep.size()]) << "sweep block " << i;
  const std::vector<std::string> tail(blocks.end() - 2, blocks.end());
  EXPECT_EQ(tail, (std::vector<std::string>{k705, k705Toggle}));
}

// fldigi and WSJT-X set the frequency many times a second: while the line is
// down each set is an I/O error, the screen shows nothing of it, and the
// frequency read back is the last one sent; once the line is back, sets go
// out again.
TEST_P(LostLine, AStationProgramsSetsAreIoErrorsWhileTheLineIsDownAndGoOutAfter) {
  const int port = harness::FreePort();
  start("--rigctld 127.0.0.1:" + std::to_string(port));
  lose();
  {
    testing_support::Client client(port);
    ASSERT_TRUE(client.send("F 7050000\n+F 7050000\nf\n"));
    EXPECT_EQ(client.receiveUntil("14250000\n"), "RPRT -6\nset_freq: 7050000\nRPRT -6\n14250000\n");
  }
  // Hamlib's own client takes it as its I/O error (and opens the rig anew,
  // which the daemon serves as ever).
  const std::string told = testing_support::Rigctl(port, "-vvv F 7050000");
  EXPECT_NE(told.find("i/o error"), std::string::npos) << told;
  EXPECT_EQ(testing_support::Rigctl(port, "f"), "14250000\n");
  EXPECT_EQ(joinRows(tmux().screen()).find("(COM2 is"), std::string::npos)
      << joinRows(tmux().screen());
  EXPECT_TRUE(tmux().waitForText(Display("14.25"))) << joinRows(tmux().screen());

  bringBack();
  EXPECT_EQ(testing_support::Rigctl(port, "F 7050000"), "");
  EXPECT_TRUE(tmux().waitForText(Display("7.05"))) << joinRows(tmux().screen());
  EXPECT_EQ(testing_support::Rigctl(port, "f"), "7050000\n");
  ASSERT_EQ(program_->quit(), 0);
  ASSERT_EQ(radioAfter().stop(), 0);
  std::vector<std::string> after;
  for (const testing_support::Json& block : radioAfter().records("block"))
    after.push_back(block["bytes"].get<std::string>());
  ASSERT_GE(after.size(), 2u);
  const std::vector<std::string> tail(after.end() - 2, after.end());
  EXPECT_EQ(tail, (std::vector<std::string>{k705, k705Toggle}));
}

INSTANTIATE_TEST_SUITE_P(Lines, LostLine,
                         testing::Values(Line::PtyBehindLink, Line::Rfc2217, Line::Tcp),
                         [](const testing::TestParamInfo<Line>& info) {
                           return std::string(info.param == Line::PtyBehindLink ? "Pty"
                                              : info.param == Line::Rfc2217     ? "Rfc2217"
                                                                                : "Tcp");
                         });

}  // namespace
