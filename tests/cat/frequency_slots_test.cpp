// SPDX-License-Identifier: GPL-3.0-or-later
// A window's table of frequencies: the single-precision index selects the
// slot it rounds to, held inside the table. What an empty table shows and
// sends is the memory window's to say (memory_window_test.cpp: every memory
// shows 0 at first, and one holding 0 sends half a megahertz).
#include <gtest/gtest.h>

#include "cat/frequency_slots.h"

namespace {

TEST(FrequencySlots, TheIndexRoundsToTheNearestSlotAndIsHeldInsideTheTable) {
  struct Case {
    float index;
    int slot;
  };
  const Case cases[] = {
      {0, 0}, {5, 5},     {4.4f, 4},  {4.5f, 5},  {5.5f, 6}, {6, 6},
      {7, 6}, {1e30f, 6}, {-0.4f, 0}, {-0.5f, 0}, {-3, 0},   {-1e30f, 0},
  };
  cat::FrequencySlots<7> slots;
  for (int k = 0; k < 7; ++k) slots.freq[size_t(k)] = 1.0f + float(k);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    slots.index = c.index;
    EXPECT_EQ(&slots.current(), &slots.freq[size_t(c.slot)]);
  }
}

}  // namespace
