// SPDX-License-Identifier: GPL-3.0-or-later
#include "block_splitter.h"

#include <algorithm>
#include <utility>

#include "opcodes.h"

namespace radio {

// Gathers incoming bytes in pending_ and hands them out as frames. feed first lets a pause end
// what waits, then adds byte by byte, and every frame leaves through take, which resets the buffer
// and the gap. lastAt_ means nothing once the buffer is empty, so it is read only while bytes
// wait.
std::vector<Frame> BlockSplitter::feed(std::span<const std::uint8_t> bytes, Clock::time_point at) {
  std::vector<Frame> out;
  if (std::optional<Frame> ended = pause(at)) out.push_back(std::move(*ended));
  for (const std::uint8_t b : bytes) {
    // Five bytes and no carriage return: this byte begins the next block.
    if (pending_.size() == kBlockSize && b != kCarriageReturn) out.push_back(take());
    add(b, at);
    if (b == kCarriageReturn) out.push_back(take());
  }
  return out;
}

std::optional<Clock::time_point> BlockSplitter::pauseEnds() const {
  if (pending_.empty()) return std::nullopt;
  return lastAt_ + kPause;
}

std::optional<Frame> BlockSplitter::pause(Clock::time_point now) {
  if (pending_.empty() || now - lastAt_ < kPause) return std::nullopt;
  return take();
}

std::optional<Frame> BlockSplitter::finish() {
  if (pending_.empty()) return std::nullopt;
  return take();
}

void BlockSplitter::add(std::uint8_t byte, Clock::time_point at) {
  if (!pending_.empty()) largestGap_ = std::max(largestGap_, at - lastAt_);
  lastAt_ = at;
  pending_.push_back(byte);
}

Frame BlockSplitter::take() {
  // The carriage return is not counted: 00 50 42 01 0A 0D has five data bytes and is a Block, 00
  // 50 0D has two and is a ShortBlock. back() needs a non-empty buffer, which each caller ensures.
  const std::size_t dataBytes = pending_.size() - (pending_.back() == kCarriageReturn ? 1 : 0);
  Frame frame{dataBytes == kBlockSize ? FrameKind::Block : FrameKind::ShortBlock,
              std::move(pending_), largestGap_};
  pending_.clear();
  largestGap_ = {};
  return frame;
}

}  // namespace radio
