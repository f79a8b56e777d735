// SPDX-License-Identifier: GPL-3.0-or-later
// ser2net turning away a second client: it sends its telnet offers, then its
// words ("Port already in use"), and closes with the client's bytes unread,
// which resets the connection. Whatever moment the reset reaches the line,
// the words that came before it end the message. The connection is a real
// loopback one; the far end acts at fixed points of the line's own writes,
// so that each moment is met every run, the one between the line's read of
// the offers and its answer to them included.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "harness/loopback.h"
#include "platform/line/net/net_connect.h"
#include "platform/line/net/net_socket.h"
#include "platform/line/net/network_line.h"
#include "platform/line/wire/serial_settings.h"
#include "support/expect_failure.h"

namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);

// ser2net 4's offers, byte for byte: WILL and DO SUPPRESS-GO-AHEAD, WILL
// and DONT ECHO, DO and WILL BINARY, DO COM-PORT-OPTION.
const std::string kOffers =
    "\xFF\xFB\x03\xFF\xFD\x03\xFF\xFB\x01\xFF\xFE\x01\xFF\xFD\x00\xFF\xFB\x00\xFF\xFD\x2C"s;
const std::string kWords = "Port already in use\r\n";

bool WaitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) == 1 &&
         (p.revents & events) != 0;
}

// The line's writes, in order: 1 its own offers, 2 its answers to the far
// end's, 3 the line settings. Where the far end's words and reset come.
struct Moment {
  const char* name;
  int write;    // the far end acts at this write of the line's
  bool before;  // before it goes out, or once it has
};
void PrintTo(const Moment& m, std::ostream* os) {
  *os << m.name;
}

const Moment kMoments[] = {
    // The offers, the words and the reset all before the line's first read.
    {"WithTheOffers", 1, false},
    // The offers read alone; the words and the reset before the answers go.
    {"BeforeTheAnswers", 2, true},
    {"BeforeTheLineSettings", 3, true},
    // While the line waits for the settings' answers, which never come.
    {"AfterTheLineSettings", 3, false},
};

// The line's side of a test's connection, a real socket; a far end's own
// stream hooks its steps into the calls it overrides.
class SocketStream : public platform::NetStream {
 public:
  explicit SocketStream(int fd) : socket_(fd) {}
  Read readAvailable(std::string& into) override { return socket_.readAvailable(into); }
  bool waitReadable(Clock::time_point until) override { return socket_.waitReadable(until); }
  bool writeAll(std::string_view bytes, Clock::time_point deadline) override {
    return socket_.writeAll(bytes, deadline);
  }

 private:
  platform::NetSocket socket_;
};

// A far end of the test's own on loopback, reached on the real clock.
class LoopbackDialer : public platform::NetDialer {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void sleepUntil(Clock::time_point when) override { platform::sleepUntil(when); }
};

// The far end and the line's side of one connection; the far end's steps
// run at the line's writes.
class TurnedAway : public LoopbackDialer {
 public:
  explicit TurnedAway(const Moment& moment) : moment_(moment) {
    listener_ = harness::ListenLoopback(port_);
  }
  ~TurnedAway() override {
    if (far_ >= 0) ::close(far_);
    if (listener_ >= 0) ::close(listener_);
  }

  std::string port() const { return std::to_string(port_); }
  // Writes refused after the reset had come: the moments that fall before a
  // write must meet a refusal, else the moment was not the one meant.
  int refusedWrites() const { return refused_; }

  std::unique_ptr<platform::NetStream> connect(const std::string& host, const std::string& port,
                                               Clock::time_point deadline) override {
    near_ = platform::connectWithin(host, port, deadline);
    return std::make_unique<Stream>(*this, near_);
  }

 private:
  class Stream : public SocketStream {
   public:
    Stream(TurnedAway& far, int fd) : SocketStream(fd), far_(far) {}
    bool writeAll(std::string_view bytes, Clock::time_point deadline) override {
      const int write = ++writes_;
      far_.act(write, true);
      const bool taken = SocketStream::writeAll(bytes, deadline);
      if (!taken && far_.reset_) ++far_.refused_;
      far_.act(write, false);
      return taken;
    }

   private:
    TurnedAway& far_;
    int writes_ = 0;
  };

