// SPDX-License-Identifier: GPL-3.0-or-later
// COM2 served over the network, against a far end on loopback played by the
// test: the bytes each kind of endpoint puts on the connection, the kept
// connection made again, and the failures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "support/expect_failure.h"
#include "support/hex_text.h"

namespace {

using testing_support::HexText;

using testing_support::FailureOf;

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr const char* kOpenString = "COM2:4800,n,8,1,RS,DS,CD";
constexpr auto kPatience = std::chrono::seconds(5);

// "FF FA 2C" -> {0xFF, 0xFA, 0x2C}: pairs of hex digits, blanks ignored.
Bytes Hex(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// The stream without its option negotiations (IAC WILL/WONT/DO/DONT option):
// what is left are the sub-negotiations and the data, in order.
Bytes WithoutNegotiation(const Bytes& stream) {
  Bytes rest;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == 0xFF && i + 2 < stream.size() && stream[i + 1] >= 0xFB &&
        stream[i + 1] <= 0xFE) {
      i += 2;
      continue;
    }
    rest.push_back(stream[i]);
  }
  return rest;
}

// A listening socket on loopback at a port of the system's choosing.
class Listener {
 public:
  explicit Listener(bool listen = true, int backlog = 8, const char* address = "127.0.0.1") {
    const bool v6 = std::string(address).find(':') != std::string::npos;
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage storage{};
    socklen_t length;
    if (v6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
      a->sin6_family = AF_INET6;
      ::inet_pton(AF_INET6, address, &a->sin6_addr);
      length = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&storage);
      a->sin_family = AF_INET;
      ::inet_pton(AF_INET, address, &a->sin_addr);
      length = sizeof *a;
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
      throw std::runtime_error("bind");
    }
    if (listen && ::listen(fd_, backlog) != 0) throw std::runtime_error("listen");
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &length);
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  }
  ~Listener() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }
  std::string port() const { return std::to_string(port_); }

  // The next connection, or -1 when none comes in time.
  int accept() const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) != 1) {
      return -1;
    }
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// One accepted connection, seen from the far end.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  ~Peer() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void write(const Bytes& bytes) const {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Ends our side only: what was written is still delivered, where a close
  // with the client's bytes unread would reset the connection and could
  // take our last words with it.
  void shutdownWrite() const { ::shutdown(fd_, SHUT_WR); }
  // Reads until `done` holds for what came, the connection ends, or time runs out.
  const Bytes& readUntil(const std::function<bool(const Bytes&)>& done) {
    const auto giveUp = Clock::now() + kPatience;
    while (!done(got_) && Clock::now() < giveUp) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      std::uint8_t buf[512];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      got_.insert(got_.end(), buf, buf + n);
    }
    return got_;
  }
  const Bytes& readToEnd() {
    return readUntil([](const Bytes&) { return false; });
  }
  const Bytes& readUntilContains(const Bytes& needle) {
    return readUntil([&](const Bytes& got) { return Contains(got, needle); });
  }

 private:
  int fd_;
  Bytes got_;
};

// What ser2net's telnet(rfc2217) accepter does first: offers binary both ways
// and asks for the COM-PORT-OPTION, then answers each line setting once
// it has been asked for (the last of them is the stop size). `before` goes
// out with the offers, ahead of them.
void AgreeComPort(Peer& peer, const Bytes& before = {}) {
  peer.write(Join({before, Hex("FF FD 00 FF FB 00 FF FD 2C")}));
  peer.readUntilContains(Hex("FF FA 2C 04"));
  peer.write(
      Hex("FF FA 2C 65 00 00 12 C0 FF F0  FF FA 2C 66 08 FF F0  FF FA 2C 67 01 FF F0"
          "FF FA 2C 68 01 FF F0  FF FA 2C 69 01 FF F0"));
}

// The telnet form of everything the port sends while it sets the line, with
// the stop bits in hex ("01" or "02").
Bytes LineSettings(const std::string& stopBits) {
  return Hex(
      "FF FA 2C 01 00 00 12 C0 FF F0"  // 4800 bit/s
      "FF FA 2C 02 08 FF F0"           // 8 data bits
      "FF FA 2C 03 01 FF F0"           // no parity
      "FF FA 2C 04 " +
      stopBits +
      " FF F0"                  // the stop bits
      "FF FA 2C 05 01 FF F0"    // no flow control
      "FF FA 2C 05 0C FF F0"    // RTS off
      "FF FA 2C 05 09 FF F0");  // DTR off
}
const Bytes kLineSettings = LineSettings("01");
const Bytes kDtrOn = Hex("FF FA 2C 05 08 FF F0");
const Bytes kDtrOff = Hex("FF FA 2C 05 09 FF F0");

