// SPDX-License-Identifier: GPL-3.0-or-later
// Game-port readings from the Linux joystick API.
#include "platform/game_port/game_port.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/failures/failure.h"

namespace platform {
namespace {

static_assert(sizeof(js_event) == 8, "a js_event record is eight bytes");

// The hardware's timing window: each read waits this long for a fresh event.
constexpr std::chrono::milliseconds kWindow{2};

// -32767..32767 (and -32768) onto the port's 0..255.
int countFor(int value) {
  return (value + 32768) >> 8;
}

}  // namespace

GamePort::GamePort(std::string devicePath) : path_(std::move(devicePath)) {}

GamePort::~GamePort() {
  close();
}

int GamePort::read(int input) {
  if (input < 0 || input >= kInputs) throw Failure(message::kIllegalFunctionCall);
  const auto windowEnd = std::chrono::steady_clock::now() + kWindow;
  if (fd_ < 0) open();
  // Every event that arrives while the window is open counts.
  while (fd_ >= 0) {
    const auto left = windowEnd - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) break;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    pollfd p{fd_, POLLIN, 0};
    if (::ppoll(&p, 1, &timeout, nullptr) > 0) readSome(kBufferSize);
  }
  if (fd_ >= 0) drainQueued();
  // No device, or one that failed or ended during the window: still take the
  // whole window.
  std::this_thread::sleep_until(windowEnd);
  return counts_[input];
}

void GamePort::open() {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 && firstError_ == 0) firstError_ = errno;
  partialSize_ = 0;
}

void GamePort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  partialSize_ = 0;  // a fragment of a stream that ended can never be completed
}

std::size_t GamePort::readSome(std::size_t limit) {
  unsigned char buffer[kBufferSize];
  // Start behind a kept fragment so that a record split across reads is joined.
  std::memcpy(buffer, partial_.data(), partialSize_);
  const std::size_t room = std::min(limit, sizeof buffer - partialSize_);
  ssize_t got;
  do {
    got = ::read(fd_, buffer + partialSize_, room);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  if (got <= 0) {
    // End of a FIFO whose writer left, or a device that failed or was
    // unplugged: open it afresh on a later read.
    if (got < 0 && firstError_ == 0) firstError_ = errno;
    close();
    return 0;
  }
  const std::size_t total = partialSize_ + static_cast<std::size_t>(got);
  std::size_t at = 0;
  for (; total - at >= kRecordSize; at += kRecordSize) take(buffer + at);
  partialSize_ = total - at;
  std::memcpy(partial_.data(), buffer + at, partialSize_);
  return static_cast<std::size_t>(got);
}

void GamePort::drainQueued() {
  int queued = 0;
  if (::ioctl(fd_, FIONREAD, &queued) == 0) {
    // Exactly what was written before the window closed, so that a writer
    // that keeps the device full cannot hold the read past its window. At
    // least one read even when nothing waits: a FIFO whose writer left tells
    // so only by its end.
    do {
      const std::size_t got = readSome(std::max<std::size_t>(std::size_t(queued), kRecordSize));
      if (got == 0) return;
      queued -= static_cast<int>(got);
    } while (queued > 0);
    return;
  }
  // A device that cannot tell: read until it has nothing, within a bound.
  for (int round = 0; round < 64 && fd_ >= 0; ++round) {
    if (readSome(kBufferSize) == 0) return;
  }
}

void GamePort::take(const unsigned char* record) {
  js_event event;
  std::memcpy(&event, record, sizeof event);
  // Initial-state events report the axis position at open; they count too.
  const unsigned type = event.type & ~JS_EVENT_INIT;
  if (type == JS_EVENT_AXIS && event.number < kInputs) {
    counts_[event.number] = countFor(event.value);
  }
}

}  // namespace platform
