// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_check.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform {

// Looks the terminal up by its TERM name in terminfo and decides from that description alone
// whether a full screen can be drawn, an unset TERM counting as an empty name and so as a refusal.
std::string terminalName() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

bool terminalCanShowScreen(int fd) {
  const std::string name = terminalName();
  if (name.empty()) return false;
  int status = 0;
  // Reads the description only; nothing is written to the terminal.
  if (setupterm(name.c_str(), fd, &status) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) &&
                           tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  // The answer is worked out before this, since cup points into the description freed here.
  del_curterm(cur_term);
  return addressable;
}

}  // namespace platform
