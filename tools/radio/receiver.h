// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's receiving side: frames the bytes of the line, checks each frame
// and the line settings it came with, and carries out the good ones. A frame
// with any fault changes nothing, as a real radio would not understand it.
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
  std::vector<std::string> faults;  // empty: carried out
  RadioState state;
};

class Receiver {
 public:
  // The records of the frames these bytes complete. `line` is what the
  // sender had set when they arrived.
  std::vector<Record> receive(std::span<const std::uint8_t> bytes, const LineSettings& line);

  // A last record for bytes still waiting for their carriage return.
  std::optional<Record> finish(const LineSettings& line);

  const RadioState& state() const { return state_; }
  int received() const { return received_; }
  int faults() const { return faults_; }

 private:
  Record take(const Frame& frame, const LineSettings& line);

  BlockSplitter splitter_;
  RadioState state_;
  int received_ = 0;
  int faults_ = 0;
};

}  // namespace radio
