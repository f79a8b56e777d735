// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving side: checks on each frame, and the state good blocks leave.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "radio/receiver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Faults = std::vector<std::string>;
using radio::Vfo;

// A block as the sender writes it: four parameter bytes, opcode, carriage return.
Bytes Block(std::uint8_t p4, std::uint8_t p3, std::uint8_t p2, std::uint8_t p1,
            std::uint8_t opcode) {
  // The parameters keep the order on the line, with the lowest digits first: p4 holds the last two
  // and p1 the first two.
  return {p4, p3, p2, p1, opcode, 0x0D};
}

// Read from p1 to p4 the digits are 01 42 50 00, which in units of 10 Hz is 14,250,000 Hz.
const Bytes kSet1425 = Block(0x00, 0x50, 0x42, 0x01, 0x0A);
const Bytes kSet705 = Block(0x00, 0x50, 0x70, 0x00, 0x0A);

Bytes Toggle(std::uint8_t opcode) {
  return Block(0x00, 0x50, 0x42, 0x01, opcode);
}

// Only the speed differs from the default line settings, so a fault from these can come from the
// speed alone.
radio::LineSettings At9600() {
  radio::LineSettings line;
  line.baud = 9600;
  return line;
}

struct Sent {
  Bytes bytes;
  // Rows that leave this out use the defaults, which the receiver accepts as 4800 8N1.
  radio::LineSettings line = {};
};

struct ReceiverCase {
  const char* name;
  // An entry need not give a record: bytes without their carriage return stay in the receiver.
  std::vector<Sent> sent;            // each handed over in one receive()
  // An empty list means a record without faults. The length of the outer list is the number of
  // records expected.
  std::vector<Faults> recordFaults;  // per record, in order
  radio::RadioState finalState;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReceiverCase& c, std::ostream* os) {
  *os << c.name;
}

// The flags keep their defaults, so comparing with this also checks that split, clarifier, dial
// lock and memory mode are off.
radio::RadioState State(std::int64_t a, std::int64_t b, Vfo active = Vfo::A) {
  radio::RadioState s;
  s.vfoAHz = a;
  s.vfoBHz = b;
  s.active = active;
  return s;
}

// Both VFOs stay at their defaults, although the blocks that set these flags carry 14.25 MHz.
radio::RadioState AllTogglesOn() {
  radio::RadioState s;
  s.split = s.clarifier = s.dialLock = s.memoryMode = true;
  return s;
}

const ReceiverCase kCases[] = {
    {"SetFrequencyWritesVfoA", {{kSet1425}}, {{}}, State(14'250'000, 0)},
    // The VFO swap changes which VFO is active; their contents stay put.
    {"VfoSwapTogglesTheActiveVfo",
     {{kSet1425}, {Toggle(0x05)}, {kSet705}, {Toggle(0x05)}},
     {{}, {}, {}, {}},
     State(14'250'000, 7'050'000, Vfo::A)},
    {"EachToggleFlipsItsFlag",
     {{Toggle(0x01)}, {Toggle(0x09)}, {Toggle(0x04)}, {Toggle(0x02)}},
     {{}, {}, {}, {}},
     AllTogglesOn()},
    {"ToggledTwiceIsOff", {{Toggle(0x04)}, {Toggle(0x04)}}, {{}, {}}, radio::RadioState{}},
    // The range bounds are the sender's clamp values, both included.
    {"RangeBoundsAccepted",
     {{Block(0x00, 0x00, 0x05, 0x00, 0x0A)}, {Toggle(0x05)}, {Block(0x99, 0x99, 0x99, 0x02, 0x0A)}},
     {{}, {}, {}},
     State(500'000, 29'999'990, Vfo::B)},
    // A faulty frame is logged and changes nothing.
    {"FaultyFramesChangeNothing",
     {{kSet1425},
      {Block(0x00, 0x5A, 0x70, 0x00, 0x0A)},
      {Block(0x00, 0x50, 0x42, 0x01, 0x07)},
      {Block(0x00, 0x00, 0x00, 0x03, 0x0A)},
      {Block(0x00, 0x00, 0x04, 0x00, 0x0A)},
      {Toggle(0x04), At9600()},
      {{0x00, 0x50, 0x42, 0x01, 0x0D}},
      {{0x00, 0x50, 0x70, 0x00, 0x0A}}},
     {{},
      {"bad BCD in byte 2"},
      {"unknown opcode"},
      {"frequency out of range"},
      {"frequency out of range"},
      {"line settings 9600 8N1 (expected 4800 8N1 or 8N2)"},
      {"short block"}},
     State(14'250'000, 0)},
    // Only a tuning command is held to the range; toggles ignore their digits.
    {"ToggleCarriesAnyFrequency",
     {{Block(0x00, 0x00, 0x00, 0x00, 0x09)}},
     {{}},
     [] {
       radio::RadioState s;
       s.clarifier = true;
       return s;
     }()},
    {"FaultsAddUp",
     {{Block(0x00, 0x50, 0x42, 0xF1, 0x0B), At9600()}},
     {{"bad BCD in byte 4", "unknown opcode", "line settings 9600 8N1 (expected 4800 8N1 or 8N2)"}},
     radio::RadioState{}},
};

class ReceiverTest : public ::testing::TestWithParam<ReceiverCase> {};

TEST_P(ReceiverTest, RecordsAndFinalState) {
  const ReceiverCase& c = GetParam();
  radio::Receiver receiver;
  std::vector<radio::Record> records;
  radio::Clock::time_point at{};
  for (const Sent& s : c.sent) {
    for (radio::Record& r : receiver.receive(s.bytes, s.line, at)) records.push_back(std::move(r));
    at += std::chrono::milliseconds(20);
  }
  ASSERT_EQ(records.size(), c.recordFaults.size());
  int faulty = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].seq, static_cast<int>(i) + 1);
    EXPECT_EQ(records[i].faults, c.recordFaults[i]) << "record " << i + 1;
    faulty += !records[i].faults.empty();
  }
  EXPECT_EQ(receiver.state(), c.finalState);
  EXPECT_EQ(records.back().state, c.finalState);
  EXPECT_EQ(receiver.received(), static_cast<int>(records.size()));
  EXPECT_EQ(receiver.faults(), faulty);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ReceiverTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Receiver, RecordCarriesWhatTheBlockSaid) {
  radio::Receiver receiver;
  const std::vector<radio::Record> records = receiver.receive(Toggle(0x04), {}, {});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].bytes, Toggle(0x04));
  EXPECT_EQ(records[0].opcodeByte, std::optional<std::uint8_t>(0x04));
  EXPECT_EQ(records[0].frequencyHz, std::optional<std::int64_t>(14'250'000));
  EXPECT_TRUE(records[0].state.dialLock);
}

