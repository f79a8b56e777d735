// SPDX-License-Identifier: GPL-3.0-or-later
// Golden screens: all 80 x 25 cells of what a window must show (character,
// colours, blink), written out by hand in tests/golden/<name>.golden:
//
//   # comment lines at the top
//   <25 rows of 80 characters, UTF-8, box drawing as the stored code points>
//   --
//   <legend, one key a line: "<key> <fg> <bg>" or "<key> <fg> <bg> blink">
//   --
//   <25 rows of 80 legend keys, one a cell>
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/terminal/cells.h"

namespace testing_support {

// A stretch of one row whose characters the golden shows but the screen under
// test leaves blank: text that a handler prints there, which a bare layout
// has not got. Its colours are compared all the same.
struct BlankSpan {
  int row, col, width;
};

// Compares every cell with the golden file. On a mismatch the message names
// the first differing cells and gives the whole actual screen in the golden
// format, for a reviewer to read (never written back to the file).
::testing::AssertionResult MatchesGolden(const platform::CellBuffer& cells, const std::string& name,
                                         std::span<const BlankSpan> blanks = {});

// The screen in the golden format, keys given in order of first use.
std::string GoldenText(const platform::CellBuffer& cells);

// Reads a screen in the golden format; throws std::runtime_error saying
// which line is wrong.
platform::CellBuffer ParseGolden(const std::string& text);

}  // namespace testing_support
