// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal meter prints on every pass, as data: the panel rows from
// row 3 with their colours, and the key prompt on row 19.
#pragma once

#include <span>
#include <string_view>

namespace smeter {

struct Colours {
  int fg, bg;
};

// A print statement of the panel: its text, then what follows it on the
// same statement, and whether the statement ends the line.
struct PanelLine {
  enum class Then { Nothing, Bar, Reading };
  std::string_view text;
  Then then;
  bool lineEnd;
};

inline constexpr int kPanelRow = 3;
// Background 9 shows as blue: only the low three bits of a background count.
inline constexpr Colours kPanelColours{15, 9};
inline constexpr int kPromptRow = 19;
inline constexpr Colours kPromptColours{15, 3};
inline constexpr std::string_view kPrompt =
    "                          Press any key for main window!                    ";
inline constexpr Colours kPlainColours{7, 0};

std::span<const PanelLine> PanelLines();

}  // namespace smeter
