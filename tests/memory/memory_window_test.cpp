// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window through the whole program: opening it and going back,
// the list beside the buttons, and the 27 recalls with the bytes they send.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "memory/memory_window_fixture.h"

namespace {

using testing_support::Bytes;
using testing_support::exampleBank;
using testing_support::MemoryWindowTest;
using testing_support::putFile;
using testing_support::setFrequency;

constexpr auto kQuiet = std::chrono::milliseconds(100);

// Memory k holding k MHz: the block carries k as its top BCD pairs.
std::string wholeNumberBank() {
  std::string bank;
  for (int k = 1; k <= 27; ++k) bank += std::to_string(k) + "\r\n";
  return bank;
}
Bytes wholeMegahertz(int k) {
  return setFrequency(0x00, 0x00, std::uint8_t((k % 10) << 4), std::uint8_t(k / 10));
}

// A bank with these texts for the first memories and 1 for the rest.
std::string bankOf(std::initializer_list<const char*> first) {
  std::string bank;
  for (const char* line : first) bank += std::string(line) + "\r\n";
  for (size_t k = first.size() + 1; k <= 27; ++k) bank += "1\r\n";
  return bank;
}

class MemoryWindow : public MemoryWindowTest {};

TEST_F(MemoryWindow, TheButtonAndCtrlCOpenTheSameWindowAndReturningSendsNothing) {
  const struct {
    const char* name;
    std::function<void()> queueOpen;
  } ways[] = {
      {"Memory Window", [&] { driver_.click(form(), ft757_form::Command1); }},
      {"Create Memory File", [&] { driver_.ctrl('C'); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.queueOpen();
    driver_.run();
    EXPECT_EQ(driver_.text(0, 35, 6), "Memory");
    EXPECT_EQ(driver_.text(3, 3, 22), "|Make New Memory File|");
    EXPECT_FALSE(form().visible());
    queueReturn();
    driver_.run();
    EXPECT_TRUE(form().visible());
    EXPECT_EQ(display(), shownBefore_);
  }
  EXPECT_TRUE(line_.readAll(kQuiet).empty());
}

TEST_F(MemoryWindow, EveryMemoryShowsZeroAtFirst) {
  openWindow();
  for (int k = 1; k <= 27; ++k) EXPECT_EQ(field(k), fieldOf(k, " 0")) << "memory " << k;
  EXPECT_EQ(driver_.text(6, 3, 12), "  Memory 1  ");
  EXPECT_EQ(driver_.text(22, 53, 13), "  Memory 27  ");
}

TEST_F(MemoryWindow, AMemoryHoldingZeroSendsHalfAMegahertzAndKeepsIt) {
  openWindow();
  EXPECT_EQ(recall(5), (Bytes{0x00, 0x00, 0x05, 0x00, 0x0A, 0x0D}));
  EXPECT_EQ(field(5), fieldOf(5, " .5"));
  EXPECT_EQ(field(4), fieldOf(4, " 0"));
  EXPECT_EQ(field(6), fieldOf(6, " 0"));
}

TEST_F(MemoryWindow, ALoadedMemorySendsItsFrequencyAndStillShowsIt) {
  putFile("BANK", exampleBank());
  openWindow();
  load("BANK");
  EXPECT_TRUE(line_.readAll(kQuiet).empty());  // loading sends nothing
  EXPECT_EQ(recall(1), (Bytes{0x50, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_EQ(field(1), fieldOf(1, " 14.2505"));
}

TEST_F(MemoryWindow, ValuesOutOfRangeAreHeldUntilRecalledThenClamped) {
  putFile("BANK", bankOf({"-3", "45", "30.5"}));
  openWindow();
  load("BANK");
  EXPECT_EQ(field(1), fieldOf(1, "-3"));
  EXPECT_EQ(field(2), fieldOf(2, " 45"));
  EXPECT_EQ(field(3), fieldOf(3, " 30.5"));

  EXPECT_EQ(recall(3), setFrequency(0x99, 0x99, 0x99, 0x02));
  EXPECT_EQ(field(3), fieldOf(3, " 29.99999"));
  EXPECT_EQ(field(2), fieldOf(2, " 45"));  // only the recalled memory changes
  EXPECT_EQ(recall(2), setFrequency(0x99, 0x99, 0x99, 0x02));
  EXPECT_EQ(recall(1), setFrequency(0x00, 0x00, 0x05, 0x00));
  EXPECT_EQ(field(1), fieldOf(1, " .5"));
  // The clamped value is what the memory holds from now on.
  EXPECT_EQ(recall(3), setFrequency(0x99, 0x99, 0x99, 0x02));
}

TEST_F(MemoryWindow, EachButtonRecallsTheMemoryOfItsCaption) {
  putFile("BANK", wholeNumberBank());
  openWindow();
  load("BANK");
  // Memory 19 is the top button of the third column.
  EXPECT_EQ(driver_.text(6, 53, 13), "  Memory 19  ");
  EXPECT_EQ(recall(19), setFrequency(0x00, 0x00, 0x90, 0x01));
  for (int k = 1; k <= 27; ++k) {
    EXPECT_EQ(field(k), fieldOf(k, std::string(" ").append(std::to_string(k)))) << "memory " << k;
    EXPECT_EQ(recall(k), wholeMegahertz(k)) << "memory " << k;
  }
}

TEST_F(MemoryWindow, ARecallLeavesTheMainWindowAsItWas) {
  putFile("BANK", exampleBank());
  openWindow();
  load("BANK");
  EXPECT_EQ(recall(3), setFrequency(0x00, 0x00, 0x37, 0x00));
  queueReturn();
  driver_.run();
  EXPECT_TRUE(line_.readAll(kQuiet).empty());
  EXPECT_EQ(display(), shownBefore_);
  EXPECT_EQ(window().FreqIndex(), 5.0f);
  // The main window steps from its own frequency, not from memory 3.
  EXPECT_EQ(press(ft757_form::Command15), setFrequency(0x01, 0x50, 0x42, 0x01));
  // And the memories are still there on the next visit.
  openWindow();
  EXPECT_EQ(field(3), fieldOf(3, " 3.7"));
}

// A shorter value leaves none of the longer one's characters behind, up to
// the last cell of its field: memories 9, 18 and 27 lie below every dialogue,
// so nothing else clears their fields.
TEST_F(MemoryWindow, AShorterValueIsPrintedOverTheWholeField) {
  std::vector<const char*> lines(27, "1");
  lines[8] = "-123456000";  // 13 characters printed, the field 12 wide
  lines[17] = "-12345678";  // 14 printed, the field 13 wide
  lines[26] = "123456000";  // 13 printed, the field 12 wide up to the edge
  std::string longer;
  for (const char* line : lines) longer += std::string(line) + "\r\n";
  putFile("LONG", longer);
  putFile("SHORT", bankOf({}));
  openWindow();
  load("LONG");
  EXPECT_EQ(field(9), "-1.23456E+08");
  EXPECT_EQ(field(18), "-1.234568E+07");
  EXPECT_EQ(field(27), " 1.23456E+08");
  EXPECT_EQ(recall(27), setFrequency(0x99, 0x99, 0x99, 0x02));
  EXPECT_EQ(field(27), fieldOf(27, " 29.99999"));
  load("SHORT");
  EXPECT_EQ(field(9), fieldOf(9, " 1"));
  EXPECT_EQ(field(18), fieldOf(18, " 1"));
  EXPECT_EQ(field(27), fieldOf(27, " 1"));
}

}  // namespace
