// SPDX-License-Identifier: GPL-3.0-or-later
// A far end of an rfc2217: line on loopback that misbehaves as it is told:
// it accepts and says nothing, answers half a negotiation and stops, sends
// telnet options without end and never reads, or serves a proper session
// until the test resets the connection, after which it refuses new ones.
// Its thread ends with it, and gives up by itself after half a minute.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "harness/loopback.h"

namespace testing_support {

class ScriptedFarEnd {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Script { Silent, HalfNegotiation, EndlessOptions, ResetAfterSession };

  explicit ScriptedFarEnd(Script script) : script_(script) {
    // A small window, inherited by the connection: what the far end does not
    // read soon holds up the writer.
    listener_ = harness::ListenLoopback(port_, 4096);
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedFarEnd() {
    stop_ = true;
    thread_.join();
    closeListener();
  }
  ScriptedFarEnd(const ScriptedFarEnd&) = delete;
  ScriptedFarEnd& operator=(const ScriptedFarEnd&) = delete;

  std::string endpoint() const { return "rfc2217:127.0.0.1:" + std::to_string(port_); }

  // When the connection was accepted, once it was.
  std::optional<Clock::time_point> acceptedAt() {
    std::lock_guard lock(mutex_);
    return acceptedAt_;
  }
  // Whether a ResetAfterSession far end has been asked every line setting
  // and answers them (true before the answers are sent).
  bool sessionUp() const { return sessionUp_; }

  // Resets the session's connection and stops listening: the port refuses
  // from now on. Returns once both are done.
  void reset() {
    resetAsked_ = true;
    while (!resetDone_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  static constexpr auto kGiveUp = std::chrono::seconds(30);

  void closeListener() {
    std::lock_guard lock(mutex_);
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

  bool live() const { return !stop_ && Clock::now() < started_ + kGiveUp; }

  void put(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  // Reads until `needle` has come, the connection ends or the far end stops.
  bool readUntil(int fd, const std::string& needle, std::string& got) {
    while (live() && got.find(needle) == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      char buf[512];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      got.append(buf, std::size_t(n));
    }
    return got.find(needle) != std::string::npos;
  }

  void run() {
    using namespace std::string_literals;
    int fd = -1;
    while (live() && fd < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) == 1) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd < 0) return;
    {
      std::lock_guard lock(mutex_);
      acceptedAt_ = Clock::now();
    }
    // ser2net's offers: binary both ways, and DO COM-PORT-OPTION.
    const std::string offers = "\xFF\xFD\x00\xFF\xFB\x00\xFF\xFD\x2C"s;
    const std::string baudAnswer = "\xFF\xFA\x2C\x65\x00\x00\x12\xC0\xFF\xF0"s;
    const std::string dataSizeAnswer = "\xFF\xFA\x2C\x66\x08\xFF\xF0"s;
    const std::string restAnswers =
        "\xFF\xFA\x2C\x67\x01\xFF\xF0\xFF\xFA\x2C\x68\x01\xFF\xF0\xFF\xFA\x2C\x69\x01\xFF\xF0"s;
    const std::string stopSizeAsked = "\xFF\xFA\x2C\x04"s;
    std::string got;
    switch (script_) {
      case Script::Silent:
        break;
      case Script::HalfNegotiation:
        put(fd, offers);
        if (readUntil(fd, stopSizeAsked, got)) put(fd, baudAnswer + dataSizeAnswer);
        break;
      case Script::EndlessOptions:
        flood(fd);
        break;
      case Script::ResetAfterSession:
        put(fd, offers);
        if (readUntil(fd, stopSizeAsked, got)) {
          // Up before the answers go: the line they set may look first, and
          // this thread need not run again before it does.
          sessionUp_ = true;
          put(fd, baudAnswer + dataSizeAnswer + restAnswers);
        }
        serveUntilReset(fd);
        return;
    }
    while (live()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::close(fd);
  }

  // WILL ECHO again and again, each refused anew by the other side: a trickle
  // first, then as fast as the connection takes them; nothing is ever read.
  void flood(int fd) {
    using namespace std::string_literals;
    const std::string option = "\xFF\xFB\x01"s;
    const auto trickleEnds = Clock::now() + std::chrono::milliseconds(1500);
    while (live() && Clock::now() < trickleEnds) {
      put(fd, option);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string burst;
    for (int i = 0; i < 30000; ++i) burst += option;
    while (live()) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      if (::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
          errno != EAGAIN) {
        break;
      }
    }
  }

  // Reads what comes until the reset is asked for, then resets: a close with
  // a zero linger sends RST instead of FIN.
  void serveUntilReset(int fd) {
    while (live() && !resetAsked_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      char buf[512];
      if (::recv(fd, buf, sizeof buf, 0) <= 0) break;
    }
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    closeListener();
    resetDone_ = true;
  }

  const Script script_;
  int listener_ = -1;
  int port_ = 0;
  const Clock::time_point started_ = Clock::now();
  std::atomic<bool> stop_{false}, sessionUp_{false}, resetAsked_{false}, resetDone_{false};
  std::mutex mutex_;
  std::optional<Clock::time_point> acceptedAt_;
  std::thread thread_;
};

// The far ends that never agree to the line, by name: the cases of a test
// that runs against each.
struct FarEndRefusal {
  const char* name;
  ScriptedFarEnd::Script script;
};
inline constexpr FarEndRefusal kFarEndRefusals[] = {
    {"Silent", ScriptedFarEnd::Script::Silent},
    {"HalfNegotiation", ScriptedFarEnd::Script::HalfNegotiation},
    {"EndlessOptions", ScriptedFarEnd::Script::EndlessOptions},
};
inline void PrintTo(const FarEndRefusal& r, std::ostream* os) {
  *os << r.name;
}

}  // namespace testing_support
