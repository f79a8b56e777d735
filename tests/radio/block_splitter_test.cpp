// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting the line's bytes into frames: five bytes a block, with the
// carriage return after them or without one, as the bytes come, in pieces,
// a byte at a time and with pauses between them.
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "radio/block_splitter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using radio::FrameKind;
using std::chrono::milliseconds;

struct ExpectedFrame {
  FrameKind kind;
  Bytes bytes;
  int largestGapMs = 0;
};

// Bytes that arrive together, so many milliseconds after the start.
struct Arrival {
  int atMs;
  Bytes bytes;
};

struct SplitCase {
  const char* name;
  std::vector<Arrival> arrivals;      // handed to the splitter one after the other
  std::vector<ExpectedFrame> frames;  // what they complete, in order
  std::optional<ExpectedFrame> rest;  // what finish() gives back, if anything
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

const Bytes kSet = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
const Bytes kLock = {0x00, 0x50, 0x42, 0x01, 0x04, 0x0D};
const Bytes kSetAlone = {0x00, 0x50, 0x42, 0x01, 0x0A};
const Bytes kLockAlone = {0x00, 0x50, 0x42, 0x01, 0x04};

// A byte at a time, `gapMs` apart, the first at `fromMs`.
std::vector<Arrival> ByteByByte(const Bytes& bytes, int fromMs, int gapMs) {
  std::vector<Arrival> arrivals;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    arrivals.push_back({fromMs + int(i) * gapMs, {bytes[i]}});
  return arrivals;
}

std::vector<Arrival> Then(std::vector<Arrival> first, const std::vector<Arrival>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const SplitCase kCases[] = {
    {"OneBlock", {{0, kSet}}, {{FrameKind::Block, kSet}}, {}},
    {"TwoBlocksInOneRead",
     {{0, {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D, 0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}}},
     {{FrameKind::Block, kSet}, {FrameKind::Block, kLock}},
     {}},
    {"BlockSplitAcrossReads",
     {{0, {0x00, 0x50}}, {3, {0x42, 0x01, 0x0A}}, {5, {0x0D}}},
     {{FrameKind::Block, kSet, 3}},
     {}},
    // A sender that waits after each byte: the largest wait is the block's gap,
    // and a carriage return 100 ms late still belongs to its block.
    {"BlockWithAPauseAfterEachByte", ByteByByte(kSet, 0, 52), {{FrameKind::Block, kSet, 52}}, {}},
    {"LateCarriageReturn", {{0, kSetAlone}, {100, {0x0D}}}, {{FrameKind::Block, kSet, 100}}, {}},
    // Five-byte blocks back to back, a byte every 50 ms and the next block
    // 55 ms after (as Hamlib writes them): each is whole when the next begins.
    {"FiveByteBlocksOneByOne",
     Then(ByteByByte(kSetAlone, 0, 50), ByteByByte(kLockAlone, 255, 50)),
     {{FrameKind::Block, kSetAlone, 50}},
     {{FrameKind::Block, kLockAlone, 50}}},
    {"FiveByteBlocksInOneRead",
     {{0, {0x00, 0x50, 0x42, 0x01, 0x0A, 0x00, 0x50, 0x42, 0x01, 0x04}}},
     {{FrameKind::Block, kSetAlone}},
     {{FrameKind::Block, kLockAlone}}},
    // After a five-byte block, the next block's carriage return is its own.
    {"FiveByteBlockThenSixByteBlock",
     {{0, kSetAlone}, {10, kLock}},
     {{FrameKind::Block, kSetAlone}, {FrameKind::Block, kLock}},
     {}},
    // The line quiet for 200 ms takes what came as it stands; a carriage
    // return after that is a frame of its own.
    {"PauseTakesAFiveByteBlock",
     {{0, kSetAlone}, {200, {0x0D}}},
     {{FrameKind::Block, kSetAlone}, {FrameKind::ShortBlock, {0x0D}}},
     {}},
    {"PauseEndsAShortBlock",
     {{0, {0x00, 0x50}}, {250, kSet}},
     {{FrameKind::ShortBlock, {0x00, 0x50}}, {FrameKind::Block, kSet}},
     {}},
    {"AlmostAPause",
     {{0, {0x00, 0x50}}, {199, {0x42, 0x01, 0x0A, 0x0D}}},
     {{FrameKind::Block, kSet, 199}},
     {}},
    {"ShortBlock",
     {{0, {0x00, 0x50, 0x42, 0x01, 0x0D}}, {1, kLock}},
     {{FrameKind::ShortBlock, {0x00, 0x50, 0x42, 0x01, 0x0D}}, {FrameKind::Block, kLock}},
     {}},
    {"LoneCarriageReturn", {{0, {0x0D}}}, {{FrameKind::ShortBlock, {0x0D}}}, {}},
    // A byte too many puts the next frame out of step until a carriage return.
    {"StrayByteBeforeABlock",
     {{0, {0xFF, 0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}}, {5, kLock}},
     {{FrameKind::Block, {0xFF, 0x00, 0x50, 0x42, 0x01}},
      {FrameKind::ShortBlock, {0x0A, 0x0D}},
      {FrameKind::Block, kLock}},
     {}},
    {"UnfinishedBlockIsKept",
     {{0, {0x00, 0x50, 0x42}}},
     {},
     {{FrameKind::ShortBlock, {0x00, 0x50, 0x42}}}},
};

radio::Clock::time_point At(int ms) {
  return radio::Clock::time_point{} + milliseconds(ms);
}

void ExpectFrame(const radio::Frame& got, const ExpectedFrame& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.bytes, want.bytes);
  EXPECT_EQ(got.largestGap, milliseconds(want.largestGapMs));
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheFramesInLineOrder) {
  radio::BlockSplitter splitter;
  std::vector<radio::Frame> got;
  for (const Arrival& a : GetParam().arrivals) {
    for (radio::Frame& f : splitter.feed(a.bytes, At(a.atMs))) got.push_back(std::move(f));
  }
  const std::vector<ExpectedFrame>& want = GetParam().frames;
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    ExpectFrame(got[i], want[i]);
  }

