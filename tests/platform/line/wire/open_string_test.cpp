// SPDX-License-Identifier: GPL-3.0-or-later
// The serial open string and what it asks of the line.
#include <termios.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "harness/pty_line.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "support/one_block.h"
#include "support/test_devices.h"

namespace {

using platform::Parity;

// Follows an open string from its text to the speed of a real line. The parsing tests check every
// field of the settings and expect one and the same failure for each malformed text. The wire-time
// test feeds parsed settings into the time a number of bytes takes. The last two go through the
// port: its constructor must refuse a string that leaves a handshake wait in force, and a block
// sent through a pseudo-terminal must leave the asked speed behind.
TEST(ParseOpenString, TheCommandPortString) {
  const platform::SerialSettings s = platform::parseOpenString("COM2:4800,n,8,1,RS,DS,CD");
  EXPECT_EQ(s.port, 2);
  EXPECT_EQ(s.baud, 4800);
  EXPECT_EQ(s.parity, Parity::None);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.stopBits, 1);
  EXPECT_TRUE(s.rtsNeverRaised);
  EXPECT_EQ(s.ctsTimeoutMs, 0);
  EXPECT_EQ(s.dsrTimeoutMs, 0);
  EXPECT_EQ(s.dcdTimeoutMs, 0);
  // A start bit, eight data bits, no parity bit and one stop bit make 10.
  EXPECT_EQ(s.bitsPerCharacter(), 10);
}

struct Parsed {
  const char* text;
  int port, baud;
  Parity parity;
  int dataBits, stopBits;
  bool rts;
  // Time-outs in milliseconds. An option without a number gives 0, and one left out gives 1000 for
  // CS and DS but 0 for CD: "RS,CS" yields 0, 1000, 0.
  int cts, dsr, dcd;
};

TEST(ParseOpenString, FieldsAndOptions) {
  const Parsed cases[] = {
      // Handshake lines are waited for a second unless told otherwise; RS
      // alone lifts the wait on CTS.
      {"com1:9600,E,7,2", 1, 9600, Parity::Even, 7, 2, false, 1000, 1000, 0},
      {"COM4:300,o,5,1,CS250,DS0,CD40", 4, 300, Parity::Odd, 5, 1, false, 250, 0, 40},
      {"COM3:1200,M,8,1,RS,CS", 3, 1200, Parity::Mark, 8, 1, true, 0, 1000, 0},
      {"COM2:115200,s,6,1,DS,RS", 2, 115200, Parity::Space, 6, 1, true, 0, 0, 0},
  };
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.text);
    const platform::SerialSettings s = platform::parseOpenString(c.text);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.baud, c.baud);
    EXPECT_EQ(s.parity, c.parity);
    EXPECT_EQ(s.dataBits, c.dataBits);
    EXPECT_EQ(s.stopBits, c.stopBits);
    EXPECT_EQ(s.rtsNeverRaised, c.rts);
    EXPECT_EQ(s.ctsTimeoutMs, c.cts);
    EXPECT_EQ(s.dsrTimeoutMs, c.dsr);
    EXPECT_EQ(s.dcdTimeoutMs, c.dcd);
  }
}

// Each text breaks one rule: port numbers 0 and 9 are out of range, 4801 is no known speed, a
// trailing comma leaves an empty option, and a blank after the colon is not skipped.
TEST(ParseOpenString, MalformedStringsAreBadFileNames) {
  const char* cases[] = {
      "",
      "COM2",
      "LPT1:4800,n,8,1",
      "COM:4800,n,8,1",
      "COM0:4800,n,8,1",
      "COM9:4800,n,8,1",
      "COM2:4800,n,8",
      "COM2:4801,n,8,1",
      "COM2:-4800,n,8,1",
      "COM2:4800,x,8,1",
      "COM2:4800,nn,8,1",
      "COM2:4800,n,9,1",
      "COM2:4800,n,4,1",
      "COM2:4800,n,8,3",
      "COM2:4800,n,8,1.5",
      "COM2:4800,n,8,1,RS,",
      "COM2:4800,n,8,1,XX",
      "COM2:4800,n,8,1,DSx",
      "COM2:4800,n,8,1,CD99999",
      "COM2: 4800,n,8,1",
  };
  for (const char* text : cases) {
    try {
      platform::parseOpenString(text);
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining texts are still tried.
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const platform::Failure& f) {
      EXPECT_STREQ(f.what(), "Bad file name") << text;
    }
  }
}

TEST(WireTime, CountsStartParityAndStopBits) {
  using std::chrono::microseconds;
  const auto at = [](const char* text, std::size_t bytes) {
    return std::chrono::duration_cast<microseconds>(
        platform::wireTime(platform::parseOpenString(text), bytes));
  };
  // Ten bits a byte: 60 bits at 4800 bit/s last 12.5 ms. With parity and a second stop bit, as in
  // the next case, it is 12 bits a byte, so 72 bits and 15 ms.
  EXPECT_EQ(at("COM2:4800,n,8,1,RS,DS,CD", 6), microseconds(12500));
  EXPECT_EQ(at("COM2:4800,e,8,2,RS,DS,CD", 6), microseconds(15000));
  EXPECT_EQ(at("COM2:9600,n,7,1,RS,DS,CD", 0), microseconds(0));
}

TEST(SerialPort, RefusesAStringThatWaitsOnHandshakeLines) {
  // The port never looks at an input line, so it cannot honour a time-out.
  for (const char* text : {"COM2:4800,n,8,1", "COM2:4800,n,8,1,RS,DS,CD5", "COM2:4800,n,8,1,RS"}) {
    try {
      // The refusal must come from the constructor, as nothing is sent here. The three strings
      // leave waits on CTS and DSR, on CD for 5 ms, and on DSR.
      platform::SerialPort port(testing_support::TestDevices().null, text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const platform::Failure& f) {
      EXPECT_STREQ(f.what(), "Bad file name") << text;
    }
  }
}

// Every speed an open string may ask for is the line's speed, read back from
// a real pseudo-terminal. (A pseudo-terminal keeps no data size or parity of
// its own: those are seen where the line's UART is played, in the modem-line
// test.)
TEST(SerialPort, SetsTheSpeedEveryOpenStringAsksFor) {
  const struct {
    const char* text;
    speed_t speed;
  } cases[] = {
      {"COM2:75,n,8,1,RS,DS,CD", B75},       {"COM2:110,n,8,1,RS,DS,CD", B110},
      {"COM2:150,n,8,1,RS,DS,CD", B150},     {"COM2:300,n,8,1,RS,DS,CD", B300},
      {"COM2:600,n,8,1,RS,DS,CD", B600},     {"COM2:1200,n,8,1,RS,DS,CD", B1200},
      {"COM2:1800,n,8,1,RS,DS,CD", B1800},   {"COM2:2400,n,8,1,RS,DS,CD", B2400},
      {"COM2:4800,n,8,1,RS,DS,CD", B4800},   {"COM2:9600,n,8,1,RS,DS,CD", B9600},
      {"COM2:19200,n,8,1,RS,DS,CD", B19200}, {"COM2:38400,n,8,1,RS,DS,CD", B38400},
      {"COM2:57600,n,8,1,RS,DS,CD", B57600}, {"COM2:115200,n,8,1,RS,DS,CD", B115200},
  };
  // One line serves all the cases, and no two neighbours ask for the same speed, so a speed left
  // over from the case before cannot pass for the new one.
  harness::PtyLine line;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::SendOneBlock(line, c.text);
    const termios t = line.settings();
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
  }
}

}  // namespace
