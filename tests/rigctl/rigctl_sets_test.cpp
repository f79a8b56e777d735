// SPDX-License-Identifier: GPL-3.0-or-later
// Sets of the frequency faster than the line, on real socket pairs: only the
// newest of those that came while the line was busy goes out, each client's
// answers come in the order of its requests once the block that carried its
// set (or a newer one) has gone, with what became of that block, and a
// client that floods and closes leaves one block behind at most.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rigctl/rigctl_server.h"
#include "rigctl/served_peers.h"
#include "support/recording_station.h"

namespace {

using testing_support::Peer;
using SetResult = rigctl::Station::SetResult;

class Sets : public ::testing::Test {
 protected:
  Peer& connect() {
    peers.push_back(std::make_unique<Peer>());
    server.adopt(std::move(peers.back()->served));
    return *peers.back();
  }
  // The program's waits until nothing is left to do.
  void settle() {
    while (sources.serve(0)) {
    }
  }

  testing_support::Sources sources;
  // The radio's line as the daemon sees it: every set sent, in order.
  testing_support::RecordingStation line;
  rigctl::Server server{sources, nullptr, line};
  std::vector<std::unique_ptr<Peer>> peers;
};

// One client's requests in one piece: the sets in a row ride on one block,
// the newest's; a command after them waits for it, and so do the sets after
// that command, and a set answered at once (invalid) is such a command.
TEST_F(Sets, TheNewestSetOfThoseInARowGoesOutAndEveryRequestIsAnsweredInTurn) {
  const std::string sent = "F 7000000\nF 7010000\n+F 7020000\nf\nF 7030000 m\nF 99\nF 7040000\nq\n";
  struct Case {
    const char* what;
    SetResult result;
    std::vector<long> blocks;
    std::string answers;
  };
  const Case cases[] = {
      {"the line takes them",
       SetResult::Done,
       {7020000, 7030000, 7040000},
       "RPRT 0\nRPRT 0\nset_freq: 7020000\nRPRT 0\n7020000\nRPRT 0\nRPRT -11\nRPRT -1\nRPRT 0\n"
       "RPRT 0\n"},
      {"the line has failed",
       SetResult::LineFailed,
       {7020000, 7030000, 7040000},
       "RPRT -6\nRPRT -6\nset_freq: 7020000\nRPRT -6\n14250000\nRPRT -6\nRPRT -11\nRPRT -1\n"
       "RPRT -6\nRPRT 0\n"},
      {"a screen of its own drives the radio",
       SetResult::Rejected,
       {7020000, 7030000, 7040000},
       "RPRT -9\nRPRT -9\nset_freq: 7020000\nRPRT -9\n14250000\nRPRT -9\nRPRT -11\nRPRT -1\n"
       "RPRT -9\nRPRT 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line.sets.clear();
    line.result = c.result;
    line.hz = 14250000;
    Peer& client = connect();
    ASSERT_TRUE(client.say(sent));
    settle();
    EXPECT_EQ(line.sets, c.blocks);
    EXPECT_EQ(client.heard(), c.answers);
    EXPECT_TRUE(client.closed());  // after its quit
  }
}

// Sets from several clients at one wake: the newest read goes out, and each
// client's set is answered once it has.
TEST_F(Sets, ANewerSetFromAnyClientTakesThePlaceOfTheOneWaiting) {
  Peer& a = connect();
  Peer& b = connect();
  Peer& c = connect();
  ASSERT_TRUE(a.say("F 7000000\n"));
  ASSERT_TRUE(b.say("F 14074000\nf\n"));
  ASSERT_TRUE(c.say("+F 21074000\n"));
  settle();
  EXPECT_EQ(line.sets, (std::vector<long>{21074000}));
  EXPECT_EQ(a.heard(), "RPRT 0\n");
  EXPECT_EQ(b.heard(), "RPRT 0\n21074000\n");
  EXPECT_EQ(c.heard(), "set_freq: 21074000\nRPRT 0\n");
  ASSERT_TRUE(a.say("f\n"));
  settle();
  EXPECT_EQ(a.heard(), "21074000\n");
}

// While a block is on the line more sets come: they wait, one at most, and
// only the newest goes out after it; a read meanwhile answers what was sent
// last, without waiting for the sets.
TEST_F(Sets, SetsThatComeWhileABlockIsOnTheLineWaitAndTheNewestFollowsIt) {
  Peer& a = connect();
  Peer& b = connect();
  Peer& reader = connect();
  line.duringSet = [&] {
    if (line.sets.size() > 1) return;  // the first block only
    ASSERT_TRUE(a.say("F 7100000\nF 7200000\n"));
    ASSERT_TRUE(b.say("F 7300000\n"));
    ASSERT_TRUE(reader.say("f\n"));
  };
  ASSERT_TRUE(a.say("F 7000000\n"));
  settle();
  // a is read before b at every wake.
  EXPECT_EQ(line.sets, (std::vector<long>{7000000, 7300000}));
  EXPECT_EQ(a.heard(), "RPRT 0\nRPRT 0\nRPRT 0\n");
  EXPECT_EQ(b.heard(), "RPRT 0\n");
  EXPECT_EQ(reader.heard(), "7000000\n");
}

// The block a flood's sets wait for fails: each of them is answered as the
// I/O error, the superseded ones too, and the frequency read back is the
// last one that went out; the next set goes out once the line is back.
TEST_F(Sets, WhenTheBlockFailsEverySetThatWaitedForItIsAnIoError) {
  Peer& flood = connect();
  Peer& other = connect();
  std::string sets, failed;
  for (int i = 0; i < 100; ++i) {
    sets += "F " + std::to_string(7000000 + 10 * i) + "\n";
    failed += "RPRT -6\n";
  }
  line.result = SetResult::LineFailed;
  ASSERT_TRUE(flood.say(sets + "f\n"));
  ASSERT_TRUE(other.say("+F 3573000\n"));
  settle();
  EXPECT_EQ(line.sets, (std::vector<long>{3573000}));
  EXPECT_EQ(flood.heard(), failed + "14250000\n");
  EXPECT_EQ(other.heard(), "set_freq: 3573000\nRPRT -6\n");

  line.result = SetResult::Done;
  ASSERT_TRUE(other.say("F 3573000\nf\n"));
  settle();
  EXPECT_EQ(line.sets, (std::vector<long>{3573000, 3573000}));
  EXPECT_EQ(other.heard(), "RPRT 0\n3573000\n");
}

// A client that sends thousands of sets and closes: one block goes out, the
// newest; one that stops sending (half closed) still gets its answers, and
// is closed after them.
TEST_F(Sets, AFlooderThatClosesLeavesOneBlockBehindAndAHalfClosedClientIsAnswered) {
  Peer& flood = connect();
  std::string sets;
  for (int i = 0; i < 5000; ++i) sets += "F " + std::to_string(7000000 + 10 * i) + "\n";
  ASSERT_TRUE(flood.say(sets));
  ::close(flood.mine);
  flood.mine = -1;
  settle();
  EXPECT_EQ(line.sets, (std::vector<long>{7049990}));

  Peer& done = connect();
  ASSERT_TRUE(done.say("F 14074000\nf\n"));
  ASSERT_EQ(::shutdown(done.mine, SHUT_WR), 0);
  settle();
  EXPECT_EQ(line.sets, (std::vector<long>{7049990, 14074000}));
  EXPECT_EQ(done.heard(), "RPRT 0\n14074000\n");
  EXPECT_TRUE(done.closed());
}

}  // namespace
