// SPDX-License-Identifier: GPL-3.0-or-later
// The notice that stands in for the screen on a terminal smaller than it:
// both sizes and what to do, in as much room as the terminal has.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The rows of the notice for a terminal of `columns` x `rows` cells: the
// whole sentence broken between words where it fits; where it does not,
// the two sizes first, the rows filled to their ends and the rest cut. No
// row is longer than `columns`, and there are at most `rows` of them.
std::vector<std::string> tooSmallNotice(int columns, int rows);

}  // namespace platform
