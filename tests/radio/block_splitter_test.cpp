// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting the line's bytes into frames at the carriage returns.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_splitter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using radio::FrameKind;

struct ExpectedFrame {
  FrameKind kind;
  Bytes bytes;
};

struct SplitCase {
  const char* name;
  std::vector<Bytes> feeds;           // handed to the splitter one after the other
  std::vector<ExpectedFrame> frames;  // everything fed completes, in order
  Bytes pendingAtEnd;                 // what finish() gives back, if anything
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

const Bytes kSet = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
const Bytes kLock = {0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};

Bytes Repeat(std::uint8_t b, std::size_t n) {
  return Bytes(n, b);
}

const SplitCase kCases[] = {
    {"OneBlock", {kSet}, {{FrameKind::Block, kSet}}, {}},
    {"TwoBlocksInOneRead",
     {{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D, 0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}},
     {{FrameKind::Block, kSet}, {FrameKind::Block, kLock}},
     {}},
    {"BlockSplitAcrossReads",
     {{0x00, 0x50}, {0x42, 0x01, 0x0A}, {0x0D}},
     {{FrameKind::Block, kSet}},
     {}},
    // A block that lost its carriage return is reported, and the block after
    // it still counts.
    {"MissingCarriageReturn",
     {{0x00, 0x50, 0x42, 0x01, 0x0A}, kLock},
     {{FrameKind::MissingCarriageReturn, {0x00, 0x50, 0x42, 0x01, 0x0A}},
      {FrameKind::Block, kLock}},
     {}},
    {"StrayBytesBeforeABlock",
     {{0xFF, 0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}},
     {{FrameKind::MissingCarriageReturn, {0xFF}}, {FrameKind::Block, kSet}},
     {}},
    {"ShortBlock",
     {{0x00, 0x50, 0x42, 0x01, 0x0D}, kLock},
     {{FrameKind::ShortBlock, {0x00, 0x50, 0x42, 0x01, 0x0D}}, {FrameKind::Block, kLock}},
     {}},
    {"LoneCarriageReturn", {{0x0D}}, {{FrameKind::ShortBlock, {0x0D}}}, {}},
    {"UnfinishedBlockIsKept", {{0x00, 0x50, 0x42}}, {}, {0x00, 0x50, 0x42}},
    // Noise with no carriage return never grows the buffer without bound.
    {"LongRunWithoutCarriageReturn",
     {Repeat(0x11, radio::BlockSplitter::kMaxPending + 3)},
     {{FrameKind::MissingCarriageReturn, Repeat(0x11, radio::BlockSplitter::kMaxPending)}},
     Repeat(0x11, 3)},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheFramesInLineOrder) {
  radio::BlockSplitter splitter;
  std::vector<radio::Frame> got;
  for (const Bytes& feed : GetParam().feeds) {
    for (radio::Frame& f : splitter.feed(feed)) got.push_back(std::move(f));
  }
  const std::vector<ExpectedFrame>& want = GetParam().frames;
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << "frame " << i;
    EXPECT_EQ(got[i].bytes, want[i].bytes) << "frame " << i;
  }

  const std::optional<radio::Frame> rest = splitter.finish();
  if (GetParam().pendingAtEnd.empty()) {
    EXPECT_FALSE(rest.has_value());
  } else {
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(rest->kind, FrameKind::MissingCarriageReturn);
    EXPECT_EQ(rest->bytes, GetParam().pendingAtEnd);
  }
  EXPECT_FALSE(splitter.finish().has_value()) << "finish empties the buffer";
}

INSTANTIATE_TEST_SUITE_P(Streams, SplitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
