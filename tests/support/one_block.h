// SPDX-License-Identifier: GPL-3.0-or-later
// One block through a serial port opened with a given open string, to a pty,
// for tests of what the string sets on the line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "harness/pty_line.h"
#include "platform/line/serial.h"

namespace testing_support {

// Sends 14.25's set-frequency block without its wire time and waits until
// the far end has it all.
inline void SendOneBlock(harness::PtyLine& line, const char* openString,
                         const platform::LineTuning& tuning = {}) {
  platform::SerialPort port(line.slavePath(), openString, platform::WirePace::Skip, tuning);
  const std::uint8_t block[] = {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D};
  port.send(block);
  EXPECT_EQ(line.read(6).size(), 6u);
}

}  // namespace testing_support
