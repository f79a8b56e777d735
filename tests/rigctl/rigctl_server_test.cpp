// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's server on a real stream socket whose buffers hold less
// than a client is owed: what it does with a client that asks a lot, quits,
// and only then reads.
#include "rigctl/rigctl_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FixedStation : public rigctl::Station {
 public:
  std::optional<long> frequencyHz() override { return 14250000; }
  SetResult setFrequencyHz(long) override { return SetResult::Done; }
};

// The program's one wait, for the server's sources alone.
class Sources : public platform::InputSources {
 public:
  void addSource(platform::InputSource& s) override { sources_.push_back(&s); }
  void removeSource(platform::InputSource& s) override { std::erase(sources_, &s); }
  bool empty() const { return sources_.empty(); }
  // Serves every source that is ready within `ms`; whether any was.
  bool serve(int ms) {
    std::vector<pollfd> fds;
    for (platform::InputSource* s : sources_) fds.push_back({s->fd(), s->events(), 0});
    if (::poll(fds.data(), fds.size(), ms) <= 0) return false;
    const std::vector<platform::InputSource*> ready = sources_;
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents) ready[i]->serve(fds[i].revents);
    return true;
  }

 private:
  std::vector<platform::InputSource*> sources_;
};

TEST(Server, AQuitIsAnsweredAfterEveryAnswerStillOwed) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int client = pair[0], served = pair[1];
  const int small = 4096;  // far less than the answers
  ASSERT_EQ(::setsockopt(served, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  ASSERT_EQ(::fcntl(served, F_SETFL, ::fcntl(served, F_GETFL) | O_NONBLOCK), 0);

  Sources sources;
  FixedStation station;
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

}  // namespace
