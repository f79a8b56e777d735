// SPDX-License-Identifier: GPL-3.0-or-later
// Station software's clients of ft757 --rigctld as they connect: over real
// loopback sockets to the program in a real terminal, COM2 on a pty. How many
// are served, and who gets a place when all are taken; the program out of
// descriptors; lines ended with CR LF; and what `f` reads after the memory
// window has tuned the radio and the toggles have been pressed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hamlib_rigctl.h"
#include "e2e/rigctld_client.h"
#include "harness/descriptor_limit.h"
#include "support/frequency_display.h"
#include "support/rigctld_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Client;

// Whether this build runs with the sanitizers (the program too).
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

class RigctldClients : public testing_support::RigctldFixture {
 protected:
  RigctldClients() : RigctldFixture("rigctld-clients") {}
};

TEST_F(RigctldClients, EightAreServedAndANinthIsClosedUntilOneLeaves) {
  std::vector<std::unique_ptr<Client>> eight;
  for (int c = 0; c < 8; ++c) {
    eight.push_back(std::make_unique<Client>(port_));
    ASSERT_TRUE(eight.back()->connected());
    EXPECT_EQ(eight.back()->ask("f\n", 9), "14250000\n") << "client " << c + 1;
  }
  {
    Client ninth(port_);
    ASSERT_TRUE(ninth.connected());  // the kernel takes it; the program closes it
    (void)ninth.send("f\n");
    EXPECT_TRUE(ninth.closedByServer());
  }
  // The eight are still served.
  for (auto& client : eight) EXPECT_EQ(client->ask("f\n", 9), "14250000\n");

  // One quits, and is answered before it is closed: its place goes to the
  // next to come.
  ASSERT_EQ(eight.front()->ask("q\n", 8), "RPRT 0\n");
  ASSERT_TRUE(eight.front()->closedByServer());
  Client next(port_);
  EXPECT_EQ(next.ask("f\n", 9), "14250000\n");
}

