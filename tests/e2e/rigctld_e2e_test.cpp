// SPDX-License-Identifier: GPL-3.0-or-later
// Station software against the program: Hamlib's own NET rigctl client
// (rigctl -m 2) talks to ft757 --rigctld in a real terminal, COM2 on a pty.
// The client exits 0 even when a command fails, so its words are read.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hamlib_rigctl.h"
#include "e2e/rigctld_client.h"
#include "support/frequency_display.h"
#include "support/hex_text.h"
#include "support/program_in_tmux.h"
#include "support/rigctld_fixture.h"
#include "support/set_frequency_block.h"

namespace {

using harness::FreePort;

using harness::PtyLine;
using testing_support::BlockHz;
using testing_support::ProgramInTmux;
using testing_support::ProgramOptions;
using testing_support::SetBlock;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

class RigctldInTerminal : public testing_support::RigctldFixture {
 protected:
  RigctldInTerminal() : RigctldFixture("e2e-rigctld") {}
  RigctldInTerminal(const std::string& label, const std::string& options)
      : RigctldFixture(label, options) {}

  // What the real client prints (standard output and error) for these commands.
  std::string rigctl(const std::string& commands) {
    return testing_support::Rigctl(port_, commands);
  }
  // Nothing on the line for a while; what came instead, when something did.
  ::testing::AssertionResult lineQuiet() {
    const auto heard = line_.readAll(std::chrono::milliseconds(300));
    if (heard.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the line carried " << testing_support::HexText(heard);
  }
};

TEST_F(RigctldInTerminal, SetsAndReadsTheFrequencyAndTheScreenFollows) {
  rigctl("F 14074000");
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x74, 0x40, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "14.074"));
  EXPECT_EQ(rigctl("f"), "14074000\n");

  tmux().click(6, 45);  // UP 10 Hz
  EXPECT_EQ(line_.read(6), (Bytes{0x01, 0x74, 0x40, 0x01, 0x0A, 0x0D}));
  EXPECT_EQ(rigctl("f"), "14074010\n");
}

