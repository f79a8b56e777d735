// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "json_log.h"
#include "line_log.h"
#include "meter_feed.h"
#include "radio_pty.h"
#include "readable_log.h"
#include "receiver.h"

namespace radio {
namespace {

// After the stop signal, how long the line must stay quiet before the radio
// ends: the last block may still be on its way through the pty.
constexpr int kQuietBeforeExitMs = 200;

class Session {
 public:
  Session(const Options& options, int signalFd)
      : log_(options.logPath),
        json_(options.jsonPath.empty() ? nullptr : std::make_unique<LineLog>(options.jsonPath)),
        // Before the line, so that once the link is there the FIFO is too.
        meter_(options.gamePortPath.empty() ? nullptr
                                            : std::make_unique<MeterFeed>(options.gamePortPath)),
        pty_(options.linkPath),
        signalFd_(signalFd) {}

  int run() {
    if (pty_.linkPath().empty()) {
      // The sender needs the path; a script reads it from this first line.
      std::printf("%s\n", pty_.slavePath().c_str());
      std::fflush(stdout);
    }
    log_.write(ReadableStart(pty_.slavePath(), pty_.linkPath()));
    if (json_) json_->write(JsonStart(pty_.slavePath(), pty_.linkPath()));

    while (!serveOnce()) {
    }
    drain();
    if (const std::optional<Record> rest = receiver_.finish()) write(*rest);
    log_.write(ReadableSummary(receiver_));
    if (json_) json_->write(JsonSummary(receiver_));
    return kExitOk;
  }

 private:
  // Waits for bytes, the meter's next record, the end of a pause that takes
  // a block without its carriage return, or the stop signal, and serves
  // them; true once the signal came.
  bool serveOnce() {
    pollfd fds[3] = {{pty_.master(), POLLIN, 0},
                     {signalFd_, POLLIN, 0},
                     {meter_ ? meter_->timer() : -1, POLLIN, 0}};
    if (::poll(fds, 3, msUntilPauseEnds()) < 0) {
      if (errno == EINTR) return false;
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readLine();
    if (const std::optional<Record> paused = receiver_.pause(Clock::now())) write(*paused);
    if (fds[2].revents & POLLIN) meter_->send(receiver_.state().activeHz());
    return fds[1].revents & POLLIN;
  }

  // For poll: -1 while no frame waits, and never a millisecond short.
  int msUntilPauseEnds() const {
    const std::optional<Clock::time_point> ends = receiver_.pauseEnds();
    if (!ends) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*ends - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

  // Takes what the master has; false when nothing was there.
  bool readLine() {
    std::uint8_t buf[4096];
    const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return false;
      // With our own slave descriptor held there is no hang-up; anything
      // else would make poll report the master ready for ever.
      throw std::runtime_error(std::string("reading the line: ") + std::strerror(errno));
    }
    if (n == 0) return false;
    // Read now, while the sender that wrote these bytes has them set.
    const LineSettings line = lineSettings();
    for (const Record& r :
         receiver_.receive({buf, static_cast<std::size_t>(n)}, line, Clock::now())) {
      write(r);
    }
    return true;
  }

  void drain() {
    for (;;) {
      pollfd fd{pty_.master(), POLLIN, 0};
      const int ready = ::poll(&fd, 1, kQuietBeforeExitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || !readLine()) return;
    }
  }

  LineSettings lineSettings() const {
    termios t{};
    // The master reports the settings the sender put on the slave.
    if (::tcgetattr(pty_.master(), &t) != 0) {
      throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
    }
    return ReadLineSettings(t);
  }

  void write(const Record& r) {
    log_.write(ReadableRecord(r));
    if (json_) json_->write(JsonRecord(r));
  }

  LineLog log_;
  std::unique_ptr<LineLog> json_;
  std::unique_ptr<MeterFeed> meter_;
  RadioPty pty_;
  int signalFd_;
  Receiver receiver_;
};

}  // namespace

int RunRadio(const Options& options) {
  // Blocked before anything else, so that a stop signal sent during start-up
  // waits for the loop instead of killing the radio with its link in place.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &stops, nullptr);
  // A log reader that went away must not kill the radio.
  ::signal(SIGPIPE, SIG_IGN);
  const int signalFd = ::signalfd(-1, &stops, SFD_CLOEXEC);
  if (signalFd < 0) {
    std::fprintf(stderr, "ft757-radio: signalfd: %s\n", std::strerror(errno));
    return kExitFailure;
  }
  int code = kExitFailure;
  try {
    Session session(options, signalFd);
    code = session.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ft757-radio: %s\n", e.what());
  }
  ::close(signalFd);
  return code;
}

}  // namespace radio
