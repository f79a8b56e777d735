// SPDX-License-Identifier: GPL-3.0-or-later
// A window's table of frequencies: the single-precision index selects the
// slot it rounds to, held inside the table, and the opcode starts as 0.
#include <gtest/gtest.h>

#include <cmath>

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

TEST(FrequencySlots, StartEmptyWithNoOpcode) {
  const cat::FrequencySlots<28> slots;
  EXPECT_EQ(slots.opcode, 0);
  EXPECT_EQ(slots.index, 0.0f);
  for (float f : slots.freq) EXPECT_EQ(f, 0.0f);
}

}  // namespace
