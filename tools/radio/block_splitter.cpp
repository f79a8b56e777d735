// SPDX-License-Identifier: GPL-3.0-or-later
#include "block_splitter.h"

#include <utility>

#include "opcodes.h"

namespace radio {

// Cuts incoming bytes into frames at each carriage return, keeping the unfinished tail in pending_
// between calls, so a block may arrive in pieces. A run that reaches kMaxPending goes out at once.
// finish hands over the tail when no more bytes are to come.
std::vector<Frame> BlockSplitter::feed(std::span<const std::uint8_t> bytes) {
  std::vector<Frame> out;
  for (const std::uint8_t b : bytes) {
    if (b == kCarriageReturn) {
      endFrame(out);
      continue;
    }
    pending_.push_back(b);
    if (pending_.size() == kMaxPending) {
      out.push_back({FrameKind::MissingCarriageReturn, std::move(pending_)});
      pending_.clear();
    }
  }
  return out;
}

void BlockSplitter::endFrame(std::vector<Frame>& out) {
  if (pending_.size() < kBlockSize) {
    pending_.push_back(kCarriageReturn);
    out.push_back({FrameKind::ShortBlock, std::move(pending_)});
    pending_.clear();
    return;
  }
  // With eight bytes waiting, the first three go out as MissingCarriageReturn and the last five as
  // the Block; with exactly five there is only the Block.
  const auto blockStart = pending_.end() - static_cast<std::ptrdiff_t>(kBlockSize);
  if (blockStart != pending_.begin()) {
    out.push_back({FrameKind::MissingCarriageReturn, {pending_.begin(), blockStart}});
  }
  Frame block{FrameKind::Block, {blockStart, pending_.end()}};
  block.bytes.push_back(kCarriageReturn);
  out.push_back(std::move(block));
  pending_.clear();
}

std::optional<Frame> BlockSplitter::finish() {
  if (pending_.empty()) return std::nullopt;
  Frame rest{FrameKind::MissingCarriageReturn, std::move(pending_)};
  pending_.clear();
  return rest;
}

}  // namespace radio
