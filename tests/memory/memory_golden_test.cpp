// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window as the user sees it, cell by cell, against a screen
// written out by hand.
#include <gtest/gtest.h>

#include "golden_screen.h"
#include "memory_window_fixture.h"

namespace {

using testing_support::exampleBank;
using testing_support::MatchesGolden;
using testing_support::MemoryWindowTest;
using testing_support::putFile;

TEST_F(MemoryWindowTest, TheExampleBankLoadedShowsEveryButtonAndNumberInPlace) {
  putFile("BANK", exampleBank());
  openWindow();
  load("BANK");
  EXPECT_TRUE(MatchesGolden(driver_.terminal().shown(), "memory_example_bank"));
}

}  // namespace
