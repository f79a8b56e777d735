// SPDX-License-Identifier: GPL-3.0-or-later
// The two log formats, line for line: scripts and tests read them.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "radio/json_log.h"
#include "radio/log_text.h"
#include "radio/readable_log.h"
#include "radio/receiver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The records of a short session: tune, lock, swap VFO, one bad block.
std::vector<radio::Record> Session(radio::Receiver& receiver) {
  // The first four bytes are packed BCD, lowest pair first, in units of 10 Hz: 00 50 42 01 reads
  // backwards as 01 42 50 00, so 1425000 x 10 Hz = 14250000 Hz. In the last block the A of 5A is
  // no decimal digit, which makes byte 2 bad.
  const Bytes stream = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,   // 14.25 MHz
                        0x00, 0x50, 0x42, 0x01, 0x04, 0x0D,   // dial lock
                        0x00, 0x50, 0x42, 0x01, 0x05, 0x0D,   // VFO swap
                        0x00, 0x5A, 0x42, 0x01, 0x07, 0x0D};  // bad BCD, unknown opcode
  // Default line settings print as 4800 8N1, and since the four blocks arrive in one call at one
  // time, their gaps are 0 ms. The caller owns the receiver because the summary is taken from it
  // afterwards.
  return receiver.receive(stream, {}, {});
}

