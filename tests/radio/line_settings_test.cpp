// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sender's line settings and judging them.
#include <termios.h>

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "radio/line_settings.h"

namespace {

// What a correct sender sets: raw, 4800 bit/s, 8N1, no flow control.
termios GoodSettings() {
  // Starting from zeroed flags, cfmakeraw() leaves CS8 set and parity off, which is where the "8N"
  // in the expected texts comes from.
  termios t{};
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD | HUPCL;
  cfsetispeed(&t, B4800);
  cfsetospeed(&t, B4800);
  return t;
}

struct SettingsCase {
  const char* name;
  // Applied to a fresh GoodSettings() in each test, so a case spells out just its difference and
  // no case affects another.
  std::function<void(termios&)> change;
  const char* text;
  bool fault;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

// Of these cases, only 4800 bit/s with plain 8N1 or 8N2 passes. Flow control and OPOST are faults
// even when speed and framing are right, and they show up as a suffix to the text.
const SettingsCase kCases[] = {
    {"Good", [](termios&) {}, "4800 8N1", false},
    {"Speed", [](termios& t) { cfsetospeed(&t, B9600); }, "9600 8N1", true},
    {"UnknownSpeed", [](termios& t) { cfsetospeed(&t, B460800); }, "? 8N1", true},
    {"DataBits", [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }, "4800 7N1", true},
    {"EvenParity", [](termios& t) { t.c_cflag |= PARENB; }, "4800 8E1", true},
    {"OddParity", [](termios& t) { t.c_cflag |= PARENB | PARODD; }, "4800 8O1", true},
    {"MarkParity", [](termios& t) { t.c_cflag |= PARENB | PARODD | CMSPAR; }, "4800 8M1", true},
    {"TwoStopBits", [](termios& t) { t.c_cflag |= CSTOPB; }, "4800 8N2", false},
    {"TwoStopBitsAtAnotherSpeed",
     [](termios& t) {
       // Two stop bits pass at 4800, so this pair shows that accepting them does not excuse a
       // wrong speed.
       t.c_cflag |= CSTOPB;
       cfsetospeed(&t, B9600);
     },
     "9600 8N2", true},
    {"RtsCts", [](termios& t) { t.c_cflag |= CRTSCTS; }, "4800 8N1 RTS/CTS", true},
    {"XonOutput", [](termios& t) { t.c_iflag |= IXON; }, "4800 8N1 XON/XOFF", true},
    {"XoffInput", [](termios& t) { t.c_iflag |= IXOFF; }, "4800 8N1 XON/XOFF", true},
    {"OutputProcessing", [](termios& t) { t.c_oflag |= OPOST; }, "4800 8N1 OPOST", true},
};

class LineSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(LineSettingsTest, TextAndFault) {
  termios t = GoodSettings();
  GetParam().change(t);
  const radio::LineSettings line = radio::ReadLineSettings(t);
  EXPECT_EQ(radio::LineSettingsText(line), GetParam().text);
  const std::optional<std::string> fault = radio::LineSettingsFault(line);
  if (GetParam().fault) {
    ASSERT_TRUE(fault.has_value());
    // The message embeds the same text checked above: the Speed case gives "line settings 9600 8N1
    // (expected 4800 8N1 or 8N2)".
    EXPECT_EQ(*fault,
              std::string("line settings ") + GetParam().text + " (expected 4800 8N1 or 8N2)");
  } else {
    // The streamed *fault is evaluated just when the expectation fails, and then the optional
    // holds a value.
    EXPECT_FALSE(fault.has_value()) << *fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, LineSettingsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
