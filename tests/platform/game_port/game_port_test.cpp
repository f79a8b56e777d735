// SPDX-License-Identifier: GPL-3.0-or-later
// The game port read through a real FIFO carrying js_event records.
#include "platform/game_port/game_port.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "platform/failures/failure.h"

namespace {

using platform::GamePort;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The hardware's timing window, which every read must take.
constexpr auto kWindow = 2ms;

js_event Event(int number, int value, unsigned char type = JS_EVENT_AXIS) {
  js_event e{};
  e.time = 0;
  e.value = static_cast<__s16>(value);
  e.type = type;
  e.number = static_cast<__u8>(number);
  return e;
}

// Keeps a FIFO full of axis-0 events from a thread of its own, in whole
// records of 4096 bytes (a pipe takes those in one piece). The count it writes
// grows with time, one step every 250 us up to 255, so a later write never
// carries a lower count. Each write is logged with the moment it was in the
// FIFO.
class Flood {
 public:
  struct Write {
    int count;
    Clock::time_point done;
  };

  explicit Flood(int fd) : fd_(fd), start_(Clock::now()), thread_([this] { run(); }) {}
  ~Flood() { stop(); }

  // The writer goes away: its end of the FIFO is closed.
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    ::close(fd_);
  }
  // Both after stop().
  int lastCount() const { return log_.empty() ? 0 : log_.back().count; }
  // The count of the last write that was in the FIFO before `t`, or 0.
  int countBefore(Clock::time_point t) const {
    int count = 0;
    for (const Write& w : log_) {
      if (w.done < t) count = w.count;
    }
    return count;
  }
  std::size_t writes() const { return log_.size(); }

 private:
  void run() {
    constexpr std::size_t kRecords = 4096 / sizeof(js_event);
    js_event chunk[kRecords];
    while (!stopping_) {
      const int count = int(std::min<Clock::rep>(255, (Clock::now() - start_) / 250us));
      for (js_event& e : chunk) e = Event(0, (count << 8) - 32768);
      // Non-blocking, so that stop() is seen while the FIFO is full.
      if (::write(fd_, chunk, sizeof chunk) == ssize_t(sizeof chunk)) {
        log_.push_back({count, Clock::now()});
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 1);
      }
    }
  }

  int fd_;
  Clock::time_point start_;
  std::atomic<bool> stopping_{false};
  std::vector<Write> log_;  // read only after the thread has ended
  std::thread thread_;
};

class GamePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A write to a FIFO that lost its reader must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    path_ = (dir_ / "js0").string();
  }
  void TearDown() override {
    closeWriter();
    if (keeper_ >= 0) ::close(keeper_);
  }

  void makeFifo() { ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0); }
  // A read end the test holds so that writers can open at any time; it never reads.
  void keepOpen() { keeper_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK); }
  void openWriter() {
    writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer_, 0);
  }
  void closeWriter() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }
  ssize_t writeBytes(const void* data, std::size_t size) { return ::write(writer_, data, size); }
  void send(const js_event& e) { ASSERT_EQ(writeBytes(&e, sizeof e), ssize_t(sizeof e)); }

  // A FIFO with a writer attached, ready for events.
  void connect() {
    makeFifo();
    keepOpen();
    openWriter();
  }

  harness::TempDir dir_{"gameport"};
  std::string path_;
  int keeper_ = -1;
  int writer_ = -1;
};

TEST_F(GamePortTest, ScalesAxisValuesToCounts) {
  const struct {
    int value, count;
  } cases[] = {
      {-32768, 0}, {-32767, 0}, {-32512, 1}, {-1, 127},
      {0, 128},    {255, 128},  {256, 129},  {32767, 255},
  };
  connect();
  GamePort port(path_);
  for (const auto& c : cases) {
    send(Event(0, c.value));
    EXPECT_EQ(port.read(0), c.count) << "value " << c.value;
  }
}

TEST_F(GamePortTest, EachInputIsItsAxisAndButtonsAreIgnored) {
  connect();
  send(Event(0, -32768));
  send(Event(1, -16384));
  send(Event(2, 16384));
  send(Event(3, 32767));
  send(Event(0, 32767, JS_EVENT_BUTTON));  // button 0: not axis 0
  send(Event(4, 0));                       // an axis the port does not have
  GamePort port(path_);
  EXPECT_EQ(port.read(0), 0);
  EXPECT_EQ(port.read(1), 64);
  EXPECT_EQ(port.read(2), 192);
  EXPECT_EQ(port.read(3), 255);
}

