// Game-port readings from the Linux joystick API.
#include "platform/game_port.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/failure.h"

namespace platform {
namespace {

static_assert(sizeof(js_event) == 8, "a js_event record is eight bytes");

// The hardware's timing window: each read waits this long for a fresh event.
constexpr std::chrono::milliseconds kWindow{2};

// -32767..32767 (and -32768) onto the port's 0..255.
int CountFor(int value) {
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
  if (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(kWindow.count()));
    drain();
  }
  // No device, or one that failed or ended at once: still take the whole
  // window, so that a polling loop does not spin.
  if (fd_ < 0) std::this_thread::sleep_until(windowEnd);
  return counts_[input];
}

void GamePort::open() {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  partialSize_ = 0;
}

void GamePort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  partialSize_ = 0;  // a fragment of a stream that ended can never be completed
}

void GamePort::drain() {
  unsigned char buffer[512 * kRecordSize];
  // More than a full pipe's worth; the bound only keeps a writer that never
  // pauses from holding the caller here for ever.
  for (int round = 0; round < 64; ++round) {
    // Start behind a kept fragment so that a record split across reads is joined.
    std::memcpy(buffer, partial_.data(), partialSize_);
    const ssize_t got = ::read(fd_, buffer + partialSize_, sizeof buffer - partialSize_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {
      // End of a FIFO whose writer left, or a device that failed or was
      // unplugged: open it afresh on a later read.
      close();
      return;
    }
    const std::size_t total = partialSize_ + static_cast<std::size_t>(got);
    std::size_t at = 0;
    for (; total - at >= kRecordSize; at += kRecordSize) take(buffer + at);
    partialSize_ = total - at;
    std::memcpy(partial_.data(), buffer + at, partialSize_);
  }
}

void GamePort::take(const unsigned char* record) {
  js_event event;
  std::memcpy(&event, record, sizeof event);
  // Initial-state events report the axis position at open; they count too.
  const unsigned type = event.type & ~JS_EVENT_INIT;
  if (type == JS_EVENT_AXIS && event.number < kInputs) {
    counts_[event.number] = CountFor(event.value);
  }
}

}  // namespace platform
