// SPDX-License-Identifier: GPL-3.0-or-later
// What the machine's wiring of COM2 changes in its line, for interfaces and
// radios that need it: the stop bits, read back from a real pseudo-terminal,
// and the pause after each byte, timed where the bytes arrive.
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "harness/pty_line.h"
#include "platform/line/serial.h"
#include "platform/line/wire/paced_send.h"
#include "support/expect_failure.h"
#include "support/one_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr const char* kOpenString = "COM2:4800,n,8,1,RS,DS,CD";
const Bytes kBlock = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};

TEST(LineTuning, PutsItsStopBitsAndPauseIntoTheOpenStringsSettings) {
  const struct {
    const char* text;
    platform::LineTuning tuning;
    int stopBits, byteGapMs;
    microseconds sixBytes;  // their wire time
  } cases[] = {
      {"COM2:4800,n,8,1,RS,DS,CD", {}, 1, 0, microseconds(12500)},
      {"COM2:4800,n,8,1,RS,DS,CD", {.stopBits = 2}, 2, 0, microseconds(13750)},
      {"COM2:4800,n,8,2,RS,DS,CD", {.stopBits = 1}, 1, 0, microseconds(12500)},
      {"COM2:4800,n,8,2,RS,DS,CD", {}, 2, 0, microseconds(13750)},
      {"COM2:4800,n,8,1,RS,DS,CD", {.byteGapMs = 50}, 1, 50, microseconds(312500)},
      {"COM2:4800,n,8,1,RS,DS,CD", {.stopBits = 2, .byteGapMs = 100}, 2, 100, microseconds(613750)},
      {"COM2:9600,e,7,1,RS,DS,CD", {.stopBits = 2, .byteGapMs = 1}, 2, 1, microseconds(12875)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.tuning.stopBits.value_or(0)) + " " +
                 std::to_string(c.tuning.byteGapMs));
    const platform::SerialSettings plain = platform::parseOpenString(c.text);
    const platform::SerialSettings s = platform::tuned(plain, c.tuning);
    EXPECT_EQ(s.stopBits, c.stopBits);
    EXPECT_EQ(s.byteGapMs, c.byteGapMs);
    // Nothing else changes.
    EXPECT_EQ(s.baud, plain.baud);
    EXPECT_EQ(s.dataBits, plain.dataBits);
    EXPECT_EQ(s.parity, plain.parity);
    EXPECT_EQ(s.rtsNeverRaised, plain.rtsNeverRaised);
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(platform::wireTime(s, 6)), c.sixBytes);
  }
}

TEST(LineTuning, OutOfItsBoundsIsABadFileName) {
  const platform::LineTuning cases[] = {
      {.stopBits = 0}, {.stopBits = 3}, {.byteGapMs = -1}, {.byteGapMs = 101}};
  for (const platform::LineTuning& tuning : cases) {
    EXPECT_EQ(testing_support::FailureOf([&] {
                platform::SerialPort port(harness::PtyLine().slavePath(), kOpenString,
                                          platform::WirePace::Wait, tuning);
              }),
              "Bad file name")
        << tuning.stopBits.value_or(0) << " " << tuning.byteGapMs;
  }
}

// Read back from the pseudo-terminal, which keeps the stop bits it is given.
TEST(LineTuning, TheStopBitsReachTheLine) {
  const struct {
    platform::LineTuning tuning;
    bool twoStops;
  } cases[] = {
      {{}, false},
      {{.stopBits = 2}, true},
      {{.stopBits = 1}, false},
      {{.stopBits = 2, .byteGapMs = 5}, true},
  };
  harness::PtyLine line;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tuning.stopBits.value_or(0));
    testing_support::SendOneBlock(line, kOpenString, c.tuning);
    const termios t = line.settings();
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(cfgetospeed(&t), B4800);
  }
}

// A send's pieces on a clock of the test's own, where putting the second
// piece takes 40 ms (an adapter slow to drain): when each piece went, how
// many bytes it had, and when the send was over.
struct PacedRun {
  std::vector<std::pair<long, std::size_t>> pieces;  // microseconds from the start, bytes
  long endedAt = 0;
};
PacedRun RunPaced(const platform::LineTuning& tuning, platform::WirePace pace) {
  const platform::SerialSettings settings =
      platform::tuned(platform::parseOpenString(kOpenString), tuning);
  const Clock::time_point start{};
  Clock::time_point now = start;
  PacedRun run;
  const auto at = [&] { return std::chrono::duration_cast<microseconds>(now - start).count(); };
  platform::sendPaced(settings, pace, kBlock,
                      {.put =
                           [&](std::span<const std::uint8_t> piece) {
                             run.pieces.emplace_back(at(), piece.size());
                             if (run.pieces.size() == 2) now += milliseconds(40);
                           },
                       .now = [&] { return now; },
                       .waitUntil = [&](Clock::time_point when) { now = std::max(now, when); }});
  run.endedAt = at();
  return run;
}