// Hz are rounded to the nearest 10 Hz the same way on every band: the block,
// the frequency read back and the display all carry the rounded value.
TEST_F(RigctldInTerminal, HzAreRoundedToTheBlockTheSameOnEveryBand) {
  struct Case {
    const char* hz;
    Bytes block;
    const char* readBack;
    const char* shown;
  };
  const Case cases[] = {
      {"14250055", {0x06, 0x50, 0x42, 0x01, 0x0A, 0x0D}, "14250060\n", "14.25006"},
      {"14074055", {0x06, 0x74, 0x40, 0x01, 0x0A, 0x0D}, "14074060\n", "14.07406"},
      {"7074055", {0x06, 0x74, 0x70, 0x00, 0x0A, 0x0D}, "7074060\n", "7.07406"},
      {"14250051", {0x05, 0x50, 0x42, 0x01, 0x0A, 0x0D}, "14250050\n", "14.25005"},
      {"29999994", {0x99, 0x99, 0x99, 0x02, 0x0A, 0x0D}, "29999990\n", "29.99999"},
      {"499995", {0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}, "500000\n", ".5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rigctl(std::string("F ") + c.hz), "") << c.hz;
    EXPECT_EQ(line_.read(6), c.block) << c.hz;
    EXPECT_EQ(rigctl("f"), c.readBack) << c.hz;
    EXPECT_TRUE(testing_support::showsFrequency(tmux(), c.shown)) << c.hz;
  }
  EXPECT_NE(rigctl("F 29999995").find("Invalid parameter"), std::string::npos);
  EXPECT_NE(rigctl("F 499994.9").find("Invalid parameter"), std::string::npos);
  EXPECT_TRUE(lineQuiet());
  EXPECT_EQ(rigctl("f"), "500000\n");
}

TEST_F(RigctldInTerminal, RefusesWhatTheRadioCannotDo) {
  EXPECT_NE(rigctl("F 50000000").find("Invalid parameter"), std::string::npos);
  EXPECT_NE(rigctl("M USB 2400").find("Feature not available"), std::string::npos);
  EXPECT_NE(rigctl("T 1").find("Feature not available"), std::string::npos);
  EXPECT_TRUE(lineQuiet());
  EXPECT_EQ(rigctl("f"), "14250000\n");
}

// A screen in front of the main window (or none), how to open it, what shows
// once it is open, and how to go back.
struct Screen {
  const char* name;
  std::function<void(TmuxSession&)> open;
  const char* shows;
  std::function<void(TmuxSession&)> leave;
  long hz;            // set while it is in front
  const char* shown;  // the main window's display afterwards
};

// On every screen but the band scan a set goes out at once and becomes the
// main window's own frequency: shown when the window is in view again, and
// the one its buttons step from.
TEST_F(RigctldInTerminal, ASetTunesOnEveryScreenAndTheMainWindowTakesIt) {
  auto click = [](int row, int col) { return [=](TmuxSession& t) { t.click(row, col); }; };
  auto keys = [](std::vector<std::string> k) { return [=](TmuxSession& t) { t.sendKeys(k); }; };
  const Screen screens[] = {
      {"help panel", click(1, 21), "C.A.T.", click(21, 37), 7050000,
       "7.05"},  // About; "CLOSE HELP"
      {"memory window", click(20, 57), "Make New Memory File", click(3, 38), 14074000, "14.074"},
      {"signal meter", click(14, 50), "Press any key for main window!", keys({"x"}), 3573000,
       "3.573"},
      {"message box",
       [](TmuxSession& t) {
         t.click(20, 57);
         ASSERT_TRUE(t.waitForText("Make New Memory File"));
         t.click(3, 65);  // "Load File To Memories"
         ASSERT_TRUE(t.waitForText("FILE NAME TO OPEN?"));
         t.sendText("NOSUCH");
         t.sendKeys({"Enter"});
       },
       "File not found",
       [](TmuxSession& t) {
         t.sendKeys({"Enter"});  // the message's OK
         ASSERT_TRUE(t.waitFor([](const std::vector<std::string>& rows) {
           return testing_support::joinRows(rows).find("File not found") == std::string::npos;
         }));
         t.click(3, 38);  // "Return to main window"
       },
       21074000, "21.074"},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    s.open(tmux());
    ASSERT_TRUE(tmux().waitForText(s.shows)) << testing_support::joinRows(tmux().screen());
    const std::string set = std::to_string(s.hz);
    EXPECT_EQ(rigctl("F " + set), "");
    EXPECT_EQ(line_.read(6), SetBlock(s.hz));
    EXPECT_EQ(rigctl("f"), set + "\n");
    EXPECT_TRUE(tmux().waitForText(s.shows));  // the screen is still in front
    s.leave(tmux());
    EXPECT_TRUE(testing_support::showsFrequency(tmux(), s.shown))
        << testing_support::joinRows(tmux().screen());
    EXPECT_TRUE(lineQuiet()) << "leaving sent a block";
    tmux().click(6, 45);  // UP 10 Hz, from the frequency set
    EXPECT_EQ(line_.read(6), SetBlock(s.hz + 10));
  }
}

// An input box keeps what the user has typed while a set goes out; what the
// user then confirms goes out after it.
TEST_F(RigctldInTerminal, ASetUnderAnInputBoxKeepsTheTypingAndTheEntryFollows) {
  tmux().sendKeys({"C-d"});
  ASSERT_TRUE(tmux().waitForText(" QSY FREQUENCY "));
  tmux().sendText("3.7");
  ASSERT_TRUE(tmux().waitForText("3.7"));
  EXPECT_EQ(rigctl("F 7050000"), "");
  EXPECT_EQ(line_.read(6), SetBlock(7050000));
  EXPECT_EQ(rigctl("f"), "7050000\n");
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "7.05"))  // beside the box
      << testing_support::joinRows(tmux().screen());
  tmux().sendText("5");
  tmux().sendKeys({"Enter"});
  EXPECT_EQ(line_.read(6), SetBlock(3750000));
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "3.75"));
  EXPECT_EQ(rigctl("f"), "3750000\n");
}

