// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter_feed.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace radio {
namespace {

std::runtime_error Failed(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

int AxisValueFor(int count) {
  return count * 256 - 32768 + 128;
}

MeterFeed::MeterFeed(std::string path) : path_(std::move(path)) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    if (!S_ISFIFO(st.st_mode)) throw std::runtime_error(path_ + ": exists and is not a FIFO");
  } else if (errno != ENOENT || ::mkfifo(path_.c_str(), 0600) != 0) {
    throw Failed("making the FIFO " + path_);
  } else {
    made_ = true;
  }
  fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw Failed("opening the FIFO " + path_);
  timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timer_ < 0) throw Failed("timerfd_create");
  const long ns = std::chrono::nanoseconds(kMeterPeriod).count();
  const itimerspec every{{0, ns}, {0, ns}};
  if (::timerfd_settime(timer_, 0, &every, nullptr) != 0) throw Failed("timerfd_settime");
}

MeterFeed::~MeterFeed() {
  if (timer_ >= 0) ::close(timer_);
  if (fd_ >= 0) ::close(fd_);
  if (made_) ::unlink(path_.c_str());
}

void MeterFeed::send(std::int64_t hz) {
  std::uint64_t expirations = 0;
  ssize_t ignored = ::read(timer_, &expirations, sizeof expirations);
  (void)ignored;  // nothing due yet is no harm: the record goes out anyway
  dropUnread();
  js_event e{};
  e.time = static_cast<__u32>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start_)
                                  .count());
  e.value = static_cast<__s16>(AxisValueFor(model_.reading(hz)));
  e.type = JS_EVENT_AXIS;
  e.number = 0;
  // Eight bytes are written whole or not at all; with the FIFO kept empty a
  // failure can only be a reader's odd doing, and the next record follows.
  ignored = ::write(fd_, &e, sizeof e);
}

// Only the latest reading counts, as on a real joystick device, whose queue
// the reader drains anyway.
void MeterFeed::dropUnread() {
  int queued = 0;
  if (::ioctl(fd_, FIONREAD, &queued) != 0) return;
  char buffer[4096];
  while (queued > 0) {
    const ssize_t got = ::read(fd_, buffer, std::min<std::size_t>(sizeof buffer, queued));
    if (got <= 0) return;  // the reader took them first
    queued -= static_cast<int>(got);
  }
}

}  // namespace radio
