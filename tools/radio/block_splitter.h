// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the byte stream of the line into frames: five block bytes and the
// carriage return. The carriage return is the only sure landmark in the
// stream, so every frame ends at one; bytes that arrive without one are
// reported on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace radio {

enum class FrameKind {
  Block,                  // five bytes and the carriage return
  ShortBlock,             // fewer than five bytes before a carriage return
  MissingCarriageReturn,  // bytes that were not followed by their carriage return
};

struct Frame {
  FrameKind kind = FrameKind::Block;
  std::vector<std::uint8_t> bytes;  // as received, the carriage return included if any
};

class BlockSplitter {
 public:
  // Bytes kept while waiting for a carriage return; a longer run without one
  // is reported and dropped, so that line noise cannot grow the buffer.
  static constexpr std::size_t kMaxPending = 64;

  // The frames that these bytes complete, in line order. More than five
  // bytes before a carriage return are taken as a block that lost its
  // carriage return followed by a whole block: the last five are the block.
  std::vector<Frame> feed(std::span<const std::uint8_t> bytes);

  // What is still waiting for a carriage return, as a frame; empties the buffer.
  std::optional<Frame> finish();

 private:
  void endFrame(std::vector<Frame>& out);

  std::vector<std::uint8_t> pending_;
};

}  // namespace radio
