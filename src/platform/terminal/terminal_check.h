// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the terminal that TERM names can show the screen at all, asked of
// its description before anything is sent to it.
#pragma once

#include <string>

namespace platform {

// The terminal's name as TERM gives it (empty when unset).
std::string terminalName();

// True when the terminal is described and can place the cursor anywhere on
// it; a terminal that cannot (TERM=dumb, a printing terminal, a name with no
// description) would show one garbled line of the screen.
bool terminalCanShowScreen(int fd);

}  // namespace platform
