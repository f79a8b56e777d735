// SPDX-License-Identifier: GPL-3.0-or-later
// `SMETER`: the signal meter on the whole text screen. It shows the game
// port's input 0 as a bar on the S-meter scale, pass after pass, until a key
// is pressed; the key is used up.
#pragma once

#include "platform/game_port/game_port.h"
#include "platform/screen/text_screen.h"

namespace smeter {

// Runs while the screen of forms is hidden. The screen is cleared once, in
// the colours it has; each pass reads the port, prints the panel and the
// prompt and polls the keyboard once. Returns with light grey on black.
void SMETER(platform::TextScreen& screen, platform::GamePort& gamePort);

}  // namespace smeter
