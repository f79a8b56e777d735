// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal meter prints on every pass, as data: the panel rows from
// row 3 with their colours, and the key prompt on row 19.
#pragma once

#include <span>
#include <string_view>

#include "platform/terminal/cells.h"

namespace smeter {

struct Colours {
  platform::Colour fg, bg;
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
// The panel's second row: the screen's name.
inline constexpr std::string_view kTitleRow =
    "                              FT757 SIGNAL METER                            ";
// A light blue background shows as blue: only the low three bits of a
// background count.
inline constexpr Colours kPanelColours{platform::kBrightWhite, platform::kLightBlue};
inline constexpr int kPromptRow = 19;
inline constexpr Colours kPromptColours{platform::kBrightWhite, platform::kCyan};
inline constexpr std::string_view kPrompt =
    "                          Press any key for main window!                    ";
inline constexpr Colours kPlainColours{platform::kLightGrey, platform::kBlack};

std::span<const PanelLine> PanelLines();

}  // namespace smeter