TEST(ReadableLog, OneLinePerRecordAndASummary) {
  radio::Receiver receiver;
  std::vector<std::string> lines;
  for (const radio::Record& r : Session(receiver)) lines.push_back(radio::ReadableRecord(r));
  lines.push_back(radio::ReadableSummary(receiver));
  // The frequency on a line comes from the block's own bytes: the swap line says 14.25000 MHz
  // although VFO B, now active, is still at 0. The faulty block has no usable frequency, so its
  // raw bytes are shown instead; it still counts among the 4 received.
  const std::vector<std::string> expected = {
      "14.25000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)",
      "14.25000 MHz  dial lock toggled: on  (4800 8N1, gap 0 ms)",
      "14.25000 MHz  VFO swapped: VFO B active  (4800 8N1, gap 0 ms)",
      "FAULT  00 5A 42 01 07 0D  bad BCD in byte 2; unknown opcode  (4800 8N1, gap 0 ms)",
      "end: 4 blocks received, 1 faults; VFO A 14.25000 MHz, VFO B 0.00000 MHz, active VFO B, "
      "split off, clarifier off, dial lock on, memory/VFO: VFO",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ReadableLog, ToggleLinesSayTheNewSetting) {
  radio::Receiver receiver;
  std::vector<std::string> lines;
  // The receiver keeps its state from block to block, so sending 02 twice switches memory on and
  // back off. The frequency bytes 00 00 10 02 give 21 MHz on each line though nothing was tuned.
  for (std::uint8_t op : {0x01, 0x09, 0x02, 0x02}) {
    const Bytes block = {0x00, 0x00, 0x10, 0x02, op, 0x0D};
    for (const radio::Record& r : receiver.receive(block, {}, {})) {
      lines.push_back(radio::ReadableRecord(r));
    }
  }
  const std::vector<std::string> expected = {
      "21.00000 MHz  split toggled: on  (4800 8N1, gap 0 ms)",
      "21.00000 MHz  clarifier toggled: on  (4800 8N1, gap 0 ms)",
      "21.00000 MHz  memory/VFO swapped: memory  (4800 8N1, gap 0 ms)",
      "21.00000 MHz  memory/VFO swapped: VFO  (4800 8N1, gap 0 ms)",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ReadableLog, StartLineNamesTheSlaveAndTheLink) {
  EXPECT_EQ(radio::ReadableStart("/dev/pts/7", "/tmp/radio"),
            "ft757-radio listening on /dev/pts/7 (link /tmp/radio)");
  // An empty link path drops the parenthesis altogether.
  EXPECT_EQ(radio::ReadableStart("/dev/pts/7", ""), "ft757-radio listening on /dev/pts/7");
}

TEST(JsonLog, OneObjectPerRecordAndASummary) {
  radio::Receiver receiver;
  std::vector<std::string> lines;
  for (const radio::Record& r : Session(receiver)) lines.push_back(radio::JsonRecord(r));
  lines.push_back(radio::JsonSummary(receiver));
  // The state after the VFO swap. The bad block that follows changes nothing, so the third and
  // fourth records and the exit object share it.
  const std::string lockedOnB =
      R"({"vfo_a_hz":14250000,"vfo_b_hz":0,"active_vfo":"B","split":false,)"
      R"("clarifier":false,"dial_lock":true,"memory_mode":false})";
  // Compared as text, so key order and spacing count too. Neighbouring literals join before + is
  // applied, which lets lockedOnB slot in between them. For the bad block the opcode is still
  // given, but command and frequency are null.
  const std::vector<std::string> expected = {
      R"({"event":"block","seq":1,"bytes":"00 50 42 01 0A 0D","opcode":"0A",)"
      R"("command":"set frequency","frequency_hz":14250000,"line":"4800 8N1",)"
      R"("stop_bits":1,"largest_gap_ms":0,"fault":null,)"
      R"("state":{"vfo_a_hz":14250000,"vfo_b_hz":0,"active_vfo":"A","split":false,)"
      R"("clarifier":false,"dial_lock":false,"memory_mode":false}})",
      R"({"event":"block","seq":2,"bytes":"00 50 42 01 04 0D","opcode":"04",)"
      R"("command":"dial lock toggle","frequency_hz":14250000,"line":"4800 8N1",)"
      R"("stop_bits":1,"largest_gap_ms":0,"fault":null,)"
      R"("state":{"vfo_a_hz":14250000,"vfo_b_hz":0,"active_vfo":"A","split":false,)"
      R"("clarifier":false,"dial_lock":true,"memory_mode":false}})",
      R"({"event":"block","seq":3,"bytes":"00 50 42 01 05 0D","opcode":"05",)"
      R"("command":"VFO swap","frequency_hz":14250000,"line":"4800 8N1",)"
      R"("stop_bits":1,"largest_gap_ms":0,"fault":null,)"
      R"("state":)" +
          lockedOnB + "}",
      R"({"event":"block","seq":4,"bytes":"00 5A 42 01 07 0D","opcode":"07",)"
      R"("command":null,"frequency_hz":null,"line":"4800 8N1","stop_bits":1,)"
      R"("largest_gap_ms":0,"fault":"bad BCD in byte 2; unknown opcode","state":)" +
          lockedOnB + "}",
      R"({"event":"exit","received":4,"faults":1,"state":)" + lockedOnB + "}",
  };
  EXPECT_EQ(lines, expected);
}

TEST(JsonLog, FrameWithoutABlockHasNoOpcodeOrFrequency) {
  radio::Receiver receiver;
  // The carriage return closes the frame after two bytes, so the record comes at once, without
  // waiting for a pause.
  const std::vector<radio::Record> records = receiver.receive(Bytes{0x42, 0x0D}, {}, {});
  ASSERT_EQ(records.size(), 1u);
  const std::string line = radio::JsonRecord(records[0]);
  EXPECT_NE(line.find(R"("bytes":"42 0D","opcode":null,"command":null,"frequency_hz":null,)"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(R"("fault":"short block")"), std::string::npos) << line;
}

// A block written as Hamlib writes it: two stop bits, 50 ms after each byte
// and no carriage return; both logs say how it came.
TEST(Logs, SayTheStopBitsAndTheLargestGapOfEachBlock) {
  radio::Receiver receiver;
  radio::LineSettings twoStops;
  twoStops.stopBits = 2;
  radio::Clock::time_point at{};
  const Bytes block = {0x00, 0x00, 0x10, 0x02, 0x0A};
  for (std::size_t i = 0; i < block.size(); ++i) {
    EXPECT_TRUE(receiver.receive(Bytes{block[i]}, twoStops, at).empty());
    // The longest wait, 52.9 ms, falls between the third and fourth bytes and is logged as 52: the
    // fraction is cut off, not rounded.
    at += std::chrono::microseconds(i == 2 ? 52900 : 50100);
  }
  // Without a carriage return the block stays pending until the line has been quiet long enough.
  // By now 250.1 ms have passed since the last byte, and that silence is not counted as a gap.
  const std::optional<radio::Record> record = receiver.pause(at + std::chrono::milliseconds(200));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(radio::ReadableRecord(*record),
            "21.00000 MHz  set frequency  VFO A  (4800 8N2, gap 52 ms)");
  EXPECT_EQ(radio::JsonRecord(*record),
            R"({"event":"block","seq":1,"bytes":"00 00 10 02 0A","opcode":"0A",)"
            R"("command":"set frequency","frequency_hz":21000000,"line":"4800 8N2",)"
            R"("stop_bits":2,"largest_gap_ms":52,"fault":null,)"
            R"("state":{"vfo_a_hz":21000000,"vfo_b_hz":0,"active_vfo":"A","split":false,)"
            R"("clarifier":false,"dial_lock":false,"memory_mode":false}})");
}

TEST(JsonLog, StartObjectAndStringEscapes) {
  EXPECT_EQ(radio::JsonStart("/dev/pts/7", ""),
            R"({"event":"start","slave":"/dev/pts/7","link":null})");
  EXPECT_EQ(radio::JsonStart("/dev/pts/7", "/tmp/a\"b\\c\n"),
            R"({"event":"start","slave":"/dev/pts/7","link":"/tmp/a\"b\\c\u000a"})");
}

TEST(LogText, MegahertzKeepsEveryTenHertzDigit) {
  EXPECT_EQ(radio::MegahertzText(0), "0.00000");
  EXPECT_EQ(radio::MegahertzText(500'000), "0.50000");
  EXPECT_EQ(radio::MegahertzText(3'123'450), "3.12345");
  EXPECT_EQ(radio::MegahertzText(29'999'990), "29.99999");
  // The highest frequency four BCD bytes can carry: 99999999 x 10 Hz.
  EXPECT_EQ(radio::MegahertzText(999'999'990), "999.99999");
}

}  // namespace
