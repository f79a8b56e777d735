// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's window title as a screen reader hears it: the words that
// name what has the focus, what of them may be sent, and when a terminal is
// sent a title at all. The user's own title is saved on xterm's title stack
// when the terminal is taken over and taken back from it when it is given
// back, after an empty title for a terminal without the stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// No more characters than a screen reader says at once, and a window's title
// bar shows.
inline constexpr std::size_t kTitleCharacters = 120;

// Saves the window and icon titles on the stack (XTWINOPS 22), and gives
// them back (23) after an empty title.
inline constexpr std::string_view kSaveTitle = "\x1b[22;0t";
inline constexpr std::string_view kGiveTitleBack = "\x1b]2;\x07\x1b[23;0t";

// Words from their parts: each part trimmed and its runs of blanks made one,
// joined by ", "; an empty part is left out.
std::u32string joinWords(const std::vector<std::u32string>& parts);

// What of a title may be sent: printable characters only (every other one,
// escapes and line ends among them, becomes a blank, and a byte kept from
// another encoding a '?'), runs of blanks made one, trimmed, and cut to
// kTitleCharacters, before the word the cut would split.
std::u32string printableTitle(const std::u32string& words);

// Whether the title names the focus: on every terminal but the Linux console
// (`linuxConsole`) and a dumb one, unless `setting` (FT757_TITLE) says
// otherwise: "0" never, "1" always; unset, empty or anything else, the default.
bool titleWanted(std::string_view term, bool linuxConsole, const char* setting);

}  // namespace platform