TEST_F(RigctldInTerminal, JunkLongLinesAndQuickConnectsLeaveItWorking) {
  int junk = harness::ConnectLoopback(port_);
  ASSERT_GE(junk, 0);
  const std::string binary = std::string("\x01\x02\xff\xfe\x00zz\n", 8);
  ASSERT_EQ(::write(junk, binary.data(), binary.size()), ssize_t(binary.size()));
  char answer[64] = {};
  ASSERT_GT(::read(junk, answer, sizeof answer - 1), 0);
  EXPECT_STREQ(answer, "RPRT -1\n");
  ::close(junk);

  // 100 KiB without a line end: the connection is dropped, not the program.
  int flood = harness::ConnectLoopback(port_);
  ASSERT_GE(flood, 0);
  const std::string long_line(100 * 1024, 'f');
  (void)::send(flood, long_line.data(), long_line.size(), MSG_NOSIGNAL);
  char byte;
  EXPECT_LE(::read(flood, &byte, 1), 0);
  ::close(flood);

  for (int i = 0; i < 100; ++i) {
    int fd = harness::ConnectLoopback(port_);
    ASSERT_GE(fd, 0);
    if (i % 2) (void)::write(fd, "f", 1);  // dropped mid-line
    ::close(fd);
  }
  EXPECT_EQ(rigctl("f"), "14250000\n");
  tmux().click(6, 45);  // the screen still works
  EXPECT_EQ(line_.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
}

TEST_F(RigctldInTerminal, DuringTheBandScanSetsAreRejectedAndReadsFollowTheSweep) {
  tmux().click(18, 55);  // "Band Scan Window"
  ASSERT_TRUE(tmux().waitForText("LOWER Frequency"));
  EXPECT_NE(rigctl("F 7050000").find("Command rejected by the rig"), std::string::npos);
  EXPECT_TRUE(lineQuiet());
  tmux().sendText("14");
  tmux().sendKeys({"Enter"});
  ASSERT_TRUE(tmux().waitForText("UPPER Frequency"));
  tmux().sendText("14.5");
  tmux().sendKeys({"Enter"});
  ASSERT_TRUE(tmux().waitForText("STEP Spaceing"));
  tmux().sendText(".001");
  tmux().sendKeys({"Enter"});
  ASSERT_EQ(line_.read(6).size(), 6u);

  EXPECT_NE(rigctl("F 7050000").find("Command rejected by the rig"), std::string::npos);

  // Eight clients poll at once while the sweep runs; every answer is a
  // frequency of the sweep, and each client sees the sweep go up.
  std::atomic<int> bad{0}, answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&] {
      int fd = harness::ConnectLoopback(port_);
      long last = 0;
      for (int i = 0; i < 10 && fd >= 0; ++i) {
        const long hz = std::atol(harness::AskLine(fd, "f\n").c_str());
        if (hz < 14000000 || hz > 14500000 || hz < last) ++bad;
        last = hz;
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (fd >= 0) ::close(fd);
    });
  }
  // Meanwhile the line carries whole blocks in order, a kilohertz apart (the
  // single-precision running sum, cut to 10 Hz, gives 1000 or 1010 Hz).
  const Bytes sweep = line_.read(6 * 60);
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 80);
  EXPECT_EQ(bad, 0);
  ASSERT_EQ(sweep.size(), 6u * 60);
  long previous = -1;
  for (std::size_t at = 0; at < sweep.size(); at += 6) {
    const long hz = BlockHz(&sweep[at]);
    ASSERT_GE(hz, 14000000) << "block " << at / 6;
    if (previous >= 0) {
      EXPECT_TRUE(hz - previous == 1000 || hz - previous == 1010) << "block " << at / 6;
    }
    previous = hz;
  }

  // Space pauses the sweep and S leaves it, each read between two blocks
  // whenever the program comes to it: until the main window's block, the
  // line carries the sweep, going on from where it was.
  tmux().sendKeys({"Space"});
  tmux().sendKeys({"S"});
  const Bytes back = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
  for (Bytes block = line_.read(6); block != back; block = line_.read(6)) {
    ASSERT_EQ(block.size(), 6u) << "the band scan was not left";
    const long hz = BlockHz(block.data());
    ASSERT_TRUE(hz - previous == 1000 || hz - previous == 1010) << hz << " after " << previous;
    previous = hz;
  }
  EXPECT_EQ(rigctl("f"), "14250000\n");
  EXPECT_EQ(rigctl("F 7050000"), "");  // back on the main window, sets go out again
  EXPECT_EQ(line_.read(6), SetBlock(7050000));
}

TEST(RigctldStart, APortInUseEndsBeforeTheScreenAndSendsNothing) {
  const int port = FreePort();
  int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  PtyLine line;
  ProgramInTmux program(line, {.arguments = "--rigctld " + std::to_string(port)});
  EXPECT_EQ(program.waitExit(), 1);
  EXPECT_TRUE(
      program.tmux().waitForText("cannot listen on 127.0.0.1 port " + std::to_string(port)));
  EXPECT_TRUE(line.readAll(std::chrono::milliseconds(200)).empty());
  ::close(holder);
}

