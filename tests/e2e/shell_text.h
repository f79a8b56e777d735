// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's terminal shows once the program has ended, read as text:
// a line the terminal wrapped at 80 columns, or the program broke between
// words, reads whole.
#pragma once

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace testing_support {

// The pane's rows one after the other, every run of blanks made one.
inline std::string ScreenText(TmuxSession& tmux) {
  std::string text;
  for (const std::string& row : tmux.screen()) {
    for (char c : row) {
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    }
  }
  return text;
}

// Waits until the pane's text holds `text` (its blanks single).
inline bool ShowsText(TmuxSession& tmux, const std::string& text) {
  return tmux.waitFor([&](const std::vector<std::string>&) {
    return ScreenText(tmux).find(text) != std::string::npos;
  });
}

}  // namespace testing_support
