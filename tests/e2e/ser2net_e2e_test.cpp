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

#include "glyphs.h"
#include "loopback.h"
#include "process.h"
#include "process_watch.h"
#include "stand_in_radio.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace {

using harness::FreePort;
using harness::Listening;

namespace fs = std::filesystem;
using testing_support::StandInRadio;
using testing_support::TmuxSession;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);

bool WaitUntil(const std::function<bool()>& done) {
  return testing_support::WaitUntil(done, kPatience);
}

enum class Accepter { Rfc2217At9600, TcpAt4800 };

void PrintTo(Accepter a, std::ostream* os) {
  *os << (a == Accepter::Rfc2217At9600 ? "rfc2217" : "tcp");
}

// ser2net in the foreground with a configuration of its own: one accepter
// on a loopback port, its connector the radio's line. On the telnet accepter
// the device is opened at 9600 bit/s, so only the program's own RFC 2217
// requests can bring it to 4800.
class Ser2net {
 public:
  Ser2net(const fs::path& dir, const fs::path& device, Accepter accepter)
      : dir_(dir), config_(dir / "ser2net.yaml"), port_(FreePort()) {
    std::ofstream(config_) << "%YAML 1.1\n---\n"
                           << "connection: &radio\n"
                           << "  accepter: "
                           << (accepter == Accepter::Rfc2217At9600 ? "telnet(rfc2217),tcp" : "tcp")
                           << ",127.0.0.1," << port_ << "\n"
                           << "  connector: serialdev," << device.string() << ","
                           << (accepter == Accepter::Rfc2217At9600 ? "9600n81" : "4800n81")
                           << ",local\n";
    start();
  }
  ~Ser2net() { stop(); }
  // The same configuration, so the same port, again; each start's output in
  // a log of its own.
  void start() {
    const std::string log = "ser2net-" + std::to_string(++starts_);
    // -u: no UUCP lock files, which tests running side by side would share.
    process_ = std::make_unique<harness::Process>(
        harness::ProcessOptions{.argv = {"ser2net", "-n", "-d", "-u", "-c", config_.string()},
                                .stdoutPath = dir_ / (log + ".log"),
                                .stderrPath = dir_ / (log + ".err")});
  }
  bool waitListening() const {
    return WaitUntil([&] { return Listening(port_); });
  }
  void stop() {
    if (process_) process_->kill(SIGTERM);
    process_.reset();
  }

  std::string endpoint(const char* protocol) const {
    return std::string(protocol) + ":127.0.0.1:" + std::to_string(port_);
  }

 private:
  fs::path dir_, config_;
  int port_;
  int starts_ = 0;
  std::unique_ptr<harness::Process> process_;
};

// The set-frequency block for `mhz` + 0.25 MHz (5..29): tens and units of
// kHz "50", units of MHz and hundreds of kHz "m2", tens of MHz "0t".
std::string QuarterBlock(int mhz, const char* opcode = "0A") {
  char text[32];
  std::snprintf(text, sizeof text, "00 50 %d2 0%d %s 0D", mhz % 10, mhz / 10, opcode);
  return text;
}

// Where a caption stands on the screen, as (row, column) of its first cell.
std::pair<int, int> Find(TmuxSession& tmux, const std::string& caption) {
  const std::vector<std::string> rows = tmux.cells();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::size_t c = rows[r].find(caption);
    if (c != std::string::npos) return {r, static_cast<int>(c)};
  }
  ADD_FAILURE() << "no \"" << caption << "\" on\n" << testing_support::joinRows(rows);
  return {0, 0};
}

void Press(TmuxSession& tmux, const std::string& caption, int times = 1) {
  const auto [row, col] = Find(tmux, caption);
  for (int i = 0; i < times; ++i) tmux.click(row, col + 1);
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

TEST_F(Ser2netTest, Ser2netGoneForGoodEndsTheProgramWith255AndTheTerminalRestored) {
  // Never there: the first command finds no one to connect to.
  {
    auto tmux = programThenShell("rfc2217:127.0.0.1:" + std::to_string(FreePort()));
    ASSERT_TRUE(tmux->waitForText("exit=255")) << testing_support::joinRows(tmux->screen());
    EXPECT_TRUE(tmux->waitForText("Device unavailable"));
    EXPECT_TRUE(tmux->waitForText("icanon"));
  }
  // Gone after the start: the next press cannot connect again.
  startSer2net(Accepter::Rfc2217At9600);
  auto tmux = programThenShell(ser2net_->endpoint("rfc2217"));
  ASSERT_TRUE(tmux->waitForText("Frequency is  14.25  MHz"));
  ser2net_->stop();
  Press(*tmux, "UP 1 MHz");
  ASSERT_TRUE(tmux->waitForText("exit=255")) << testing_support::joinRows(tmux->screen());
  EXPECT_TRUE(tmux->waitForText("Device I/O error"));
  EXPECT_TRUE(tmux->waitForText("icanon"));
}

}  // namespace
