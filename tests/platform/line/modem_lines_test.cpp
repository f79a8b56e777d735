// SPDX-License-Identifier: GPL-3.0-or-later
// The modem-control lines and the line settings of a local serial port while
// commands go out. A pseudo-terminal has no modem lines and keeps no data
// size or parity, so this test plays the port's UART: the program's ioctl,
// tcsetattr, write and close calls are wrapped at link time (see
// tests/CMakeLists.txt), and those on the line's device are answered here as
// a real port would answer them. An interface that keys the transmitter from
// RTS would transmit if RTS ever stood while a block went out; a radio
// interface powered from DTR would hear nothing without it.
#include <stdarg.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "cat/cat_command.h"
#include "harness/pty_line.h"
#include "platform/line/serial.h"
#include "support/one_block.h"

extern "C" {
int __real_ioctl(int fd, unsigned long request, ...);
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_tcsetattr(int fd, int action, const termios* settings);
int __real_close(int fd);
}

namespace {

// What happened on the watched device, in order.
struct LineEvent {
  enum Kind { Clear, Raise, SetAll, LineSet, Write, Close } kind;
  int bits = 0;  // TIOCM_* bits for the modem calls, the byte count for a write
};

std::mutex eventsLock;
std::string watchedPath;  // the device the program opens, empty: none
std::vector<LineEvent> events;
termios lastSettings{};  // what the program last asked of the UART

bool watched(int fd) {
  char link[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), link, sizeof link - 1);
  std::lock_guard<std::mutex> hold(eventsLock);
  return n > 0 && !watchedPath.empty() && std::string(link, std::size_t(n)) == watchedPath;
}

void record(LineEvent e) {
  std::lock_guard<std::mutex> hold(eventsLock);
  events.push_back(e);
}

}  // namespace

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  const bool modemCall = request == TIOCMBIC || request == TIOCMBIS || request == TIOCMSET;
  if (modemCall && watched(fd)) {
    const int bits = *static_cast<const int*>(argument);
    record({request == TIOCMBIC   ? LineEvent::Clear
            : request == TIOCMBIS ? LineEvent::Raise
                                  : LineEvent::SetAll,
            bits});
    return 0;  // as a port with modem lines takes it
  }
  return __real_ioctl(fd, request, argument);
}

extern "C" int __wrap_tcsetattr(int fd, int action, const termios* settings) {
  if (!watched(fd)) return __real_tcsetattr(fd, action, settings);
  record({LineEvent::LineSet, 0});
  {
    std::lock_guard<std::mutex> hold(eventsLock);
    lastSettings = *settings;
  }
  // The UART takes any size and parity; the pseudo-terminal below it only
  // 8 bits without parity (the C library refuses the rest on it).
  termios taken = *settings;
  taken.c_cflag = (taken.c_cflag & ~(CSIZE | PARENB)) | CS8;
  return __real_tcsetattr(fd, action, &taken);
}

extern "C" ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
  if (watched(fd)) record({LineEvent::Write, int(count)});
  return __real_write(fd, buffer, count);
}

extern "C" int __wrap_close(int fd) {
  if (watched(fd)) record({LineEvent::Close, 0});
  return __real_close(fd);
}

namespace {

using Bytes = std::vector<std::uint8_t>;

class ModemLines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard<std::mutex> hold(eventsLock);
    watchedPath = line_.slavePath();
    events.clear();
  }
  void TearDown() override {
    std::lock_guard<std::mutex> hold(eventsLock);
    watchedPath.clear();
  }
  static std::vector<LineEvent> taken() {
    std::lock_guard<std::mutex> hold(eventsLock);
    return events;
  }

  harness::PtyLine line_;
  cat::CatLink link_{line_.slavePath()};
};

