// SPDX-License-Identifier: GPL-3.0-or-later
// The game port for benchmarks: a FIFO of joystick records in a directory of
// its own, whose stick stands where the benchmark puts it.
#pragma once

#include <fcntl.h>
#include <linux/joystick.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace bench {

class GamePort {
 public:
  GamePort() {
    char dir[] = "/tmp/ft757-bench-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    fifo_ = dir_ + "/js0";
    ::mkfifo(fifo_.c_str(), 0600);
    // Opened for reading and writing, so that it never blocks and never ends.
    stick_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (stick_ < 0) throw std::runtime_error("cannot open the game port");
  }
  ~GamePort() {
    ::close(stick_);
    ::unlink(fifo_.c_str());
    ::rmdir(dir_.c_str());
  }
  GamePort(const GamePort&) = delete;
  GamePort& operator=(const GamePort&) = delete;

  const std::string& path() const { return fifo_; }
  // Axis 0 to `value` (-32768 to 32767), as the meter's interface reports it.
  void stickTo(int value) const {
    js_event e{};
    e.type = JS_EVENT_AXIS;
    e.number = 0;
    e.value = static_cast<__s16>(std::clamp(value, -32768, 32767));
    if (::write(stick_, &e, sizeof e) != ssize_t(sizeof e))
      throw std::runtime_error("cannot write the game port");
  }

 private:
  std::string dir_, fifo_;
  int stick_ = -1;
};

}  // namespace bench
