// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's receiving side: frames the bytes of the line, checks each frame
// and the line settings it came with, and carries out the good ones. A frame
// with any fault changes nothing, as a real radio would not understand it.
// The settings a frame came with are those of the read that brought its last
// byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "block_splitter.h"
#include "line_settings.h"
#include "radio_state.h"

namespace radio {

// One frame as received, and the radio's state after it.
struct Record {
  int seq = 0;  // 1, 2, ... in line order
  std::vector<std::uint8_t> bytes;
  std::optional<std::uint8_t> opcodeByte;
  std::optional<std::int64_t> frequencyHz;
  LineSettings line;
  Clock::duration largestGap{};     // the longest time between two of its bytes
  std::vector<std::string> faults;  // empty: carried out
  RadioState state;
};

class Receiver {
 public:
  // The records of the frames these bytes complete. `line` is what the
  // sender had set when they arrived, at `at`.
  std::vector<Record> receive(std::span<const std::uint8_t> bytes, const LineSettings& line,
                              Clock::time_point at);

  // When a pause of the line would end the frame that is waiting, if one is;
  // and its record once the line has been quiet that long by `now`.
  std::optional<Clock::time_point> pauseEnds() const { return splitter_.pauseEnds(); }
  std::optional<Record> pause(Clock::time_point now);

  // A last record for bytes still waiting at the end of the line.
  std::optional<Record> finish();

  const RadioState& state() const { return state_; }
  int received() const { return received_; }
  int faults() const { return faults_; }

 private:
  Record take(const Frame& frame);

  BlockSplitter splitter_;
  LineSettings line_;  // as the last bytes came
  RadioState state_;
  int received_ = 0;
  int faults_ = 0;
};

}  // namespace radio
