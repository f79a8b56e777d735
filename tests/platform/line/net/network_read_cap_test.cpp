// SPDX-License-Identifier: GPL-3.0-or-later
// The network line's read cap: one read takes at most 64 KiB, however much
// has arrived, so that a far end sending without end cannot hold the line
// past its deadlines. On a loopback connection whose receive buffer is raised
// well past the cap and filled before the read, with the amount queued
// checked: the read takes the cap and no more, the rest stays for the next,
// and the read comes back while the far end goes on sending.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "harness/loopback.h"
#include "platform/line/net/net_socket.h"

namespace {

using platform::NetSocket;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kCap = 64 * 1024;
// What the far end queues before the read: four times the cap.
constexpr std::size_t kFill = 256 * 1024;

// Bytes that tell their place: a 32-bit count, one every four bytes, so that
// a byte lost, doubled or out of order shows wherever it happens.
std::string Counted(std::size_t from, std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = from + i;
    bytes[i] = static_cast<char>((at / 4) >> (8 * (at % 4)));
  }
  return bytes;
}

// Bytes that have arrived and wait to be read (FIONREAD).
int Queued(int fd) {
  int n = -1;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

std::string RmemMax() {
  std::ifstream in("/proc/sys/net/core/rmem_max");
  std::string value;
  return in >> value ? value : "unknown";
}

// A loopback connection: `near` is the line's side, its receive buffer
// raised before it connects (the window is agreed then), non-blocking as the
// line's socket is; `far` the side that sends.
class ReadCap : public testing::Test {
 protected:
  void SetUp() override {
    int port = 0;
    listener_ = harness::ListenLoopback(port);
    ASSERT_GE(listener_, 0);
    near_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // As root the buffer may be forced past net.core.rmem_max; as a user it
    // is cut to it (Debian's 212992, which the kernel doubles: room enough).
    int wanted = 1 << 20;
    if (::setsockopt(near_, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0)
      ::setsockopt(near_, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    socklen_t length = sizeof buffer_;
    ::getsockopt(near_, SOL_SOCKET, SO_RCVBUF, &buffer_, &length);
    const sockaddr_in a = harness::LoopbackAddress(port);
    ASSERT_EQ(::connect(near_, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    far_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(far_, 0);
    ASSERT_EQ(::fcntl(near_, F_SETFL, ::fcntl(near_, F_GETFL) | O_NONBLOCK), 0);
    socket_ = std::make_unique<NetSocket>(near_);  // closes near_
  }
  void TearDown() override {
    stopSending();
    socket_.reset();
    if (far_ >= 0) ::close(far_);
    if (listener_ >= 0) ::close(listener_);
  }

  // The far end sends these bytes, then (with `endless`) goes on counting
  // until stopped; on a thread of its own, as fast as the connection takes
  // them.
  void startSending(const std::string& first, bool endless) {
    sender_ = std::thread([this, first, endless] {
      std::string chunk = first;
      std::size_t sent = 0;
      while (!stop_) {
        if (!sendAll(chunk)) return;
        sent += chunk.size();
        if (!endless) break;
        chunk = Counted(sent, kCap);
      }
      sent_ = true;
    });
  }
  // Whether the far end has handed all it had to its side of the connection.
  bool waitSent() {
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!sent_ && Clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return sent_;
  }
  void stopSending() {
    stop_ = true;
    if (sender_.joinable()) sender_.join();
  }

  // Waits until `bytes` are queued on the line's side, or until the queue
  // stops growing; what is queued then.
  std::size_t waitQueued(std::size_t bytes) {
    int last = -1;
    auto still = Clock::now();
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      const int now = Queued(socket_fd());
      if (now >= int(bytes) || Clock::now() > giveUp) return std::size_t(std::max(now, 0));
      if (now != last) {
        last = now;
        still = Clock::now();
      } else if (Clock::now() - still > std::chrono::milliseconds(300)) {
        return std::size_t(std::max(now, 0));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Why this machine cannot queue more than the cap, or "" where it can.
  std::string cannotExceedTheCap(std::size_t queued) const {
    if (queued > kCap) return "";
    return "only " + std::to_string(queued) + " bytes could be queued (receive buffer " +
           std::to_string(buffer_) + " bytes, net.core.rmem_max " + RmemMax() +
           "): the 64 KiB cap cannot be exceeded here";
  }

  int socket_fd() const { return near_; }

  std::unique_ptr<NetSocket> socket_;
  int far_ = -1;

 private:
  // Every byte, waiting for room; false once stopped or the connection refused.
  bool sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
      if (stop_) return false;
      pollfd p{far_, POLLOUT, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      const ssize_t n = ::send(far_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) bytes.remove_prefix(std::size_t(n));
    }
    return true;
  }

  int listener_ = -1;
  int near_ = -1;
  int buffer_ = 0;
  std::atomic<bool> stop_{false}, sent_{false};
  std::thread sender_;
};

// Four times the cap waiting: one read takes the cap, the first bytes in
// order; the rest stays queued; reading on takes it all, each read the cap at
// most, nothing lost.
TEST_F(ReadCap, OneReadTakesTheCapAndLeavesTheRestQueued) {
  startSending(Counted(0, kFill), false);
  const std::size_t queued = waitQueued(kFill);
  if (const std::string why = cannotExceedTheCap(queued); !why.empty()) GTEST_SKIP() << why;
  std::string got;
  EXPECT_EQ(socket_->readAvailable(got), NetSocket::Read::Open);
  EXPECT_EQ(got.size(), kCap) << "with " << queued << " bytes queued";
  EXPECT_TRUE(got == Counted(0, kCap)) << "not the first bytes, in order";
  // What was queued and not taken is still there (and the far end may have
  // sent more into the room the read made).
  EXPECT_GE(std::size_t(Queued(socket_fd())), queued - got.size());

  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (got.size() < kFill && Clock::now() < giveUp) {
    std::string more;
    socket_->readAvailable(more);
    EXPECT_LE(more.size(), kCap);
    got += more;
    if (more.empty()) socket_->waitReadable(Clock::now() + std::chrono::milliseconds(100));
  }
  EXPECT_EQ(got.size(), kFill);
  EXPECT_TRUE(got == Counted(0, kFill)) << "bytes lost or out of order";
}

// A far end that never stops sending: the read still comes back, with the
// cap. (Without the cap it would read for as long as the far end sends; the
// deadline is wide, a loaded machine's, not a speed.)
TEST_F(ReadCap, AFarEndThatNeverStopsSendingCannotHoldARead) {
  startSending(Counted(0, kFill), true);
  if (const std::string why = cannotExceedTheCap(waitQueued(kFill)); !why.empty())
    GTEST_SKIP() << why;
  std::string got;
  std::atomic<bool> back{false};
  std::thread reader([&] {
    socket_->readAvailable(got);
    back = true;
  });
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (!back && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool cameBack = back;
  stopSending();  // so that a read that did not come back ends now
  reader.join();
  EXPECT_TRUE(cameBack) << "one read took more than 10 s against an endless sender";
  EXPECT_EQ(got.size(), kCap);
  EXPECT_TRUE(got == Counted(0, got.size())) << "not the first bytes, in order";
}

// An urgent byte (telnet's Synch sends one) ends a receive early, at its
// mark: the reads after it still stop at the cap.
TEST_F(ReadCap, AnUrgentByteDoesNotLetAReadPastTheCap) {
  const std::size_t beforeMark = 100;
  ASSERT_EQ(::send(far_, Counted(0, beforeMark).data(), beforeMark, 0), ssize_t(beforeMark));
  ASSERT_EQ(::send(far_, "!", 1, MSG_OOB), 1);
  startSending(Counted(beforeMark, kFill), false);
  // The count stops at the mark: what waits behind it shows once it is passed.
  ASSERT_EQ(waitQueued(beforeMark), beforeMark);
  ASSERT_TRUE(waitSent()) << "the far end's bytes never all went out";
  std::string got;
  socket_->readAvailable(got);
  if (const std::string why = cannotExceedTheCap(got.size() + std::size_t(Queued(socket_fd())));
      !why.empty())
    GTEST_SKIP() << why;
  EXPECT_EQ(got.size(), kCap);
  EXPECT_TRUE(got == Counted(0, got.size())) << "not the bytes around the mark, in order";
}

}  // namespace
