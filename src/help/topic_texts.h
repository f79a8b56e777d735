// SPDX-License-Identifier: GPL-3.0-or-later
// The six help topics as data: the menu entry that opens each, and its fifteen
// lines, each padded with blanks to its topic's width. The lines are printed
// over what the panel shows, so a blank line is a text of blanks, never empty.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace help {

inline constexpr int kHelpLineCount = 15;
using HelpLineTable = std::array<std::string, kHelpLineCount>;

struct HelpTopic {
  std::string item;  // the menu entry (or menu-bar title) whose Click shows it
  HelpLineTable lines;
};

// "Freq. via Keyboard", "Stepped Freq. Control", "Memory control",
// "Toggle Switches", "General" and "About", in the order of the menu.
const std::vector<HelpTopic>& helpTopicTable();

}  // namespace help
