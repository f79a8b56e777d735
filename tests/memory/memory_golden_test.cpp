// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window as the user sees it, cell by cell, against a screen
// written out by hand: the example bank loaded, its lines ended as the
// program writes them (CR LF), as an editor here writes them (a line feed
// alone), or both by turns.
#include <gtest/gtest.h>

#include "memory/memory_window_fixture.h"
#include "support/golden_screen.h"

namespace {

using testing_support::BankLineEnds;
using testing_support::exampleBank;
using testing_support::MatchesGolden;
using testing_support::MemoryWindowTest;
using testing_support::putFile;

class MemoryGolden : public MemoryWindowTest, public testing::WithParamInterface<BankLineEnds> {};

TEST_P(MemoryGolden, TheExampleBankLoadedShowsEveryButtonAndNumberInPlace) {
  putFile("BANK", exampleBank(GetParam()));
  openWindow();
  load("BANK");
  EXPECT_TRUE(MatchesGolden(driver_.terminal().shown(), "memory_example_bank"));
}

std::string LineEndsName(const testing::TestParamInfo<BankLineEnds>& info) {
  switch (info.param) {
    case testing_support::ByCrLf:
      return "CrLf";
    case testing_support::ByLineFeeds:
      return "LineFeeds";
    case testing_support::ByTurns:
      return "ByTurns";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(LineEnds, MemoryGolden,
                         testing::Values(testing_support::ByCrLf, testing_support::ByLineFeeds,
                                         testing_support::ByTurns),
                         LineEndsName);

}  // namespace
