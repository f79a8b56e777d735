// SPDX-License-Identifier: GPL-3.0-or-later
// The built radio with --gameport: a FIFO of js_event records that follows
// the frequency the radio is tuned to, as the program's game port reads it.
#include <fcntl.h>
#include <linux/joystick.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/process.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "support/json.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& ready) {
  return harness::WaitUntil(ready, std::chrono::seconds(20));
}

int CountOf(const js_event& e) {
  // Maps -32768..32767 onto 0..255: value 0 gives 32768 >> 8 = 128, and count 104 covers the
  // values -6144 to -5889. The sum is done in int, so it cannot overflow.
  return (e.value + 32768) >> 8;  // as the program's game port reads axis values
}

class MeterFeedTest : public ::testing::Test {
 protected:
  harness::Process start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {FT757_RADIO_BINARY,
                                     "--link",
                                     link().string(),
                                     "--json",
                                     json().string(),
                                     "--log",
                                     (dir_ / "radio.log").string(),
                                     "--gameport",
                                     fifo().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return harness::Process({.argv = argv, .stderrPath = dir_ / "stderr"});
  }
  // The tests look for the FIFO and open it as soon as this returns true, so they rely on the
  // start event being logged after the FIFO exists.
  bool waitForStart() const {
    return WaitUntil([&] { return !testing_support::readJsonEvents(json(), "start").empty(); });
  }
  int openReader() {
    // O_NONBLOCK lets the open succeed without a writer and makes read() return at once when the
    // FIFO is empty, so next() can poll with a time limit.
    reader_ = ::open(fifo().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return reader_;
  }
  // The next record the radio writes.
  js_event next() {
    js_event e{};
    // Polls until one whole record is read. On a timeout the test is marked failed, but it goes on
    // with the zeroed record.
    EXPECT_TRUE(WaitUntil([&] { return ::read(reader_, &e, sizeof e) == ssize_t(sizeof e); }));
    return e;
  }
  // Tunes the radio as the program does: one set-frequency block.
  void tune(const std::vector<std::uint8_t>& block) {
    const int fd = ::open(link().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    EXPECT_EQ(::write(fd, block.data(), block.size()), ssize_t(block.size()));
    ::tcdrain(fd);
    ::close(fd);
  }
  void TearDown() override {
    if (reader_ >= 0) ::close(reader_);
  }

  fs::path link() const { return dir_ / "com2"; }
  fs::path json() const { return dir_ / "radio.json"; }
  fs::path fifo() const { return dir_ / "js0"; }

  // Outlives the radio, which is a local of each test body and so is destroyed before the fixture.
  harness::TempDir dir_{"radio-meter"};
  int reader_ = -1;
};

TEST_F(MeterFeedTest, RecordsFollowTheFrequencyTheRadioIsTunedTo) {
  auto radio = start();
  ASSERT_TRUE(waitForStart());
  struct stat st {};
  ASSERT_EQ(::stat(fifo().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_GE(openReader(), 0);

  tune({0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D});  // 14.25 MHz: the noise floor
  // The block must be logged before any record is judged, since records written earlier belong to
  // the previous tuning.
  ASSERT_TRUE(
      WaitUntil([&] { return testing_support::readJsonEvents(json(), "block").size() == 1; }));
  for (int i = 0; i < 3; ++i) next();  // records that may predate the block
  for (int i = 0; i < 5; ++i) {
    const js_event e = next();
    EXPECT_EQ(e.type, JS_EVENT_AXIS);
    EXPECT_EQ(e.number, 0);
    EXPECT_GE(CountOf(e), 148);
    EXPECT_LE(CountOf(e), 152);
  }

  tune({0x00, 0x52, 0x42, 0x01, 0x0A, 0x0D});  // 14.252 MHz: S9 +20 dB
  // Each poll consumes a record, so those from the old frequency are skipped; the check after it
  // shows that the reading stays. A stronger signal gives a lower count: 104 here against about
  // 150 on the noise floor.
  EXPECT_TRUE(WaitUntil([&] { return CountOf(next()) == 104; }));
  EXPECT_EQ(CountOf(next()), 104);

  EXPECT_EQ(radio.kill(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(fifo())) << "the FIFO it made goes with it";
}

// A reader that comes late, or reads slowly, finds only the latest record.
TEST_F(MeterFeedTest, TheFifoNeverHoldsMoreThanTheLatestRecord) {
  auto radio = start();
  ASSERT_TRUE(waitForStart());
  ASSERT_GE(openReader(), 0);
  // Without this, a radio that writes nothing would pass, because an empty FIFO is also below the
  // limit.
  next();  // the radio is writing
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    int queued = -1;
    // FIONREAD gives the unread bytes. Nothing is read during the ten 30 ms waits, so records that
    // piled up would exceed the size of one.
    ASSERT_EQ(::ioctl(reader_, FIONREAD, &queued), 0);
    EXPECT_LE(queued, int(sizeof(js_event)));
  }
  EXPECT_EQ(radio.kill(SIGTERM), 0);
}

TEST_F(MeterFeedTest, UsesAnExistingFifoAndLeavesItInPlace) {
  // Made before the radio starts, so it is not the radio's to remove: unlike in the first test, it
  // has to survive the exit.
  ASSERT_EQ(::mkfifo(fifo().c_str(), 0600), 0);
  auto radio = start();
  ASSERT_TRUE(waitForStart());
  ASSERT_GE(openReader(), 0);
  EXPECT_EQ(next().type, JS_EVENT_AXIS);
  EXPECT_EQ(radio.kill(SIGTERM), 0);
  EXPECT_TRUE(fs::exists(fifo()));
}

TEST_F(MeterFeedTest, RefusesAPathThatIsNoFifo) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the radio starts.
  std::ofstream(fifo()) << "keep me";
  auto radio = start();
  EXPECT_EQ(radio.wait(), 1);
  std::ifstream err(dir_ / "stderr");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("is not a FIFO"), std::string::npos) << message;
  std::ifstream kept(fifo());
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "keep me");
}

}  // namespace