// Eight that connect and say nothing (a laptop asleep on the LAN) hold every
// place for 10 s; then Hamlib's rigctl gets the place of the one silent
// longest, and the others are still served.
TEST_F(RigctldClients, EightSilentClientsGiveAPlaceToAStationProgramAfterTenSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto first = Clock::now();
  std::vector<std::unique_ptr<Client>> eight;
  for (int c = 0; c < 8; ++c) {
    eight.push_back(std::make_unique<Client>(port_));
    ASSERT_TRUE(eight.back()->connected());  // taken in turn: the first is silent longest
  }
  {
    Client ninth(port_);
    (void)ninth.send("f\n");
    EXPECT_TRUE(ninth.closedByServer());
  }
  // Hamlib's client, started anew a few times a second until it is served.
  std::string told;
  while ((told = testing_support::Rigctl(port_, "f")) != "14250000\n") {
    ASSERT_LT(Clock::now() - first, std::chrono::seconds(30)) << told;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_GE(Clock::now() - first, std::chrono::seconds(10));
  EXPECT_TRUE(eight.front()->closedByServer());
  for (std::size_t c = 1; c < eight.size(); ++c)
    EXPECT_EQ(eight[c]->ask("f\n", 9), "14250000\n") << "client " << c + 1;
}

// Out of descriptors (a limit of the test's own on the program), a client
// that connects waits in the kernel's queue, the program does not spin on
// it, the clients served go on, and once one leaves the one waiting is
// taken and answered.
TEST_F(RigctldClients, OutOfDescriptorsTheServedGoOnAndTheNextWaitsWithoutASpin) {
  if (kSanitized)
    GTEST_SKIP() << "the undefined-behaviour sanitizer checks a virtual call through a pipe: "
                    "out of descriptors it takes a sound call for a fault and ends the program";
  const pid_t program = program_->pid();
  ASSERT_GT(program, 0);
  Client a(port_), b(port_);
  ASSERT_EQ(a.ask("f\n", 9), "14250000\n");
  ASSERT_EQ(b.ask("f\n", 9), "14250000\n");
  harness::DescriptorLimit limit(program);  // none beyond those it holds now
  Client waiting(port_);
  ASSERT_TRUE(waiting.connected());  // the kernel takes it
  ASSERT_TRUE(waiting.send("f\n"));
  EXPECT_EQ(waiting.stray(std::chrono::milliseconds(300)), "");

  // The scheduler's count of the program's time, in ns.
  const auto cpu = [program] {
    std::ifstream in("/proc/" + std::to_string(program) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
  };
  const long long before = cpu();
  const auto from = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a.ask("f\n", 9), "14250000\n");
    EXPECT_EQ(b.ask("f\n", 9), "14250000\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto wall =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - from);
  // A spin takes the whole of a core, or all the scheduler gives it.
  EXPECT_LT(cpu() - before, wall.count() / 4)
      << "busy for " << (cpu() - before) / 1000000 << " ms of " << wall.count() / 1000000 << " ms";

  ASSERT_EQ(a.ask("q\n", 7), "RPRT 0\n");
  EXPECT_EQ(waiting.receive(9), "14250000\n");
  EXPECT_EQ(b.ask("f\n", 9), "14250000\n");
  limit.release();  // the exit's toggle opens the line
}

TEST_F(RigctldClients, LinesEndedWithCrLfAreAnsweredAsThoseEndedWithLf) {
  Client client(port_);
  ASSERT_TRUE(client.connected());
  // Three requests in one piece, an empty CR LF line among them.
  const std::string answers = "14250000\nRPRT 0\n";
  EXPECT_EQ(client.ask("f\r\n\r\nF 7050000\r\n", answers.size()), answers);
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  EXPECT_TRUE(testing_support::showsFrequency(tmux(), "7.05"));

  // A request cut anywhere, the CR from its LF too, is one line all the same.
  // Each piece is read before the next is sent: the program serves every
  // client that has something waiting each time it wakes, so once another
  // client's answer is back, the piece sent before its request has been read.
  Client other(port_);
  auto readSoFar = [&] { return other.ask("f\n", 8) == "7050000\n"; };
  const std::string extended = "get_freq:\nFrequency: 7050000\nRPRT 0\n";
  ASSERT_TRUE(client.send("+"));
  ASSERT_TRUE(readSoFar());
  ASSERT_TRUE(client.send("f\r"));
  ASSERT_TRUE(readSoFar());
  EXPECT_EQ(client.ask("\n", extended.size()), extended);
  EXPECT_EQ(client.ask("\\get_freq\r\n", 8), "7050000\n");
}

TEST_F(RigctldClients, AfterAMemoryRecallOnlySetFrequencyBlocksChangeWhatFReads) {
  {
    std::ofstream bank(dir_.path() / "BANK", std::ios::binary);
    for (int k = 1; k <= 27; ++k) bank << "7.05\r\n";
  }
  Client client(port_);
  ASSERT_TRUE(client.connected());

  tmux().click(20, 57);  // "Memory Window"
  ASSERT_TRUE(tmux().waitForText("Make New Memory File"));
  tmux().click(3, 65);  // "Load File To Memories"
  ASSERT_TRUE(tmux().waitForText("FILE NAME TO OPEN?"));
  tmux().sendText("BANK");
  tmux().sendKeys({"Enter"});
  ASSERT_TRUE(tmux().waitFor([](const std::vector<std::string>& rows) {
    return testing_support::foldUtf8(rows[6]).substr(15, 12) == " 7.05       ";
  }));
  tmux().click(6, 9);  // "Memory 1"
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  EXPECT_EQ(client.ask("f\n", 8), "7050000\n");

  tmux().click(3, 38);  // "Return to main window": sends nothing
  ASSERT_TRUE(testing_support::showsFrequency(tmux(), "14.25"));
  EXPECT_EQ(client.ask("f\n", 8), "7050000\n");

  // Each toggle carries the main window's 14.25, and is no set-frequency block.
  const struct {
    const char* caption;
    int row, col;
    std::uint8_t opcode;
  } toggles[] = {
      {"SWAP  VFO's", 22, 31, 0x05},       {"SPLIT ON/OFF", 22, 48, 0x01},
      {"SWAP MEMORY & VFO", 22, 65, 0x02}, {"CLAR/R.I.T.", 20, 31, 0x09},
      {"DIAL LOCK ON.OFF", 20, 12, 0x04},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.caption);
    tmux().click(t.row, t.col);
    EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, t.opcode, 0x0D}));
    EXPECT_EQ(client.ask("f\n", 8), "7050000\n");
  }

  tmux().click(6, 48);  // "UP 10 Hz": a set-frequency block from 14.25 at last
  EXPECT_EQ(line_.read(6), (Bytes{0x01, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_EQ(client.ask("f\n", 9), "14250010\n");
}

// A client that sends requests and never reads its answers is dropped once
// they pile up, and the program goes on serving the others.
TEST_F(RigctldClients, AClientThatStopsReadingItsAnswersIsDroppedAndTheOthersServed) {
  Client other(port_);
  ASSERT_EQ(other.ask("f\n", 9), "14250000\n");
  Client deaf(port_, 4096);
  ASSERT_TRUE(deaf.connected());
  std::string burst;
  for (int i = 0; i < 4096; ++i) burst += "f\n";
  // Answers nine bytes to every two sent: long before 8 MiB of requests the
  // answers waiting for it outgrow what the program keeps for a client.
  bool dropped = false;
  for (std::size_t sent = 0; !dropped && sent < 8 * 1024 * 1024; sent += burst.size()) {
    dropped = !deaf.send(burst);
  }
  EXPECT_TRUE(dropped);
  EXPECT_EQ(other.ask("f\n", 9), "14250000\n");
}

// A request line may be 1 KiB long, its line end not counted: one byte more
// is answered as invalid, and a client that sends more than 1 KiB with no
// line end in sight is dropped.
TEST_F(RigctldClients, ARequestLineMayBeOneKibibyteLong) {
  const std::string longest = "f" + std::string(1023, ' ');
  Client client(port_);
  EXPECT_EQ(client.ask(longest + "\r\n", 9), "14250000\n");
  EXPECT_EQ(client.ask(longest + " \n", 8), "RPRT -1\n");
  // Sent without its line end first, then with it once that much has been
  // read (another client's answer is back: see above).
  Client other(port_);
  ASSERT_TRUE(client.send(longest));
  ASSERT_EQ(other.ask("f\n", 9), "14250000\n");
  EXPECT_EQ(client.ask("\n", 9), "14250000\n");

  Client flood(port_);
  ASSERT_TRUE(flood.send(longest + " "));
  EXPECT_TRUE(flood.closedByServer());
  EXPECT_EQ(client.ask("f\n", 9), "14250000\n");
}

}  // namespace
