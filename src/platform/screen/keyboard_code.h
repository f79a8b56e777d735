// SPDX-License-Identifier: GPL-3.0-or-later
// A key as the PC keyboard buffer holds it, for the loops that poll the
// keyboard of the text screen (text_screen.h): one character, or for an
// extended key two characters, NUL and the key's scan code ("\0;" for F1,
// "\0H" for Up, "\0!" for Alt+F).
#pragma once

#include <string>

#include "platform/terminal/input_event.h"

namespace platform {

// Empty for a key the PC keyboard gives no code.
std::string keyboardCode(const KeyEvent& key);

}  // namespace platform