const Bytes kBlock = Hex("00 50 42 01 0A 0D");
const Bytes kToggle = Hex("00 50 42 01 04 0D");

std::string Endpoint(const char* protocol, const Listener& far, const char* host = "127.0.0.1") {
  return std::string(protocol) + ":" + host + ":" + far.port();
}

// What the far end of an rfc2217 line hears of two sends through a port
// tuned so: a block, then a data byte equal to IAC, which goes doubled.
Bytes Rfc2217Session(const platform::LineTuning& tuning) {
  Listener far;
  auto seen = std::async(std::launch::async, [&] {
    Peer peer(far.accept());
    AgreeComPort(peer);
    return peer.readToEnd();
  });
  {
    platform::SerialPort port(Endpoint("rfc2217", far), kOpenString, platform::WirePace::Wait,
                              tuning);
    port.send(kBlock);
    port.send(Hex("99 FF 0D"));
  }
  return seen.get();
}

TEST(NetworkLine, Rfc2217SetsTheLineAndRaisesDtrOnlyAroundEachBlock) {
  const Bytes stream = Rfc2217Session({});
  EXPECT_TRUE(Contains(stream, Hex("FF FB 2C"))) << "no WILL COM-PORT-OPTION: " << HexText(stream);
  const Bytes expected =
      Join({kLineSettings, kDtrOn, kBlock, kDtrOff, kDtrOn, Hex("99 FF FF 0D"), kDtrOff});
  EXPECT_EQ(HexText(WithoutNegotiation(stream)), HexText(expected));
}

// The wiring's two stop bits are asked of the far end's line, its answer
// waited for as every setting's is; a pause after each byte changes nothing
// of what the connection carries.
TEST(NetworkLine, Rfc2217AsksTheFarEndForTheWiringsStopBits) {
  EXPECT_EQ(HexText(WithoutNegotiation(Rfc2217Session({.stopBits = 2, .byteGapMs = 5}))),
            HexText(Join({LineSettings("02"), kDtrOn, kBlock, kDtrOff, kDtrOn, Hex("99 FF FF 0D"),
                          kDtrOff})));
}

TEST(NetworkLine, AFarEndThatNeverAnswersTheStopBitsIsAnUnavailableDevice) {
  Listener far;
  std::promise<void> done;
  auto served = std::async(std::launch::async, [&] {
    Peer peer(far.accept());
    peer.write(Hex("FF FD 00 FF FB 00 FF FD 2C"));
    peer.readUntilContains(Hex("FF FA 2C 04 02 FF F0"));
    // Speed, data size, parity and the controls: all but the stop size.
    peer.write(
        Hex("FF FA 2C 65 00 00 12 C0 FF F0  FF FA 2C 66 08 FF F0  FF FA 2C 67 01 FF F0"
            "FF FA 2C 69 01 FF F0"));
    done.get_future().wait();
  });
  platform::SerialPort port(Endpoint("rfc2217", far), kOpenString, platform::WirePace::Wait,
                            {.stopBits = 2});
  EXPECT_EQ(FailureOf([&] { port.send(kBlock); }), "Device unavailable");
  done.set_value();
  served.get();
}

// Over a raw connection the pause is all the wiring can ask: each byte
// leaves on its own, no sooner than its place in the wire time (the floor
// only, which no load can break).
TEST(NetworkLine, APauseFollowsEveryByteOnARawConnection) {
  Listener far;
  std::promise<Clock::time_point> connected;
  auto arrivals = std::async(std::launch::async, [&] {
    const int fd = far.accept();
    std::vector<Clock::time_point> at;
    const auto giveUp = Clock::now() + kPatience;
    while (at.size() < kBlock.size() && Clock::now() < giveUp) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      std::uint8_t byte;
      if (::recv(fd, &byte, 1, 0) != 1) break;
      at.push_back(Clock::now());
    }
    ::close(fd);
    return at;
  });
  constexpr platform::LineTuning kTuning{.byteGapMs = 25};
  const platform::SerialSettings settings =
      platform::tuned(platform::parseOpenString(kOpenString), kTuning);
  platform::SerialPort port(Endpoint("tcp", far), kOpenString, platform::WirePace::Wait, kTuning);
  const auto started = Clock::now();
  port.send(kBlock);
  const auto took = Clock::now() - started;
  const std::vector<Clock::time_point> at = arrivals.get();
  ASSERT_EQ(at.size(), kBlock.size());
  for (std::size_t k = 0; k < at.size(); ++k) {
    EXPECT_GE(at[k] - started, platform::wireTime(settings, k)) << "byte " << k + 1;
  }
  EXPECT_GE(took, platform::wireTime(settings, kBlock.size()));
}