  void act(int write, bool before) {
    if (write == 1 && !before) {
      ASSERT_TRUE(WaitFor(listener_, POLLIN));
      far_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      ASSERT_GE(far_, 0);
      // Held back by nothing, as ser2net's writes are.
      const int on = 1;
      ::setsockopt(far_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      send(kOffers);
      // Arrived, so that the line's next read takes them.
      ASSERT_TRUE(WaitFor(near_, POLLIN));
    }
    if (write == moment_.write && before == moment_.before) {
      send(kWords);
      // Closed with the line's bytes unread: the kernel resets the
      // connection. Done once the line's side has seen the reset.
      ::close(far_);
      far_ = -1;
      ASSERT_TRUE(WaitFor(near_, POLLHUP));
      reset_ = true;
    }
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(::send(far_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }

  const Moment moment_;
  int listener_ = -1;
  int port_ = 0;
  int far_ = -1;
  int near_ = -1;  // owned by the stream
  bool reset_ = false;
  int refused_ = 0;
};

class FarEndResetsWithWords : public testing::TestWithParam<Moment> {};

TEST_P(FarEndResetsWithWords, TheWordsEndTheMessage) {
  TurnedAway far(GetParam());
  platform::NetworkLine line({platform::NetProtocol::Rfc2217, "127.0.0.1", far.port()},
                             platform::parseOpenString("COM2:4800,n,8,1,RS,DS,CD"),
                             platform::WirePace::Skip, far);
  const std::uint8_t block[] = {0x00, 0x50, 0x42, 0x01, 0x0A};
  EXPECT_EQ(testing_support::FailureOf([&] { line.send(block); }),
            "Device unavailable: Port already in use");
  if (GetParam().before) {
    EXPECT_GE(far.refusedWrites(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, FarEndResetsWithWords, testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

// ser2net as it is: Nagle's rule left on, so that its words, written just
// after its offers, wait in its kernel until the offers are acknowledged;
// then its close, once bytes of the line's have come. The line's side
// acknowledges late, as a busy machine's may. The far end speaks when the
// line first waits to read or, if the line writes first, just after that
// write: then its close resets the connection with the words still unsent.
class SpeaksAndHoldsBackItsWords : public LoopbackDialer {
 public:
  SpeaksAndHoldsBackItsWords() { listener_ = harness::ListenLoopback(port_); }
  ~SpeaksAndHoldsBackItsWords() override {
    if (far_ >= 0) ::close(far_);
    if (listener_ >= 0) ::close(listener_);
  }
  std::string port() const { return std::to_string(port_); }

  std::unique_ptr<platform::NetStream> connect(const std::string& host, const std::string& port,
                                               Clock::time_point deadline) override {
    const int near = platform::connectWithin(host, port, deadline);
    const int off = 0;
    ::setsockopt(near, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
    if (WaitFor(listener_, POLLIN)) far_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return std::make_unique<Stream>(*this, near);
  }

 private:
  class Stream : public SocketStream {
   public:
    Stream(SpeaksAndHoldsBackItsWords& far, int fd) : SocketStream(fd), far_(far) {}
    bool waitReadable(Clock::time_point until) override {
      far_.speak();
      return SocketStream::waitReadable(until);
    }
    bool writeAll(std::string_view bytes, Clock::time_point deadline) override {
      const bool taken = SocketStream::writeAll(bytes, deadline);
      far_.speak();
      far_.closeOnceRead();
      return taken;
    }

   private:
    SpeaksAndHoldsBackItsWords& far_;
  };

  void speak() {
    if (spoken_ || far_ < 0) return;
    spoken_ = true;
    for (const std::string& bytes : {kOffers, kWords})
      (void)::send(far_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Closed with the line's bytes unread.
  void closeOnceRead() {
    if (far_ < 0 || !WaitFor(far_, POLLIN)) return;
    ::close(far_);
    far_ = -1;
  }

  int listener_ = -1;
  int port_ = 0;
  int far_ = -1;
  bool spoken_ = false;
};

TEST(FarEndHoldingBackItsWords, TheWordsStillEndTheMessage) {
  SpeaksAndHoldsBackItsWords far;
  platform::NetworkLine line({platform::NetProtocol::Rfc2217, "127.0.0.1", far.port()},
                             platform::parseOpenString("COM2:4800,n,8,1,RS,DS,CD"),
                             platform::WirePace::Skip, far);
  const std::uint8_t block[] = {0x00, 0x50, 0x42, 0x01, 0x0A};
  EXPECT_EQ(testing_support::FailureOf([&] { line.send(block); }),
            "Device unavailable: Port already in use");
}

}  // namespace
