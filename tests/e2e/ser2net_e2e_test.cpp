// SPDX-License-Identifier: GPL-3.0-or-later
// The radio in another room: ft757 in a real terminal with COM2 on a real
// ser2net (its own configuration, a free loopback port), whose serial device
// is the stand-in radio's pseudo-terminal. The radio's record is checked
// block by block.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/captions_on_screen.h"
#include "e2e/ser2net_process.h"
#include "harness/loopback.h"
#include "harness/temp_dir.h"
#include "support/glyphs.h"

#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

using harness::FreePort;

namespace fs = std::filesystem;
using testing_support::Accepter;
using testing_support::Com2;
using testing_support::Press;
using testing_support::ProgramInTmux;
using testing_support::Ser2net;
using testing_support::StandInRadio;
using testing_support::TmuxSession;
using Clock = std::chrono::steady_clock;

// The set-frequency block for `mhz` + 0.25 MHz (5..29): tens and units of
// kHz "50", units of MHz and hundreds of kHz "m2", tens of MHz "0t".
std::string QuarterBlock(int mhz, const char* opcode = "0A") {
  char text[32];
  std::snprintf(text, sizeof text, "00 50 %d2 0%d %s 0D", mhz % 10, mhz / 10, opcode);
  return text;
}

// Every block came whole, understood, at 4800 8N1, and in this order.
void ExpectBlocks(const StandInRadio& radio, const std::vector<std::string>& expected) {
  const std::vector<testing_support::Json> blocks = radio.records("block");
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE("block " + std::to_string(i + 1) + ": " + blocks[i].dump());
    EXPECT_EQ(blocks[i]["bytes"], expected[i]);
    EXPECT_EQ(blocks[i]["line"], std::string("4800 8N1"));
    EXPECT_EQ(blocks[i]["fault"], nullptr);
  }
}

class Ser2netTest : public ::testing::Test {
 protected:
  void SetUp() override {
    radio_ = std::make_unique<StandInRadio>(dir_.path());
    ASSERT_TRUE(radio_->waitForLink());
  }
  void TearDown() override {
    ser2net_.reset();
    radio_.reset();
  }
  void startSer2net(Accepter accepter) {
    ser2net_ = std::make_unique<Ser2net>(dir_.path(), radio_->link(), accepter);
    ASSERT_TRUE(ser2net_->waitListening())
        << "ser2net did not listen; see its log in " << dir_.str();
  }
  // The program on ser2net's port, in front of the radio.
  std::unique_ptr<ProgramInTmux> program(const std::string& endpoint) {
    return std::make_unique<ProgramInTmux>(Com2(endpoint, *radio_),
                                           testing_support::ProgramOptions{.cwd = dir_.path()});
  }

  harness::TempDir dir_{"ser2net"};
  std::unique_ptr<StandInRadio> radio_;
  std::unique_ptr<Ser2net> ser2net_;
};

class Ser2netLine : public Ser2netTest, public ::testing::WithParamInterface<Accepter> {};

