// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's S-meter as an interface on the PC's game port would present
// it: a FIFO of Linux joystick events (struct js_event), axis 0, about 50 a
// second, each carrying the reading for the frequency the radio is tuned to.
//
// The radio holds the FIFO open for reading and writing: the program's reader
// never sees it end while the radio runs, and before each record the radio
// takes back what the reader has not read, so the FIFO never fills and a
// reader that opens it late finds only the latest reading.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "signal_model.h"

namespace radio {

inline constexpr std::chrono::milliseconds kMeterPeriod{20};

// The joystick value that the game port reads as `count` (0..255): the
// middle of the count's step of 256.
int AxisValueFor(int count);

class MeterFeed {
 public:
  // Makes `path` a FIFO; an existing FIFO is used as it is, any other file
  // is refused. Failures throw std::runtime_error.
  explicit MeterFeed(std::string path);
  // Removes the FIFO if this feed made it.
  ~MeterFeed();
  MeterFeed(const MeterFeed&) = delete;
  MeterFeed& operator=(const MeterFeed&) = delete;

  // Readable when the next record is due.
  int timer() const { return timer_; }
  // Takes the timer's expiry and writes the record for `hz`.
  void send(std::int64_t hz);

 private:
  void dropUnread();

  std::string path_;
  bool made_ = false;
  int fd_ = -1;
  int timer_ = -1;
  SignalModel model_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace radio