  const std::optional<radio::Frame> rest = splitter.finish();
  ASSERT_EQ(rest.has_value(), GetParam().rest.has_value());
  if (rest) ExpectFrame(*rest, *GetParam().rest);
  EXPECT_FALSE(splitter.finish().has_value()) << "finish empties the buffer";
}

INSTANTIATE_TEST_SUITE_P(Streams, SplitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The radio's loop waits for the end of a pause, and takes the block then.
TEST(BlockSplitter, APauseEndsWhatWaitsWhenItIsOver) {
  radio::BlockSplitter splitter;
  EXPECT_FALSE(splitter.pauseEnds().has_value()) << "nothing waits";
  EXPECT_TRUE(splitter.feed(Bytes{0x00, 0x50, 0x42}, At(0)).empty());
  EXPECT_TRUE(splitter.feed(Bytes{0x01, 0x0A}, At(40)).empty());
  ASSERT_EQ(splitter.pauseEnds(), At(240));
  EXPECT_FALSE(splitter.pause(At(239)).has_value());
  const std::optional<radio::Frame> block = splitter.pause(At(240));
  ASSERT_TRUE(block.has_value());
  ExpectFrame(*block, {FrameKind::Block, kSetAlone, 40});
  EXPECT_FALSE(splitter.pauseEnds().has_value());
  EXPECT_FALSE(splitter.pause(At(1000)).has_value());
  // The next frame's gaps are its own.
  EXPECT_TRUE(splitter.feed(Bytes{0x00, 0x50}, At(2000)).empty());
  EXPECT_EQ(splitter.feed(Bytes{0x42, 0x01, 0x04, 0x0D}, At(2010)).at(0).largestGap,
            milliseconds(10));
}

}  // namespace
