// SPDX-License-Identifier: GPL-3.0-or-later
// The PC game port's four resistive inputs, read from a Linux joystick device.
//
// The device (a joystick, or a FIFO carrying the same js_event records) is
// opened on the first read and kept open; after it fails, ends or goes away it
// is opened again on a later read. Each read takes the hardware's whole timing
// window, reads every event that arrives in it and what is queued when it
// closes, and keeps the latest value of each axis: a reading is never older
// than the window's end, and an input that never answers keeps its last value.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace platform {

class GamePort {
 public:
  explicit GamePort(std::string devicePath);
  ~GamePort();
  GamePort(const GamePort&) = delete;
  GamePort& operator=(const GamePort&) = delete;

  // The count 0..255 of input 0..3 (axis n of the device). Like the hardware's
  // timing window it takes about 2 ms, with or without a device and however
  // fast events arrive, so a polling loop runs at the hardware's pace.
  // An input outside 0..3 fails with "Illegal function call".
  int read(int input);

  // Why the device could not be opened or read, the first time it could not:
  // an errno value, 0 while every try went well (or none was made). A device
  // that fails reads as one with nothing connected, so this is the only
  // word of it.
  int firstError() const { return firstError_; }
  const std::string& path() const { return path_; }

 private:
  static constexpr int kInputs = 4;
  static constexpr std::size_t kRecordSize = 8;  // sizeof(struct js_event)
  static constexpr std::size_t kBufferSize = 512 * kRecordSize;

  void open();
  void close();
  // One read of at most `limit` bytes; the bytes read, 0 when nothing was
  // waiting. Closes the device on end or error.
  std::size_t readSome(std::size_t limit);
  void drainQueued();  // what waits now, not what a busy writer adds meanwhile
  void take(const unsigned char* record);

  std::string path_;
  int fd_ = -1;
  std::array<int, kInputs> counts_{};
  std::array<unsigned char, kRecordSize> partial_{};  // a record not yet whole
  std::size_t partialSize_ = 0;
  int firstError_ = 0;
};

}  // namespace platform
