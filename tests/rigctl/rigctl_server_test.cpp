// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's server on real stream sockets: what it does with a
// client that asks a lot, quits, and only then reads; and who gets a place
// when all eight are taken, by a clock of the test's own.
#include "rigctl/rigctl_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "rigctl/served_peers.h"
#include "support/recording_station.h"

namespace {

using testing_support::Peer;
using testing_support::RecordingStation;
using testing_support::Sources;

TEST(Server, AQuitIsAnsweredAfterEveryAnswerStillOwed) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int client = pair[0], served = pair[1];
  const int small = 4096;  // far less than the answers
  ASSERT_EQ(::setsockopt(served, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  ASSERT_EQ(::fcntl(served, F_SETFL, ::fcntl(served, F_GETFL) | O_NONBLOCK), 0);

  Sources sources;
  RecordingStation station;
  rigctl::Server server(sources, nullptr, station);
  server.adopt(std::make_unique<platform::StreamSocket>(served));

  // 27,000 bytes of answers, under the 64 KiB a client may leave unread;
  // nothing after the quit is answered.
  std::string requests, owed;
  for (int i = 0; i < 1000; ++i) {
    requests += "fmv\n";
    owed += "14250000\nRPRT -11\nRPRT -11\n";
  }
  requests += "q\nf\n";
  owed += "RPRT 0\n";
  ASSERT_EQ(::write(client, requests.data(), requests.size()), ssize_t(requests.size()));
  // The server reads it all and answers what the socket takes.
  while (sources.serve(50)) {
  }
  ASSERT_FALSE(sources.empty()) << "closed with answers still owed";

  // Then the client reads: the rest comes, and the close after it.
  std::string got;
  char buffer[4096];
  for (int idle = 0; idle < 100;) {
    const bool busy = sources.serve(10);
    const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) break;
    if (n > 0) got.append(buffer, std::size_t(n));
    idle = (n > 0 || busy) ? 0 : idle + 1;
  }
  EXPECT_EQ(got.size(), owed.size());
  EXPECT_TRUE(got == owed);
  EXPECT_TRUE(sources.empty());
  ::close(client);
}

class Places : public ::testing::Test {
 protected:
  using Clock = rigctl::Server::Clock;
  // Connects a client at the clock's time.
  Peer& connect() {
    peers.push_back(std::make_unique<Peer>());
    server.adopt(std::move(peers.back()->served));
    return *peers.back();
  }
  // The client asks for the frequency at the clock's time and is answered.
  void ask(Peer& p) {
    ASSERT_EQ(::write(p.mine, "f\n", 2), 2);
    while (sources.serve(0)) {
    }
    char answer[16] = {};
    ASSERT_EQ(::recv(p.mine, answer, sizeof answer - 1, MSG_DONTWAIT), 9);
    EXPECT_STREQ(answer, "14250000\n");
  }
  void after(double seconds) {
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  Sources sources;
  RecordingStation station;
  Clock::time_point now{};
  rigctl::Server server{sources, nullptr, station, [this] { return now; }};
  std::vector<std::unique_ptr<Peer>> peers;
};

// The eight connect a second apart and each asks once more at a time of its
// own; a ninth comes at 20 s.
TEST_F(Places, TheClientSilentLongestGivesItsPlaceOnceItHasSaidNothingForTenSeconds) {
  struct Case {
    const char* what;
    double asked[8];  // when each of the eight last asked (s; < 0: never, silent from its connect)
    int dropped;      // which gives its place to the ninth; -1: the ninth is refused
  };
  const Case cases[] = {
      {"all asked within 10 s", {11, 12, 13, 14, 15, 16, 17, 10.001}, -1},
      {"one silent for exactly 10 s", {11, 12, 13, 14, 15, 16, 17, 10}, 7},
      {"several silent, the longest goes", {11, 12, 13, 14, 15, 9, 17, 10}, 5},
      {"one never asked, silent since it came", {11, 12, 13, -1, 15, 16, 17, 18}, 3},
      {"the one who came first, never asked", {-1, 12, 13, 14, 15, 16, 17, 18}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peers.clear();  // the last case's clients go
    while (sources.serve(0)) {
    }
    now = Clock::time_point{};
    std::vector<Peer*> eight;
    for (int i = 0; i < 8; ++i, after(1)) eight.push_back(&connect());
    // In the order of their times.
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c.asked[a] < c.asked[b]; });
    for (int i : order) {
      if (c.asked[i] < 0) continue;
      now = Clock::time_point{} +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.asked[i]));
      ask(*eight[std::size_t(i)]);
    }
    now = Clock::time_point{} + std::chrono::seconds(20);
    Peer& ninth = connect();
    EXPECT_EQ(ninth.closed(), c.dropped < 0) << "the ninth";
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(eight[std::size_t(i)]->closed(), i == c.dropped) << "client " << i;
    if (c.dropped >= 0) ask(ninth);
    // Those that stay are served.
    for (int i = 0; i < 8; ++i)
      if (i != c.dropped) ask(*eight[std::size_t(i)]);
  }
}

}  // namespace