// A far end that closes while a paced block is on its way has cut the block
// short: the command fails, even when the close comes before the last byte,
// whose write into the closed connection would still have been taken.
TEST(NetworkLine, AFarEndThatClosesInTheMiddleOfAPacedBlockIsAnIoError) {
  Listener far;
  auto served = std::async(std::launch::async, [&] {
    Peer peer(far.accept());
    const Bytes got = peer.readUntil([](const Bytes& bytes) { return bytes.size() >= 5; });
    peer.close();
    return got;
  });
  platform::SerialPort port(Endpoint("tcp", far), kOpenString, platform::WirePace::Wait,
                            {.byteGapMs = 100});
  EXPECT_EQ(FailureOf([&] { port.send(kBlock); }), "Device I/O error");
  EXPECT_EQ(HexText(served.get()), HexText(Bytes(kBlock.begin(), kBlock.begin() + 5)));
}

// MCCPv1's start of compression (IAC SB 85 WILL, with no IAC SE of its own)
// from a far end, as the last bytes of a read or just before an IAC: it means
// nothing to a serial line, and the line is set and the block sent as ever.
TEST(NetworkLine, AnOldCompressionMarkerFromTheFarEndChangesNothing) {
  const Bytes marker = Hex("FF FA 55 FB");
  for (const bool endsARead : {true, false}) {
    SCOPED_TRACE(endsARead ? "the marker ends a read" : "an IAC follows the marker");
    Listener far;
    auto seen = std::async(std::launch::async, [&] {
      Peer peer(far.accept());
      if (endsARead) {
        peer.write(marker);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // read on its own
        AgreeComPort(peer);
      } else {
        AgreeComPort(peer, marker);
      }
      return peer.readToEnd();
    });
    std::string failure;
    {
      platform::SerialPort port(Endpoint("rfc2217", far), kOpenString);
      failure = FailureOf([&] { port.send(kBlock); });
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(HexText(WithoutNegotiation(seen.get())),
              HexText(Join({kLineSettings, kDtrOn, kBlock, kDtrOff})));
  }
}

TEST(NetworkLine, TcpCarriesTheBlocksAloneOnOneConnection) {
  for (const char* host : {"127.0.0.1", "[::1]", "localhost"}) {
    SCOPED_TRACE(host);
    Listener far(true, 8, std::string(host) == "[::1]" ? "::1" : "127.0.0.1");
    auto seen = std::async(std::launch::async, [&] {
      Peer peer(far.accept());
      return peer.readToEnd();
    });
    {
      // Through the command step, as the program's modules send.
      cat::CatLink link(Endpoint("tcp", far, host));
      float frequency = 14.25f;
      link.SendCatCommand(frequency, cat::kSetFrequency);
      link.SendCatCommand(frequency, cat::kDialLockToggle);
    }
    EXPECT_EQ(HexText(seen.get()), HexText(Join({kBlock, kToggle})));
  }
}

// Over the network too, a command returns only when its bytes would have
// left the far end's wire: 12.5 ms for six bytes at 4800 bit/s (the floor
// only, which no load can break).
TEST(NetworkLine, EachCommandTakesAtLeastItsWireTime) {
  constexpr int kCommands = 40;
  Listener far;
  auto seen = std::async(std::launch::async, [&] {
    Peer peer(far.accept());
    return peer.readToEnd().size();
  });
  Clock::duration took{};
  {
    platform::SerialPort port(Endpoint("tcp", far), kOpenString);
    port.send(kBlock);  // connected before the clock starts
    const auto started = Clock::now();
    for (int i = 0; i < kCommands; ++i) port.send(kBlock);
    took = Clock::now() - started;
  }
  EXPECT_EQ(seen.get(), 6u * (kCommands + 1));
  EXPECT_GE(took, kCommands * std::chrono::microseconds(12500));
}

// The far end closes between two commands (ser2net stopped and started):
// the next command finds the connection closed before it writes, connects
// again, and its block arrives whole.
TEST(NetworkLine, AConnectionClosedBetweenCommandsIsMadeAgain) {
  for (const char* protocol : {"rfc2217", "tcp"}) {
    SCOPED_TRACE(protocol);
    const bool telnet = std::string(protocol) == "rfc2217";
    const Bytes first = telnet ? Join({kLineSettings, kDtrOn, kBlock, kDtrOff}) : kBlock;
    const Bytes second = telnet ? Join({kLineSettings, kDtrOn, kToggle, kDtrOff}) : kToggle;
    Listener far;
    std::promise<void> firstSent, firstClosed;
    auto seen = std::async(std::launch::async, [&] {
      std::vector<Bytes> connections;
      {
        Peer peer(far.accept());
        if (telnet) AgreeComPort(peer);
        firstSent.get_future().wait();
        connections.push_back(peer.readUntil(
            [&](const Bytes& got) { return WithoutNegotiation(got).size() >= first.size(); }));
      }
      firstClosed.set_value();
      Peer peer(far.accept());
      if (telnet) AgreeComPort(peer);
      connections.push_back(peer.readToEnd());
      return connections;
    });
    {
      platform::SerialPort port(Endpoint(protocol, far), kOpenString);
      port.send(kBlock);
      firstSent.set_value();
      firstClosed.get_future().wait();
      port.send(kToggle);
    }
    const std::vector<Bytes> connections = seen.get();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(HexText(WithoutNegotiation(connections[0])), HexText(first));
    EXPECT_EQ(HexText(WithoutNegotiation(connections[1])), HexText(second));
  }
}

TEST(NetworkLine, AFarEndGoneForGoodAfterConnectingIsAnIoError) {
  for (const char* protocol : {"rfc2217", "tcp"}) {
    SCOPED_TRACE(protocol);
    Listener far;
    std::promise<void> sent, gone;
    auto served = std::async(std::launch::async, [&] {
      Peer peer(far.accept());
      if (std::string(protocol) == "rfc2217") AgreeComPort(peer);
      sent.get_future().wait();
      peer.close();
      far.close();
      gone.set_value();
    });
    platform::SerialPort port(Endpoint(protocol, far), kOpenString);
    EXPECT_EQ(FailureOf([&] { port.send(kBlock); }), "");
    sent.set_value();
    gone.get_future().wait();
    EXPECT_EQ(FailureOf([&] { port.send(kToggle); }), "Device I/O error");
    served.get();
  }
}

// ser2net's own words before it closes: the port is held by another client,
// or its device cannot be opened.
TEST(NetworkLine, WordsOfAFarEndThatClosesEndTheMessage) {
  const struct {
    const char* protocol;
    const char* words;
    const char* expected;
  } cases[] = {
      {"tcp", "Port already in use\r\n", "Device unavailable: Port already in use"},
      {"rfc2217", "Port already in use\r\n", "Device unavailable: Port already in use"},
      {"tcp", "Device open failure: Value or file not found\r\n",
       "Device unavailable: Device open failure: Value or file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " " + c.words);
    Listener far;
    auto served = std::async(std::launch::async, [&] {
      Peer peer(far.accept());
      // As ser2net's telnet accepter: its offers first, then the words.
      if (std::string(c.protocol) == "rfc2217") peer.write(Hex("FF FB 03 FF FD 00 FF FD 2C"));
      peer.write(Bytes(c.words, c.words + std::strlen(c.words)));
      peer.shutdownWrite();
      peer.readToEnd();
    });
    std::string message;
    {
      platform::SerialPort port(Endpoint(c.protocol, far), kOpenString);
      // Found while connecting, during the first command's wire time, or
      // before the second's write.
      message = FailureOf([&] {
        port.send(kBlock);
        port.send(kToggle);
      });
    }  // the port closes, so the far end's read comes to its end
    served.get();
    EXPECT_EQ(message, c.expected);
  }
}

// After a failure the connection is not used again: the next command
// connects anew, as the first did, and its block arrives whole there. Here
// the port was held by another client ("Port already in use") that has
// left by the next command.
TEST(NetworkLine, AfterAFailureTheNextCommandConnectsAnew) {
  for (const char* protocol : {"rfc2217", "tcp"}) {
    SCOPED_TRACE(protocol);
    const bool telnet = std::string(protocol) == "rfc2217";
    Listener far;
    std::promise<void> refused;
    auto served = std::async(std::launch::async, [&] {
      {
        Peer peer(far.accept());
        if (telnet) peer.write(Hex("FF FB 03 FF FD 00 FF FD 2C"));
        peer.write(Hex("50 6F 72 74 20 62 75 73 79 0D 0A"));  // "Port busy"
        peer.shutdownWrite();
        refused.get_future().wait();
        peer.readToEnd();
      }
      Peer peer(far.accept());
      if (telnet) AgreeComPort(peer);
      return Bytes(peer.readToEnd());
    });
    {
      platform::SerialPort port(Endpoint(protocol, far), kOpenString);
      EXPECT_EQ(FailureOf([&] {
                  port.send(kBlock);
                  port.send(kBlock);
                }),
                "Device unavailable: Port busy");
      refused.set_value();
      EXPECT_EQ(FailureOf([&] { port.send(kToggle); }), "");
    }
    const Bytes expected = telnet ? Join({kLineSettings, kDtrOn, kToggle, kDtrOff}) : kToggle;
    EXPECT_EQ(HexText(WithoutNegotiation(served.get())), HexText(expected));
  }
}

TEST(NetworkLine, NoOneToConnectToIsAnUnavailableDevice) {
  Listener bound(false);  // holds the port, so that nothing else listens there
  const std::string cases[] = {
      Endpoint("tcp", bound),
      Endpoint("rfc2217", bound),
      // Empty labels: refused by the resolver itself, without asking any server.
      "tcp:no..such..host:3001",
  };
  for (const std::string& endpoint : cases) {
    SCOPED_TRACE(endpoint);
    platform::SerialPort port(endpoint, kOpenString);
    EXPECT_EQ(FailureOf([&] { port.send(kBlock); }), "Device unavailable");
  }
}

// Each of these holds the screen for the whole time limit of 2 s, and no
// longer: measured with a margin wide enough for a loaded machine.
TEST(NetworkLine, AFarEndThatDoesNotAnswerInTwoSecondsIsAnUnavailableDevice) {
  // A telnet peer that never agrees to the COM-PORT-OPTION: the kernel
  // takes the connection, nobody answers on it.
  Listener silent;
  // A connect that never completes: the only place in the accept queue is
  // taken by a connection nobody accepts, so the next one's SYN goes unanswered.
  Listener full(true, 0);
  const int occupant = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(full.port())));
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(::connect(occupant, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  for (const std::string& endpoint : {Endpoint("rfc2217", silent), Endpoint("tcp", full)}) {
    SCOPED_TRACE(endpoint);
    platform::SerialPort port(endpoint, kOpenString);
    const auto started = Clock::now();
    EXPECT_EQ(FailureOf([&] { port.send(kBlock); }), "Device unavailable");
    const auto held = Clock::now() - started;
    EXPECT_GE(held, std::chrono::milliseconds(1500));
    EXPECT_LE(held, std::chrono::seconds(4));
  }
  ::close(occupant);
}

// A far end that takes the connection and then reads no more: once what it
// left unread fills the connection, the next command holds the screen for
// the time limit of 2 s, no longer, and fails. The commands go out without
// their wire time, so that the connection fills in a moment.
TEST(NetworkLine, AFarEndThatStopsReadingHoldsACommandForTwoSecondsAndIsAnIoError) {
  Listener far;
  const int small = 4096;
  ASSERT_EQ(::setsockopt(far.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  platform::SerialPort port(Endpoint("tcp", far), kOpenString, platform::WirePace::Skip);
  ASSERT_EQ(FailureOf([&] { port.send(kBlock); }), "");
  const int peer = far.accept();  // taken, never read
  ASSERT_GE(peer, 0);

  std::optional<platform::DeviceFailure> failure;
  Clock::duration held{};
  for (int sent = 0; !failure && sent < 10'000'000; ++sent) {
    const auto started = Clock::now();
    try {
      port.send(kBlock);
    } catch (const platform::DeviceFailure& f) {
      failure = f;
    }
    held = Clock::now() - started;
  }
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(), "Device I/O error");
  // The block was on its way: some of it may have reached the far end.
  EXPECT_EQ(failure->bytesOut(), platform::BytesOut::Part);
  EXPECT_GE(held, std::chrono::milliseconds(1500));
  EXPECT_LE(held, std::chrono::seconds(4));
  ::close(peer);
}

}  // namespace
