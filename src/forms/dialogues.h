// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer's two dialogue boxes, laid out as forms like every other
// window and run by the one modal loop. Each is built afresh for every call.
//
// The input box: 15 x 46 at column 17, centred on the 25-row screen; the
// prompt broken between words in a 9 x 30 label; OK (the default button) and
// Cancel (the cancel button) 3 x 10 at its right; the entry field of one line
// under them, 3 x 41 with its border, starting with the default text wholly
// selected and the focus.
//
// The message box: the message broken between words in lines of up to 70
// characters (ten at most), and under it a three-row OK that Enter, Esc and
// the space bar click, in a box as wide as they need, centred on the screen.
#pragma once

#include <string>

#include "forms/layout.h"

namespace forms::dialogue {

inline constexpr char kPrompt[] = "Prompt";
inline constexpr char kEntry[] = "Entry";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kMessage[] = "Message";

FormLayout inputBoxLayout(const std::string& prompt, const std::string& title,
                          const std::string& defaultText);
// What a screen reader is told of the entry field: the box's title, the
// prompt, "edit" and the entry text.
std::string entryWords(const std::string& title, const std::string& prompt,
                       const std::u32string& entry);

FormLayout messageBoxLayout(const std::string& message);
// What it is told of OK: the message, then "OK button".
std::string okWords(const std::string& message);

}  // namespace forms::dialogue
