// SPDX-License-Identifier: GPL-3.0-or-later
// The game port's device for tests and benchmarks: a FIFO in a fresh
// directory carrying js_event records, as an S-meter interface on joystick
// axis 0 sends them.
#pragma once

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "harness/temp_dir.h"

namespace harness {

class StickFifo {
 public:
  StickFifo() : dir_("stick"), path_((dir_ / "js0").string()) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // Read and write: the FIFO always has a writer, so the reader never sees
    // its end, and a record can be written before the reader opens it.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the FIFO");
  }
  ~StickFifo() { ::close(fd_); }
  StickFifo(const StickFifo&) = delete;
  StickFifo& operator=(const StickFifo&) = delete;

  // What the program opens as its game port.
  const std::string& path() const { return path_; }

  // An axis 0 event whose value the port reads as `count` (0..255): the
  // middle of that count's step.
  void send(int count) const { sendValue(count * 256 - 32768 + 128); }

  // An axis 0 event with this value (-32768..32767), as the device gives it.
  void sendValue(int value) const {
    js_event e{};
    e.value = static_cast<__s16>(value);
    e.type = JS_EVENT_AXIS;
    e.number = 0;
    if (::write(fd_, &e, sizeof e) != ssize_t(sizeof e))
      throw std::runtime_error("FIFO write failed");
  }

 private:
  TempDir dir_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace harness
