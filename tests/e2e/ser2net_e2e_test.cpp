// SPDX-License-Identifier: GPL-3.0-or-later
// The radio in another room: ft757 in a real terminal with COM2 on a real
// ser2net (its own configuration, a free loopback port), whose serial device
// is the stand-in radio's pseudo-terminal. The radio's record is checked
// block by block.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/captions_on_screen.h"
#include "e2e/ser2net_process.h"
#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/temp_dir.h"
#include "support/glyphs.h"

#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

using harness::FreePort;

namespace fs = std::filesystem;
using testing_support::Accepter;
using testing_support::Press;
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
  std::unique_ptr<TmuxSession> program(const std::string& com2) {
    return std::make_unique<TmuxSession>(
        FT757_BINARY, std::map<std::string, std::string>{{"COM2", com2}}, dir_.str());
  }
  // The program in a shell that then shows its exit status and whether the
  // terminal is back in its own modes.
  std::unique_ptr<TmuxSession> programThenShell(const std::string& com2) {
    return std::make_unique<TmuxSession>(
        std::string("sh -c '") + FT757_BINARY +
            "; echo \"exit=$?\"; stty -a | tr \" \" \"\\n\" | grep -x -e icanon -e echo;"
            " exec sleep 600'",
        std::map<std::string, std::string>{{"COM2", com2}}, dir_.str());
  }

  harness::TempDir dir_{"ser2net"};
  std::unique_ptr<StandInRadio> radio_;
  std::unique_ptr<Ser2net> ser2net_;
};

class Ser2netLine : public Ser2netTest, public ::testing::WithParamInterface<Accepter> {};

TEST_P(Ser2netLine, StartUpStepsAndAToggleArriveByteExactAndInOrder) {
  startSer2net(GetParam());
  const bool telnet = GetParam() == Accepter::Rfc2217At9600;
  auto tmux = program(ser2net_->endpoint(telnet ? "rfc2217" : "tcp"));
  ASSERT_TRUE(tmux->waitForText("Frequency is  14.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(2));

  Press(*tmux, "UP 1 MHz", 10);
  Press(*tmux, "DOWN 1 MHz", 10);
  Press(*tmux, "SPLIT ON/OFF");
  ASSERT_TRUE(radio_->waitForBlocks(23)) << radio_->records("block").size() << " blocks";
  tmux->sendKeys({"C-q"});
  ASSERT_EQ(tmux->waitExit(), 0);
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
  auto tmux =
      program(ser2net_->endpoint(GetParam() == Accepter::Rfc2217At9600 ? "rfc2217" : "tcp"));
  ASSERT_TRUE(tmux->waitForText("Frequency is  14.25  MHz"));
  Press(*tmux, "UP 1 MHz");
  // The display changes once the command is over, wire time included, so
  // ser2net goes away between two commands, not during one.
  ASSERT_TRUE(tmux->waitForText("Frequency is  15.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(3));

  ser2net_->stop();
  ser2net_->start();
  ASSERT_TRUE(ser2net_->waitListening());
  Press(*tmux, "UP 1 MHz");
  ASSERT_TRUE(tmux->waitForText("Frequency is  16.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(4)) << testing_support::joinRows(tmux->screen());
  tmux->sendKeys({"C-q"});
  ASSERT_EQ(tmux->waitExit(), 0);
  ASSERT_EQ(radio_->stop(), 0);

  ExpectBlocks(*radio_, {QuarterBlock(14), QuarterBlock(14, "04"), QuarterBlock(15),
                         QuarterBlock(16), QuarterBlock(16, "04")});
}

INSTANTIATE_TEST_SUITE_P(Accepters, Ser2netLine,
                         ::testing::Values(Accepter::Rfc2217At9600, Accepter::TcpAt4800));

TEST_F(Ser2netTest, ASecondProgramOnAPortInUseEndsWithSer2netsWords) {
  startSer2net(Accepter::Rfc2217At9600);
  auto first = program(ser2net_->endpoint("rfc2217"));
  ASSERT_TRUE(first->waitForText("Frequency is  14.25  MHz"));
  ASSERT_TRUE(radio_->waitForBlocks(2));

  auto second = programThenShell(ser2net_->endpoint("rfc2217"));
  ASSERT_TRUE(second->waitForText("exit=255")) << testing_support::joinRows(second->screen());
  EXPECT_TRUE(second->waitForText("Device unavailable: Port already in use"))
      << testing_support::joinRows(second->screen());
  EXPECT_TRUE(second->waitForText("icanon"));

  // The first goes on undisturbed, and nothing of the second reached the radio.
  Press(*first, "UP 1 MHz");
  ASSERT_TRUE(first->waitForText("Frequency is  15.25  MHz"));
  first->sendKeys({"C-q"});
  ASSERT_EQ(first->waitExit(), 0);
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
    auto tmux = programThenShell("rfc2217:127.0.0.1:" + std::to_string(FreePort()));
    ASSERT_TRUE(tmux->waitForText("exit=255")) << testing_support::joinRows(tmux->screen());
    EXPECT_TRUE(tmux->waitForText("Device unavailable"));
    EXPECT_TRUE(tmux->waitForText("icanon"));
  }
  // Gone after the start: the next press cannot connect again.
  startSer2net(Accepter::Rfc2217At9600);
  const std::string com2 = ser2net_->endpoint("rfc2217");
  auto tmux = programThenShell(com2);
  ASSERT_TRUE(tmux->waitForText("Frequency is  14.25  MHz"));
  ser2net_->stop();
  Press(*tmux, "UP 1 MHz");
  ASSERT_TRUE(tmux->waitForText("Device I/O error (COM2 is " + com2 + ")"))
      << testing_support::joinRows(tmux->screen());
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitFor([](const std::vector<std::string>& rows) {
    return testing_support::joinRows(rows).find("(COM2 is") == std::string::npos;
  })) << testing_support::joinRows(tmux->screen());
  EXPECT_TRUE(tmux->waitForText("Frequency is  14.25  MHz"));
  tmux->sendKeys({"C-q"});
  ASSERT_TRUE(tmux->waitForText("exit=255")) << testing_support::joinRows(tmux->screen());
  EXPECT_TRUE(tmux->waitForText("ft757: Device unavailable (COM2 is " + com2 + ")"));
  EXPECT_TRUE(tmux->waitForText("ft757: the radio's dial may still be locked"));
  EXPECT_TRUE(tmux->waitForText("icanon"));
}

}  // namespace