TEST_F(GamePortTest, KeepsTheLatestOfTheQueuedEventsAndCountsInitialState) {
  connect();
  send(Event(1, 32767, JS_EVENT_AXIS | JS_EVENT_INIT));
  send(Event(0, 0));
  send(Event(0, 10000));
  send(Event(0, -20000));
  GamePort port(path_);
  EXPECT_EQ(port.read(1), 255);
  EXPECT_EQ(port.read(0), (-20000 + 32768) >> 8);
}

TEST_F(GamePortTest, JoinsARecordSplitAcrossWrites) {
  connect();
  GamePort port(path_);
  send(Event(0, 0));
  EXPECT_EQ(port.read(0), 128);

  const js_event e = Event(0, 32767);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&e);
  ASSERT_EQ(writeBytes(bytes, 3), 3);
  EXPECT_EQ(port.read(0), 128);  // not whole yet: the last value stands
  ASSERT_EQ(writeBytes(bytes + 3, sizeof e - 3), ssize_t(sizeof e - 3));
  EXPECT_EQ(port.read(0), 255);
}

TEST_F(GamePortTest, StaysOpenBetweenReads) {
  connect();
  GamePort port(path_);
  EXPECT_EQ(port.read(0), 0);  // opens the FIFO; nothing sent yet
  ::close(keeper_);            // from here on the port holds the only read end
  keeper_ = -1;
  send(Event(0, 0));
  EXPECT_EQ(port.read(0), 128);
  // Had the port closed the FIFO, it would have no reader and this write would fail.
  send(Event(0, 32767));
  EXPECT_EQ(port.read(0), 255);
}

TEST_F(GamePortTest, ReopensAfterTheWriterLeavesAndANewOneComes) {
  connect();
  GamePort port(path_);
  send(Event(0, 32767));
  closeWriter();
  EXPECT_EQ(port.read(0), 255);
  EXPECT_EQ(port.read(0), 255);  // no writer: the last value stands
  // A new FIFO in its place, as when a device is plugged in again: only a port
  // that let go of the old one after its end can read the new one.
  ::close(keeper_);
  std::filesystem::remove(path_);
  connect();
  send(Event(0, -32767));
  EXPECT_EQ(port.read(0), 0);
}

TEST_F(GamePortTest, MissingDeviceReadsZeroThenKeepsTheLastValue) {
  GamePort port(path_);
  EXPECT_EQ(port.read(0), 0);
  EXPECT_EQ(port.read(3), 0);

  connect();
  send(Event(0, 0));
  EXPECT_EQ(port.read(0), 128);
  closeWriter();
  ::close(keeper_);
  keeper_ = -1;
  std::filesystem::remove(path_);
  EXPECT_EQ(port.read(0), 128);
  EXPECT_EQ(port.read(0), 128);
}

TEST_F(GamePortTest, UnderAFloodEachReadTakesItsWindowAndEndsOnTheLatestEvent) {
  connect();
  GamePort port(path_);
  Flood flood(writer_);
  writer_ = -1;  // the flood owns it now

  constexpr int kReads = 10;
  struct Reading {
    Clock::time_point start;
    int count;
  };
  std::vector<Reading> readings;
  const auto begin = Clock::now();
  for (int i = 0; i < kReads; ++i) {
    const auto start = Clock::now();
    readings.push_back({start, port.read(0)});
  }
  const auto elapsed = Clock::now() - begin;
  flood.stop();

  ASSERT_GT(flood.writes(), 0u);
  EXPECT_GE(elapsed, kReads * kWindow);
  // Whatever was in the FIFO before the window closed was read.
  for (int i = 0; i < kReads; ++i) {
    EXPECT_GE(readings[i].count, flood.countBefore(readings[i].start + kWindow)) << "read " << i;
  }
  // The writer has gone: its last value stands.
  EXPECT_EQ(port.read(0), flood.lastCount());
  EXPECT_EQ(port.read(0), flood.lastCount());
}

TEST_F(GamePortTest, EveryReadTakesItsWindowWithoutEvents) {
  const struct {
    const char* name;
    bool fifo;
  } cases[] = {{"no device", false}, {"a quiet device", true}};
  constexpr int kReads = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fifo && writer_ < 0) connect();
    GamePort port(path_);
    const auto begin = Clock::now();
    for (int i = 0; i < kReads; ++i) EXPECT_EQ(port.read(0), 0);
    EXPECT_GE(Clock::now() - begin, kReads * kWindow);
  }
}

TEST_F(GamePortTest, InputOutsideZeroToThreeIsIllegal) {
  GamePort port(path_);
  for (int input : {-1, 4}) {
    try {
      port.read(input);
      ADD_FAILURE() << "input " << input << " was read";
    } catch (const platform::Failure& f) {
      EXPECT_STREQ(f.what(), "Illegal function call");
    }
  }
}

}  // namespace