TEST(Receiver, FinishTakesWhatStillWaitsAsItStands) {
  radio::Receiver receiver;
  EXPECT_TRUE(receiver.receive(Bytes{0x00, 0x50, 0x42}, {}, {}).empty());
  const std::optional<radio::Record> rest = receiver.finish();
  ASSERT_TRUE(rest.has_value());
  EXPECT_EQ(rest->bytes, (Bytes{0x00, 0x50, 0x42}));
  EXPECT_EQ(rest->faults, Faults{"short block"});
  EXPECT_FALSE(rest->opcodeByte.has_value());
  EXPECT_FALSE(receiver.finish().has_value());
  EXPECT_EQ(receiver.faults(), 1);

  // Five bytes are a block, carried out.
  EXPECT_TRUE(receiver.receive(Bytes{0x00, 0x50, 0x42, 0x01, 0x04}, {}, {}).empty());
  const std::optional<radio::Record> block = receiver.finish();
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->faults, Faults{});
  EXPECT_TRUE(receiver.state().dialLock);
}

// A frame that a pause ended, or the next bytes after it, is judged by the
// settings it came with, not by what a later sender set.
TEST(Receiver, AFrameAPauseEndedKeepsTheSettingsItCameWith) {
  using std::chrono::milliseconds;
  const radio::Clock::time_point start{};
  radio::LineSettings twoStops;
  twoStops.stopBits = 2;
  {
    radio::Receiver receiver;
    EXPECT_TRUE(receiver.receive(Bytes{0x00, 0x50, 0x42, 0x01, 0x0A}, twoStops, start).empty());
    EXPECT_EQ(receiver.pauseEnds(), start + milliseconds(200));
    EXPECT_FALSE(receiver.pause(start + milliseconds(150)).has_value());
    const std::optional<radio::Record> paused = receiver.pause(start + milliseconds(200));
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(paused->faults, Faults{});
    EXPECT_EQ(paused->line.stopBits, 2);
  }
  radio::Receiver receiver;
  EXPECT_TRUE(receiver.receive(Bytes{0x00, 0x50, 0x42, 0x01, 0x0A}, twoStops, start).empty());
  const std::vector<radio::Record> records =
      receiver.receive(Toggle(0x04), At9600(), start + milliseconds(300));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].faults, Faults{});
  EXPECT_EQ(records[0].line.stopBits, 2);
  EXPECT_EQ(records[1].faults, Faults{"line settings 9600 8N1 (expected 4800 8N1 or 8N2)"});
}

}  // namespace
