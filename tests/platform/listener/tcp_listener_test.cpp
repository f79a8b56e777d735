// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's listener on loopback: what every connection it accepts
// is set to, and how it rests while the process has no descriptor left for
// one (a limit of this test's own), trying again once the rest is over.
#include "platform/listener/tcp_listener.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "harness/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

int Option(int fd, int level, int name) {
  int value = -1;
  socklen_t length = sizeof value;
  if (::getsockopt(fd, level, name, &value, &length) != 0) return -1;
  return value;
}

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

TEST(TcpListener, EveryConnectionHasKeepaliveOnAndSendsSmallWritesAtOnce) {
  platform::TcpListener listener("127.0.0.1", 0);
  const int client = harness::ConnectLoopback(listener.port());
  ASSERT_GE(client, 0);
  ASSERT_TRUE(Readable(listener.fd(), 5000));
  std::optional<platform::StreamSocket> served = listener.accept();
  ASSERT_TRUE(served);
  const int fd = served->fd();
  EXPECT_EQ(Option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPIDLE), 30);   // s without traffic to the first probe
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPINTVL), 10);  // s between probes
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);     // unanswered ones before it fails
  EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_NODELAY), 1);
  ::close(client);
}

// The process's own descriptor limit, lowered for the test and given back.
class DescriptorLimit {
 public:
  DescriptorLimit() { ::getrlimit(RLIMIT_NOFILE, &saved_); }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  // No descriptor may be made beyond those open now.
  bool exhaust() {
    const int next = ::dup(0);
    if (next < 0) return false;
    ::close(next);
    rlimit low = saved_;
    low.rlim_cur = rlim_t(next);
    return ::setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  void giveBack() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(TcpListener, OutOfDescriptorsItRestsATenthOfASecondBeforeTryingAgain) {
  platform::TcpListener listener("127.0.0.1", 0);
  const int socketFd = listener.fd();
  const int client = harness::ConnectLoopback(listener.port());
  ASSERT_GE(client, 0);
  ASSERT_TRUE(Readable(socketFd, 5000));

  DescriptorLimit limit;
  ASSERT_TRUE(limit.exhaust());
  const auto tried = Clock::now();
  EXPECT_FALSE(listener.accept());
  ASSERT_TRUE(listener.resting());
  // The connection is still queued, so the socket stays readable: the wait
  // is given the rest's timer instead, which is not ready at once.
  EXPECT_NE(listener.fd(), socketFd);
  EXPECT_TRUE(Readable(socketFd, 0));
  EXPECT_FALSE(Readable(listener.fd(), 50));
  ASSERT_TRUE(Readable(listener.fd(), 5000));
  EXPECT_GE(Clock::now() - tried, std::chrono::milliseconds(100));
  EXPECT_TRUE(listener.resting());  // until it tries again

  // Still none: another rest.
  EXPECT_FALSE(listener.accept());
  EXPECT_TRUE(listener.resting());
  EXPECT_FALSE(Readable(listener.fd(), 0));

  // Asked before the rest is over, it does not try.
  limit.giveBack();
  EXPECT_FALSE(listener.accept());
  EXPECT_TRUE(listener.resting());
  ASSERT_TRUE(Readable(listener.fd(), 5000));
  std::optional<platform::StreamSocket> served = listener.accept();
  EXPECT_TRUE(served);
  EXPECT_FALSE(listener.resting());
  EXPECT_EQ(listener.fd(), socketFd);
  ::close(client);
}

}  // namespace
