// SPDX-License-Identifier: GPL-3.0-or-later
// Controls of a program in tmux found by their captions, where they show,
// and clicked there.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/tmux_session.h"

namespace testing_support {

// Where a caption stands on the screen, as (row, column) of its first cell.
inline std::pair<int, int> Find(TmuxSession& tmux, const std::string& caption) {
  const std::vector<std::string> rows = tmux.cells();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::size_t c = rows[r].find(caption);
    if (c != std::string::npos) return {r, static_cast<int>(c)};
  }
  ADD_FAILURE() << "no \"" << caption << "\" on\n" << joinRows(rows);
  return {0, 0};
}

inline void Press(TmuxSession& tmux, const std::string& caption, int times = 1) {
  const auto [row, col] = Find(tmux, caption);
  for (int i = 0; i < times; ++i) tmux.click(row, col + 1);
}

}  // namespace testing_support
