// SPDX-License-Identifier: GPL-3.0-or-later
// The real program for benchmarks: run on a pseudo-terminal of its own at
// 80 x 25, clicked and typed at, its CPU and memory read from /proc; and the
// reads with deadlines that time what it puts on its lines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "timing.h"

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

// The program on a terminal of its own.
class Program {
 public:
  Program(const std::string& com2, const std::string& gamePort, const std::string& option = "",
          const std::string& value = "") {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) || ::unlockpt(master_) ||
        ::ptsname_r(master_, name, sizeof name))
      throw std::runtime_error("no pseudo-terminal for the terminal");
    winsize size{25, 80, 0, 0};
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      int slave = ::open(name, O_RDWR);
      ::ioctl(slave, TIOCSCTTY, 0);
      ::ioctl(slave, TIOCSWINSZ, &size);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::setenv("COM2", com2.c_str(), 1);
      ::setenv("GAMEPORT", gamePort.c_str(), 1);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      if (option.empty()) {
        ::execl(FT757_BINARY, FT757_BINARY, static_cast<char*>(nullptr));
      } else {
        ::execl(FT757_BINARY, FT757_BINARY, option.c_str(), value.c_str(),
                static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
  }
  int terminal() const { return master_; }
  Clock::time_point started() const { return started_; }
  void send(const std::string& bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
      throw std::runtime_error("cannot write to the terminal");
  }
  // A left click at a screen cell (0-based), as xterm reports it (SGR).
  void click(int row, int col) const {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  }
  // CPU time used so far (user and system), from the scheduler's own count.
  double cpuMs() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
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
    for (auto it =
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
      ++n;
    }
    return n;
  }
  // Waits until the program has ended (Ctrl+Q).
  int quit() {
    send("\x11");
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      char buffer[4096];
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0 && ::read(master_, buffer, sizeof buffer) <= 0) {
      }
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
    }
    return -1;
  }

 private:
  long statusKb(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
};

}  // namespace bench