TEST_F(ModemLines, RtsGoesDownFirstAndIsNeverRaisedDtrIsUpForEveryBlock) {
  float frequency = 14.25f;
  link_.SendCatCommand(frequency, cat::kSetFrequency);
  link_.SendCatCommand(frequency, cat::kClarifierToggle);
  ASSERT_EQ(line_.read(12), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,  //
                                   0x00, 0x50, 0x42, 0x01, 0x09, 0x0D}));

  // Replay the calls on the worst port Linux can open: RTS up and DTR down
  // after the open (DTR stays down on a line left at speed 0), and RTS raised
  // again by any change of the line settings (leaving speed 0 raises both).
  const int opened = TIOCM_RTS;
  int lines = opened;
  int commands = 0, bytes = 0;
  bool written = false, fresh = true;
  for (const LineEvent& e : taken()) {
    SCOPED_TRACE("command " + std::to_string(commands + 1));
    // RTS goes down first of all: a wait for another program's lock on the
    // line must not key the transmitter either.
    if (fresh) {
      EXPECT_TRUE(e.kind == LineEvent::Clear && (e.bits & TIOCM_RTS)) << "RTS not first";
    }
    fresh = e.kind == LineEvent::Close;
    switch (e.kind) {
      case LineEvent::Clear:
        lines &= ~e.bits;
        break;
      case LineEvent::Raise:
        EXPECT_FALSE(e.bits & TIOCM_RTS) << "RTS raised";
        lines |= e.bits;
        break;
      case LineEvent::SetAll:
        EXPECT_FALSE(e.bits & TIOCM_RTS) << "RTS raised";
        lines = e.bits;
        break;
      case LineEvent::LineSet:
        lines |= TIOCM_RTS;
        break;
      case LineEvent::Write:
        EXPECT_FALSE(lines & TIOCM_RTS) << "RTS up while bytes go out";
        EXPECT_TRUE(lines & TIOCM_DTR) << "DTR down while bytes go out";
        bytes += e.bits;
        written = true;
        break;
      case LineEvent::Close:
        EXPECT_TRUE(written) << "closed without a block";
        commands += written ? 1 : 0;
        lines = opened;
        written = false;
        break;
    }
  }
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(bytes, 12);
}

// The writes of each command between its open and its close: the block in
// one write, or with a pause after each byte, a byte a write; RTS stays down
// and DTR up through all of them.
TEST_F(ModemLines, APauseAfterEachByteMakesAWriteOfEachByteOnTheSameOpen) {
  const struct {
    platform::LineTuning tuning;
    std::vector<int> writes;  // the byte count of each write of one command
  } cases[] = {
      {{}, {6}},
      {{.stopBits = 2}, {6}},
      {{.byteGapMs = 1}, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tuning.byteGapMs);
    {
      std::lock_guard<std::mutex> hold(eventsLock);
      events.clear();
    }
    cat::CatLink link(line_.slavePath(), platform::WirePace::Wait, c.tuning);
    float frequency = 14.25f;
    link.SendCatCommand(frequency, cat::kSetFrequency);
    link.SendCatCommand(frequency, cat::kDialLockToggle);
    ASSERT_EQ(line_.read(12), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,  //
                                     0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
    std::vector<std::vector<int>> commands(1);
    int lines = 0;
    for (const LineEvent& e : taken()) {
      if (e.kind == LineEvent::Clear) lines &= ~e.bits;
      if (e.kind == LineEvent::Raise) lines |= e.bits;
      if (e.kind == LineEvent::Write) {
        commands.back().push_back(e.bits);
        EXPECT_EQ(lines & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR) << "RTS up or DTR down";
      }
      if (e.kind == LineEvent::Close) {
        commands.emplace_back();
        lines = 0;
      }
    }
    EXPECT_EQ(commands, (std::vector<std::vector<int>>{c.writes, c.writes, {}}));
  }
}

// Data size, parity and stop bits as each open string asks, in the settings
// the program gives the UART (a pseudo-terminal would keep 8 bits and no
// parity whatever it is given): no flow control and the modem lines ignored
// in every case, and DTR dropped at the last close.
TEST(LineSettings, AreWhatTheOpenStringAsks) {
  const struct {
    const char* text;
    tcflag_t size, parity;  // CSIZE, and PARENB | PARODD | CMSPAR
    bool twoStops;
  } cases[] = {
      {"COM2:4800,n,8,1,RS,DS,CD", CS8, 0, false},
      {"COM2:4800,e,7,1,RS,DS,CD", CS7, PARENB, false},
      {"COM2:4800,o,7,2,RS,DS,CD", CS7, PARENB | PARODD, true},
      {"COM2:4800,m,6,1,RS,DS,CD", CS6, PARENB | PARODD | CMSPAR, false},
      {"COM2:4800,s,5,2,RS,DS,CD", CS5, PARENB | CMSPAR, true},
      {"COM2:4800,n,8,2,RS,DS,CD", CS8, 0, true},
  };
  harness::PtyLine line;
  {
    std::lock_guard<std::mutex> hold(eventsLock);
    watchedPath = line.slavePath();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::SendOneBlock(line, c.text);
    termios t;
    {
      std::lock_guard<std::mutex> hold(eventsLock);
      t = lastSettings;
    }
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(t.c_cflag & (CRTSCTS | CLOCAL | HUPCL), tcflag_t(CLOCAL | HUPCL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  }
  std::lock_guard<std::mutex> hold(eventsLock);
  watchedPath.clear();
}

}  // namespace
