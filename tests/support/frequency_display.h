// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frequency display as a real terminal shows it.
#pragma once

#include <string>
#include <vector>

#include "support/glyphs.h"
#include "support/tmux_session.h"

namespace testing_support {

// The display's interior: screen row 4, 32 columns from column 42.
inline std::string displayRow(TmuxSession& tmux) {
  return tmux.cells()[4].substr(42, 32);
}

// Waits until the display shows the number's printed line, cut or padded to 32 columns.
inline bool showsFrequency(TmuxSession& tmux, const std::string& number) {
  std::string expected = "Frequency is  " + number + "  MHz      ";
  expected.resize(32, ' ');
  return tmux.waitFor([&](const std::vector<std::string>& rows) {
    return foldUtf8(rows[4]).substr(42, 32) == expected;
  });
}

}  // namespace testing_support
