// SPDX-License-Identifier: GPL-3.0-or-later
// The mode an operator may declare: each of Hamlib's names with the passband
// Hamlib's rigctld reports for it (its dummy rig's normal passbands; the
// packet modes ride on the sideband filter), or the one given; and what is
// refused, with why.
#include "rigctl/declared_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rigctl::DeclaredMode;
using rigctl::parseDeclaredMode;

// Folds both results of the parser into one string, so a table row can state either with a single
// comparison. A refusal keeps the parser's own reason behind "refused: ", and a mode reads as its
// name, a blank and the passband, such as "CW 500".
std::string Outcome(const std::string& text) {
  auto parsed = parseDeclaredMode(text);
  if (auto* why = std::get_if<std::string>(&parsed)) return "refused: " + *why;
  const DeclaredMode& mode = std::get<DeclaredMode>(parsed);
  return mode.name + " " + std::to_string(mode.passbandHz);
}

// Names match in either case but come back in capitals. A passband of 0 means the mode's own, so
// "USB,0" gives 2400, and leading zeros drop out, so "USB,000300" gives 300. 999999 is the largest
// one taken.
TEST(DeclaredMode, EachModeWithItsPassbandOrTheOneGiven) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"USB", "USB 2400"},       {"LSB", "LSB 2400"},       {"CW", "CW 500"},
      {"AM", "AM 8000"},         {"FM", "FM 15000"},        {"PKTUSB", "PKTUSB 2400"},
      {"PKTLSB", "PKTLSB 2400"}, {"RTTY", "RTTY 300"},      {"usb", "USB 2400"},
      {"PktLsb", "PKTLSB 2400"}, {"USB,1800", "USB 1800"},  {"cw,600", "CW 600"},
      {"USB,0", "USB 2400"},     {"USB,000300", "USB 300"}, {"FM,999999", "FM 999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << c.text;
}

// Nothing is trimmed: a blank before or after the name, or after the comma, is enough to refuse. A
// bad name is quoted without its passband, so ",2400" complains about "", while a bad passband
// quotes the whole text.
TEST(DeclaredMode, RefusesWhatIsNoModeOrNoPassband) {
  // The order matters here, as the refusal is compared word for word.
  const std::string modes = "USB, LSB, CW, AM, FM, PKTUSB, PKTLSB, RTTY";
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"", "refused: \"\" is not one of " + modes},
      {"FOO", "refused: \"FOO\" is not one of " + modes},
      {"CWR", "refused: \"CWR\" is not one of " + modes},
      {"USB ", "refused: \"USB \" is not one of " + modes},
      {" USB", "refused: \" USB\" is not one of " + modes},
      {",2400", "refused: \"\" is not one of " + modes},
      {"USB,",
       "refused: \"USB,\": the passband after the comma is a whole number of Hz up to 999999"},
      {"USB,2k4",
       "refused: \"USB,2k4\": the passband after the comma is a whole number of Hz up to 999999"},
      {"USB,-1",
       "refused: \"USB,-1\": the passband after the comma is a whole number of Hz up to 999999"},
      {"USB, 2400",
       "refused: \"USB, 2400\": the passband after the comma is a whole number of Hz up to 999999"},
      {"USB,1000000",
       "refused: \"USB,1000000\": the passband after the comma is a whole number of Hz up to "
       "999999"},
      {"USB,2400,1",
       "refused: \"USB,2400,1\": the passband after the comma is a whole number of Hz up to "
       "999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text), c.expected) << c.text;
}

}  // namespace