TEST(LineTuning, AByteHeldUpOnItsWayStillHasItsWholePauseAfterIt) {
  using Pieces = std::vector<std::pair<long, std::size_t>>;
  // 8N1 at 4800 bit/s: 2083 us a byte. The first pause is a byte's wire time
  // and 10 ms; after the late second byte, the pause alone, from when it left.
  const PacedRun paused = RunPaced({.byteGapMs = 10}, platform::WirePace::Wait);
  EXPECT_EQ(paused.pieces,
            (Pieces{{0, 1}, {12083, 1}, {62083, 1}, {72083, 1}, {82083, 1}, {92083, 1}}));
  EXPECT_EQ(paused.endedAt, 102083);
  // Without a pause: the block at once, then its wire time (the late put
  // is the second, which never comes).
  const PacedRun whole = RunPaced({}, platform::WirePace::Wait);
  EXPECT_EQ(whole.pieces, (Pieces{{0, 6}}));
  EXPECT_EQ(whole.endedAt, 12500);
  // A benchmark of the send itself waits for nothing, pause or not.
  const PacedRun skipped = RunPaced({.byteGapMs = 10}, platform::WirePace::Skip);
  EXPECT_EQ(skipped.pieces, (Pieces{{0, 6}}));
  EXPECT_EQ(skipped.endedAt, 0);
}

// When each byte of one send arrived, read a byte at a time at the far end.
std::vector<Clock::time_point> ArrivalsOfOneSend(const platform::LineTuning& tuning,
                                                 Clock::time_point& started,
                                                 Clock::duration& took) {
  harness::PtyLine line;
  std::vector<Clock::time_point> arrivals;
  Bytes got;
  std::thread reader([&] {
    while (got.size() < kBlock.size()) {
      const Bytes byte = line.read(1, std::chrono::seconds(10));
      if (byte.empty()) return;
      arrivals.push_back(Clock::now());
      got.push_back(byte[0]);
    }
  });
  platform::SerialPort port(line.slavePath(), kOpenString, platform::WirePace::Wait, tuning);
  started = Clock::now();
  port.send(kBlock);
  took = Clock::now() - started;
  reader.join();
  EXPECT_EQ(got, kBlock);
  return arrivals;
}

// Each byte waits for the one before it and its pause: no byte can come
// sooner than its place in the wire time, which no load can break. The
// upper bound is only that the send ends at all.
TEST(LineTuning, APauseFollowsEveryByte) {
  constexpr platform::LineTuning kTuning{.stopBits = 2, .byteGapMs = 30};
  const platform::SerialSettings settings =
      platform::tuned(platform::parseOpenString(kOpenString), kTuning);
  Clock::time_point started;
  Clock::duration took{};
  const std::vector<Clock::time_point> arrivals = ArrivalsOfOneSend(kTuning, started, took);
  ASSERT_EQ(arrivals.size(), kBlock.size());
  for (std::size_t k = 0; k < arrivals.size(); ++k) {
    EXPECT_GE(arrivals[k] - started, platform::wireTime(settings, k)) << "byte " << k + 1;
  }
  EXPECT_GE(took, platform::wireTime(settings, kBlock.size()));
  EXPECT_LT(took, platform::wireTime(settings, kBlock.size()) + std::chrono::seconds(5));
}

// Without a pause the six bytes go back to back: all of them are there
// before one pause could have passed.
TEST(LineTuning, WithoutAPauseTheBytesGoBackToBack) {
  Clock::time_point started;
  Clock::duration took{};
  const std::vector<Clock::time_point> arrivals = ArrivalsOfOneSend({}, started, took);
  ASSERT_EQ(arrivals.size(), kBlock.size());
  // Each read is a byte: the last one may come only after the reader's five
  // turns before it, but never a wire time of six pauses later.
  EXPECT_LT(arrivals.back() - arrivals.front(), milliseconds(150));
  EXPECT_GE(took, microseconds(12500));
}

}  // namespace