TEST_P(Ser2netLine, StartUpStepsAndAToggleArriveByteExactAndInOrder) {
  startSer2net(GetParam());
  const bool telnet = GetParam() == Accepter::Rfc2217At9600;
  auto program = this->program(ser2net_->endpoint(telnet ? "rfc2217" : "tcp"));
  ASSERT_TRUE(program->started());
  TmuxSession& tmux = program->tmux();

  Press(tmux, "UP 1 MHz", 10);
  Press(tmux, "DOWN 1 MHz", 10);
  Press(tmux, "SPLIT ON/OFF");
  ASSERT_TRUE(radio_->waitForBlocks(23)) << radio_->records("block").size() << " blocks";
  ASSERT_EQ(program->quit(), 0);
  ASSERT_EQ(radio_->stop(), 0);

  std::vector<std::string> expected = {QuarterBlock(14), QuarterBlock(14, "04")};
  for (int mhz = 15; mhz <= 24; ++mhz) expected.push_back(QuarterBlock(mhz));
  for (int mhz = 23; mhz >= 14; --mhz) expected.push_back(QuarterBlock(mhz));
  expected.push_back(QuarterBlock(14, "01"));
  expected.push_back(QuarterBlock(14, "04"));
  ExpectBlocks(*radio_, expected);
  const std::vector<testing_support::Json> exits = radio_->records("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0]["state"]["split"], true);
  EXPECT_EQ(exits[0]["faults"], 0);
}

TEST_P(Ser2netLine, Ser2netStoppedAndStartedBetweenTwoPressesLosesNoBlock) {
  startSer2net(GetParam());
  auto program =
      this->program(ser2net_->endpoint(GetParam() == Accepter::Rfc2217At9600 ? "rfc2217" : "tcp"));
  ASSERT_TRUE(program->started());
  TmuxSession& tmux = program->tmux();
  Press(tmux, "UP 1 MHz");
  // The display changes once the command is over, wire time included, so
  // ser2net goes away between two commands, not during one.
  ASSERT_TRUE(tmux.waitForText("Frequency is  15.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(3));

  ser2net_->stop();
  ser2net_->start();
  ASSERT_TRUE(ser2net_->waitListening());
  Press(tmux, "UP 1 MHz");
  ASSERT_TRUE(tmux.waitForText("Frequency is  16.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(4)) << testing_support::joinRows(tmux.screen());
  ASSERT_EQ(program->quit(), 0);
  ASSERT_EQ(radio_->stop(), 0);

  ExpectBlocks(*radio_, {QuarterBlock(14), QuarterBlock(14, "04"), QuarterBlock(15),
                         QuarterBlock(16), QuarterBlock(16, "04")});
}

INSTANTIATE_TEST_SUITE_P(Accepters, Ser2netLine,
                         ::testing::Values(Accepter::Rfc2217At9600, Accepter::TcpAt4800));

TEST_F(Ser2netTest, ASecondProgramOnAPortInUseEndsWithSer2netsWords) {
  startSer2net(Accepter::Rfc2217At9600);
  auto first = program(ser2net_->endpoint("rfc2217"));
  ASSERT_TRUE(first->started());

  auto second = program(ser2net_->endpoint("rfc2217"));
  ASSERT_EQ(second->waitExit(), 255) << testing_support::joinRows(second->tmux().screen());
  EXPECT_TRUE(second->tmux().waitForText("Device unavailable: Port already in use"))
      << testing_support::joinRows(second->tmux().screen());
  EXPECT_TRUE(second->leftTheTerminalAsItWas());

  // The first goes on undisturbed, and nothing of the second reached the radio.
  Press(first->tmux(), "UP 1 MHz");
  ASSERT_TRUE(first->tmux().waitForText("Frequency is  15.25  MHz"));
  ASSERT_EQ(first->quit(), 0);
  ASSERT_EQ(radio_->stop(), 0);
  ExpectBlocks(*radio_, {QuarterBlock(14), QuarterBlock(14, "04"), QuarterBlock(15),
                         QuarterBlock(15, "04")});
}

// Never there, ser2net ends the start with 255. Gone after the start, it
// fails the next press, which shows its message and is given up; the exit's
// toggle, which cannot go either, ends the program with 255 and says the
// dial may still be locked. Each time the terminal is restored.
TEST_F(Ser2netTest, Ser2netGoneForGoodEndsTheStartOrTheExitWith255AndTheTerminalRestored) {
  // Never there: the first command finds no one to connect to.
  {
    ProgramInTmux never(Com2::Named("rfc2217:127.0.0.1:" + std::to_string(FreePort())),
                        {.cwd = dir_.path()});
    ASSERT_EQ(never.waitExit(), 255) << testing_support::joinRows(never.tmux().screen());
    EXPECT_TRUE(never.tmux().waitForText("Device unavailable"));
    EXPECT_TRUE(never.leftTheTerminalAsItWas());
  }
  // Gone after the start: the next press cannot connect again.
  startSer2net(Accepter::Rfc2217At9600);
  const std::string com2 = ser2net_->endpoint("rfc2217");
  auto program = this->program(com2);
  ASSERT_TRUE(program->started());
  TmuxSession& tmux = program->tmux();
  ser2net_->stop();
  Press(tmux, "UP 1 MHz");
  ASSERT_TRUE(tmux.waitForText("Device I/O error (COM2 is " + com2 + ")"))
      << testing_support::joinRows(tmux.screen());
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return testing_support::joinRows(rows).find("(COM2 is") == std::string::npos;
  })) << testing_support::joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("Frequency is  14.25  MHz"));
  ASSERT_EQ(program->quit(), 255) << testing_support::joinRows(tmux.screen());
  EXPECT_TRUE(tmux.waitForText("ft757: Device unavailable (COM2 is " + com2 + ")"));
  EXPECT_TRUE(tmux.waitForText("ft757: the radio's dial may still be locked"));
  EXPECT_TRUE(program->leftTheTerminalAsItWas());
}

}  // namespace
