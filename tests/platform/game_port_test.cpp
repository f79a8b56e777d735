// The game port read through a real FIFO carrying js_event records.
#include "platform/game_port.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace {

using platform::GamePort;

js_event Event(int number, int value, unsigned char type = JS_EVENT_AXIS) {
  js_event e{};
  e.time = 0;
  e.value = static_cast<__s16>(value);
  e.type = type;
  e.number = static_cast<__u8>(number);
  return e;
}

class GamePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A write to a FIFO that lost its reader must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/gameport_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/js0";
  }
  void TearDown() override {
    closeWriter();
    if (keeper_ >= 0) ::close(keeper_);
    std::filesystem::remove_all(dir_);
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

  std::string dir_, path_;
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