TEST(RigctldStart, HelpAndBadOptions) {
  const std::string help = harness::runCapture({FT757_BINARY, "--help"});
  EXPECT_EQ(help.rfind("usage: ft757 [--rigctld [[ADDR:]PORT]] [--mode MODE[,HZ]]\n", 0), 0u)
      << help;
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--rigctld nowhere:1", "ft757: bad address for --rigctld: nowhere:1"},
      {"--rigctld --mode CWR",
       "ft757: --mode: \"CWR\" is not one of USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY"},
      {"--rigctld --mode USB,wide",
       "ft757: --mode: \"USB,wide\": the passband after the comma is a whole number of Hz"},
  };
  for (const auto& c : cases) {
    PtyLine line;
    ProgramInTmux program(line, {.arguments = c.options});
    TmuxSession& bad = program.tmux();
    EXPECT_EQ(program.waitExit(), 2) << c.options;
    EXPECT_TRUE(bad.waitForText(c.message)) << testing_support::joinRows(bad.screen());
    EXPECT_TRUE(bad.waitForText("usage: ft757")) << c.options;
    EXPECT_TRUE(line.readAll(std::chrono::milliseconds(200)).empty()) << c.options;
  }
}

// The mode in the saved device map, which --mode overrides; one that is no
// mode ends the start with its file and line, before anything is sent.
TEST(RigctldStart, TheDeviceMapsModeAndTheOptionOverIt) {
  harness::TempDir dir("rigctld-mode-map");
  const std::string config = (dir / "config").string();
  std::filesystem::create_directories(config + "/ft757");
  const auto start = [&](const std::string& map, const std::string& options, PtyLine& line) {
    std::ofstream(config + "/ft757/devices") << map;
    const int port = FreePort();
    auto program = std::make_unique<ProgramInTmux>(
        line, ProgramOptions{.arguments = "--rigctld " + std::to_string(port) + options,
                             .env = {{"XDG_CONFIG_HOME", config}},
                             .cwd = dir.path()});
    return std::make_pair(std::move(program), port);
  };
  const struct {
    const char* map;
    const char* options;
    const char* mode;  // what m answers
  } cases[] = {
      {"MODE=CW,600\n", "", "CW\n600\n"},
      {"# the panel\nMODE=lsb\n", "", "LSB\n2400\n"},
      {"MODE=CW,600\n", " --mode PKTUSB", "PKTUSB\n2400\n"},
      {"", "", "RPRT -11\n"},
  };
  for (const auto& c : cases) {
    PtyLine line;
    auto [program, port] = start(c.map, c.options, line);
    ASSERT_TRUE(program->started()) << c.map << c.options;
    testing_support::Client client(port);
    EXPECT_EQ(client.ask("m\n", std::string(c.mode).size()), c.mode) << c.map << c.options;
    EXPECT_EQ(program->quit(), 0);
  }

  PtyLine line;
  auto [program, port] = start("COM2=" + line.slavePath() + "\nMODE=WFM\n", " --mode USB", line);
  EXPECT_EQ(program->waitExit(), 2);
  TmuxSession& bad = program->tmux();
  // The message runs on over as many rows as the temporary directory's name takes.
  const std::string message = "ft757: " + config + "/ft757/devices:2: MODE: \"WFM\" is not one of";
  EXPECT_TRUE(bad.waitFor([&](const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row;
    return text.find(message) != std::string::npos;
  })) << testing_support::joinRows(bad.screen());
  EXPECT_TRUE(line.readAll(std::chrono::milliseconds(200)).empty());
}

// With the mode on the radio's panel declared, Hamlib's own client reads it
// and may set it, with nothing sent; it may set no other; and the screen is
// the one without it.
class RigctldWithAMode : public RigctldInTerminal {
 protected:
  RigctldWithAMode() : RigctldInTerminal("e2e-rigctld-mode", "--mode USB") {}
};

TEST_F(RigctldWithAMode, HamlibsClientReadsItAndSetsItAndNoOther) {
  EXPECT_EQ(rigctl("m"), "USB\n2400\n");
  EXPECT_EQ(rigctl("M USB 0"), "");
  EXPECT_EQ(rigctl("M USB 1800"), "");
  EXPECT_NE(rigctl("M LSB 2400").find("Feature not available"), std::string::npos);
  EXPECT_NE(rigctl("M PKTUSB 0").find("Feature not available"), std::string::npos);
  EXPECT_EQ(rigctl("m"), "USB\n2400\n");
  EXPECT_TRUE(lineQuiet());
  EXPECT_EQ(rigctl("F 7074000 m"), "USB\n2400\n");
  EXPECT_EQ(line_.read(6), SetBlock(7074000));
}

TEST_F(RigctldWithAMode, TheMainWindowShowsNothingNew) {
  PtyLine line;
  ProgramInTmux plain(line, {.cwd = dir_.path()});
  ASSERT_TRUE(plain.started());
  EXPECT_EQ(testing_support::joinRows(tmux().screen()),
            testing_support::joinRows(plain.tmux().screen()));
  EXPECT_EQ(plain.quit(), 0);
}

}  // namespace
