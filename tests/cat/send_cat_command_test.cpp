// SPDX-License-Identifier: GPL-3.0-or-later
// SendCatCommand end to end: the stored value after the clamp, the bytes
// that arrive at the far end of a real pseudo-terminal, and the pause after
// a block cut short.
#include <termios.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "support/file_size_limit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SendCatCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start from a line set up as unlike the radio's as possible, with output
    // processing that would turn 0x0A into CR LF and 0x0D into LF.
    termios t = line_.settings();
    cfsetospeed(&t, B9600);
    cfsetispeed(&t, B9600);
    t.c_cflag = (t.c_cflag & ~(CSIZE | CLOCAL | HUPCL)) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    t.c_oflag |= OPOST | ONLCR | OCRNL;
    line_.setSettings(t);
  }

  harness::PtyLine line_;
  cat::CatLink link_{line_.slavePath()};
};

struct Row {
  float before;
  std::uint8_t opcode;
  float after;
  Bytes bytes;
};

TEST_F(SendCatCommandTest, ClampsInPlaceAndPutsSixUnchangedBytesOnTheLine) {
  const float top = 29.99999f;
  const Row rows[] = {
      {14.25f, cat::kSetFrequency, 14.25f, {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}},
      {0.5f, cat::kSetFrequency, 0.5f, {0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}},
      {0.1f, cat::kSetFrequency, 0.5f, {0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}},
      {top, cat::kSetFrequency, top, {0x99, 0x99, 0x99, 0x02, 0x0A, 0x0D}},
      {30.0f, cat::kSetFrequency, top, {0x99, 0x99, 0x99, 0x02, 0x0A, 0x0D}},
      {39.99999f, cat::kSetFrequency, top, {0x99, 0x99, 0x99, 0x02, 0x0A, 0x0D}},
      {21.0f, cat::kSetFrequency, 21.0f, {0x00, 0x00, 0x10, 0x02, 0x0A, 0x0D}},
      {10.0f, cat::kSetFrequency, 10.0f, {0x00, 0x00, 0x00, 0x01, 0x0A, 0x0D}},
      {7.05f, cat::kSetFrequency, 7.05f, {0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}},
      {0.55f, cat::kSetFrequency, 0.55f, {0x00, 0x50, 0x05, 0x00, 0x0A, 0x0D}},
      {14.12345f, cat::kSetFrequency, 14.12345f, {0x45, 0x23, 0x41, 0x01, 0x0A, 0x0D}},
      {3.123456f, cat::kSetFrequency, 3.123456f, {0x45, 0x23, 0x31, 0x00, 0x0A, 0x0D}},
      {14.25f, cat::kDialLockToggle, 14.25f, {0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}},
      {-7.0f, cat::kSetFrequency, 0.5f, {0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}},
      {std::nanf(""), cat::kSetFrequency, 0.5f, {0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}},
      // A parameter byte of 0x09 and the clarifier opcode pass unexpanded.
      {10.90909f, cat::kClarifierToggle, 10.90909f, {0x09, 0x09, 0x09, 0x01, 0x09, 0x0D}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "stored " << r.before << " opcode " << int{r.opcode});
    float stored = r.before;
    link_.SendCatCommand(stored, r.opcode);
    EXPECT_EQ(stored, r.after);
    EXPECT_EQ(line_.read(6), r.bytes);
  }
  // Nothing follows the last carriage return.
  EXPECT_EQ(line_.readAll(std::chrono::milliseconds(100)), Bytes{});
}

TEST_F(SendCatCommandTest, SetsTheRadiosLineAndNoFlowControl) {
  float stored = 14.25f;
  link_.SendCatCommand(stored, cat::kSetFrequency);
  ASSERT_EQ(line_.read(6).size(), 6u);

  const termios t = line_.settings();
  EXPECT_EQ(cfgetospeed(&t), B4800);
  EXPECT_EQ(cfgetispeed(&t), B4800);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_NE(t.c_cflag & HUPCL, 0u);
}

TEST_F(SendCatCommandTest, ConsecutiveCommandsArriveWholeAndInOrder) {
  float first = 14.25f;
  float second = 7.05f;
  link_.SendCatCommand(first, cat::kSetFrequency);
  link_.SendCatCommand(second, cat::kVfoSwap);
  EXPECT_EQ(line_.read(12), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,  //
                                   0x00, 0x50, 0x70, 0x00, 0x05, 0x0D}));
}

// A command returns only when its six bytes would have left the wire at
// 4800 bit/s, 10 bits a byte: 12.5 ms, even on a pty that takes them at once.
// Only the floor is checked, which no load can break.
TEST_F(SendCatCommandTest, EachCommandTakesAtLeastItsWireTime) {
  constexpr int kCommands = 40;
  float frequency = 14.25f;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kCommands; ++i) link_.SendCatCommand(frequency, cat::kSetFrequency);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(line_.read(6 * kCommands).size(), 6u * kCommands);
  EXPECT_GE(took, kCommands * std::chrono::microseconds(12500));
}

// A block cut short on its way (COM2 a plain file at its size limit, then
// pointed at a pty, as an adapter that failed mid-block and came back): the
// next block reaches the line no sooner than the radio's quiet time after
// the failure, so that the radio has let go of the part it took. Only the
// floor is checked, measured from before the failing command.
TEST(CutShortBlock, TheNextBlockWaitsForTheRadiosQuietTime) {
  harness::TempDir dir("cat-cut-short");
  const std::filesystem::path file = dir / "log", com2 = dir / "com2", fresh = dir / "com2.new";
  std::ofstream(file, std::ios::binary) << std::string(100, 'x');
  std::filesystem::create_symlink(file, com2);
  cat::CatLink link(com2.string(), platform::WirePace::Skip);
  float frequency = 14.25f;
  const auto before = std::chrono::steady_clock::now();
  {
    testing_support::FileSizeLimit limit(103);
    try {
      link.SendCatCommand(frequency, cat::kSetFrequency);
      ADD_FAILURE() << "the command went through";
    } catch (const platform::DeviceFailure& failure) {
      EXPECT_EQ(failure.bytesOut(), platform::BytesOut::Part);
    }
  }
  harness::PtyLine line;
  std::filesystem::create_symlink(line.slavePath(), fresh);
  std::filesystem::rename(fresh, com2);
  auto next = std::async(std::launch::async, [&link] {
    float again = 7.05f;
    link.SendCatCommand(again, cat::kSetFrequency);
  });
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}));
  const auto arrived = std::chrono::steady_clock::now();
  next.get();
  EXPECT_GE(arrived - before, cat::CatLink::kQuietAfterCut);
}

}  // namespace
