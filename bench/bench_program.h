// SPDX-License-Identifier: GPL-3.0-or-later
// The real program for benchmarks: run on a pseudo-terminal of its own at
// 80 x 25, clicked and typed at, its CPU and memory read from /proc; and the
// reads with deadlines that time what it puts on its lines.
#pragma once

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "harness/process.h"
#include "harness/pty.h"

namespace bench {

// Waits until fd has bytes or the deadline passes; reads them all.
inline std::optional<Clock::time_point> ReadUntil(int fd, Clock::time_point deadline,
                                                  std::string* into = nullptr) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left.count()) + 1) <= 0) continue;
    const auto at = Clock::now();
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (into) into->append(buffer, size_t(n));
      return at;
    }
  }
}

// Reads until nothing has come for `quiet`; the time of the last byte.
inline std::optional<Clock::time_point> ReadUntilQuiet(int fd, std::chrono::milliseconds quiet,
                                                       Clock::time_point deadline,
                                                       std::size_t* bytes = nullptr) {
  std::optional<Clock::time_point> last;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(quiet.count())) <= 0) return last;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      last = Clock::now();
      if (bytes) *bytes += size_t(n);
    }
    if (Clock::now() > deadline) return last;
  }
}

// The program on a terminal of its own, 80 x 25; `env` adds to its
// environment (COM2's line settings, say).
class Program {
 public:
  Program(const std::string& com2, const std::string& gamePort, const std::string& option = "",
          const std::string& value = "", const std::map<std::string, std::string>& env = {})
      : started_(Clock::now()), process_(Options(terminal_, com2, gamePort, option, value, env)) {
    // The program's own opening is the only one left: a hang-up reaches it.
    terminal_.closeSlave();
  }
  ~Program() { process_.kill(SIGTERM); }
  int terminal() const { return terminal_.master(); }
  pid_t pid() const { return process_.pid(); }
  Clock::time_point started() const { return started_; }
  void send(const std::string& bytes) const {
    if (::write(terminal(), bytes.data(), bytes.size()) != ssize_t(bytes.size()))
      throw std::runtime_error("cannot write to the terminal");
  }
  // A left click at a screen cell (0-based), as xterm reports it (SGR).
  void click(int row, int col) const {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  }
  // CPU time used so far (user and system), from the scheduler's own count.
  double cpuMs() const {
    std::ifstream in("/proc/" + std::to_string(process_.pid()) + "/schedstat");
    double ns = -1;
    in >> ns;
    return ns / 1e6;
  }
  long peakKb() const { return statusKb("VmHWM:"); }
  long residentKb() const { return statusKb("VmRSS:"); }
  // The descriptors the program has open now.
  int openDescriptors() const {
    std::error_code ignored;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(
             "/proc/" + std::to_string(process_.pid()) + "/fd", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
      ++n;
    }
    return n;
  }
  // Waits until the program has ended (Ctrl+Q), reading away what it draws;
  // its exit code, or -1 when it is still running after 5 s.
  int quit() {
    send("\x11");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      char buffer[4096];
      pollfd p{terminal(), POLLIN, 0};
      if (::poll(&p, 1, 10) > 0 && ::read(terminal(), buffer, sizeof buffer) <= 0) {
      }
      if (!process_.running()) return process_.wait(std::chrono::milliseconds(0)).value_or(-1);
    }
    return -1;
  }

 private:
  long statusKb(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(process_.pid()) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
  }

  static harness::ProcessOptions Options(harness::Pty& terminal, const std::string& com2,
                                         const std::string& gamePort, const std::string& option,
                                         const std::string& value,
                                         const std::map<std::string, std::string>& env) {
    terminal.setSize(25, 80);
    harness::ProcessOptions o{.argv = {FT757_BINARY},
                              .env = {{"COM2", com2},
                                      {"GAMEPORT", gamePort},
                                      {"TERM", "xterm-256color"},
                                      {"LANG", "C.UTF-8"}},
                              .terminal = terminal.slavePath()};
    if (!option.empty()) o.argv.insert(o.argv.end(), {option, value});
    o.env.insert(env.begin(), env.end());
    return o;
  }

  harness::Pty terminal_;
  Clock::time_point started_;
  harness::Process process_;
};

}  // namespace bench
