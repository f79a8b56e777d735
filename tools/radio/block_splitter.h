// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the byte stream of the line into frames, as the radio's receiver
// takes them: five bytes make a block, and a carriage return after them
// belongs to it. A block without one is whole once the next block's first
// byte comes (never a carriage return, which is no packed BCD) or once no
// byte has come for kPause. Fewer than five bytes ended by a carriage
// return, a pause or the end of the line are a short block. The pause is
// longer than the longest a sender may wait after each byte (100 ms), so a
// slow sender's carriage return still reaches its block.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace radio {

using Clock = std::chrono::steady_clock;

// How long the line stays quiet before what came is taken as it stands.
inline constexpr auto kPause = std::chrono::milliseconds(200);

enum class FrameKind {
  Block,       // five bytes, with their carriage return or without one
  ShortBlock,  // fewer than five bytes
};

struct Frame {
  FrameKind kind = FrameKind::Block;
  std::vector<std::uint8_t> bytes;  // as received, the carriage return included if any
  Clock::duration largestGap{};     // the longest time between two of its bytes
};

class BlockSplitter {
 public:
  // The frames that these bytes, arrived at `at`, complete, in line order;
  // first the one a pause before them ended, if any.
  std::vector<Frame> feed(std::span<const std::uint8_t> bytes, Clock::time_point at);

  // When a pause would end what is waiting; nothing while nothing waits.
  std::optional<Clock::time_point> pauseEnds() const;
  // What is waiting, as a frame, once the line has been quiet for kPause by `now`.
  std::optional<Frame> pause(Clock::time_point now);
  // What is waiting, as a frame, at the end of the line; empties the buffer.
  std::optional<Frame> finish();

 private:
  void add(std::uint8_t byte, Clock::time_point at);
  Frame take();

  std::vector<std::uint8_t> pending_;  // never more than a block and its carriage return
  Clock::time_point lastAt_{};
  Clock::duration largestGap_{};
};

}  // namespace radio
