// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(TooSmallNotice, SaysBothSizesInTheRoomThereIs) {
  struct Case {
    int columns, rows;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {80, 24, {"The terminal is 80 x 24; ft757 needs 80 x 25: please enlarge it"}},
      {79, 25, {"The terminal is 79 x 25; ft757 needs 80 x 25: please enlarge it"}},
      {70, 20, {"The terminal is 70 x 20; ft757 needs 80 x 25: please enlarge it"}},
      {30, 6, {"The terminal is 30 x 6; ft757", "needs 80 x 25: please enlarge", "it"}},
      {20, 4, {"The terminal is", "20 x 4; ft757 needs", "80 x 25: please", "enlarge it"}},
      // Where the sentence does not fit, the sizes come first and the rest is cut.
      {30, 2, {"30 x 2; needs 80 x 25: please ", "enlarge the terminal"}},
      {20, 1, {"20 x 1; needs 80 x 2"}},
      {8, 3, {"8 x 3; n", "eeds 80 ", "x 25: pl"}},
      {0, 5, {}},
      {40, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tooSmallNotice(c.columns, c.rows), c.shown) << c.columns << " x " << c.rows;
}

}  // namespace
}  // namespace platform
