// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's commands as clients write them: one character or a long
// name after a backslash, and how many words of the line each takes as its
// arguments. Only the arguments' count matters for cutting a request line;
// what this radio can answer is the protocol's business.
#pragma once

#include <string_view>

namespace rigctl {

struct CommandSpec {
  char letter;           // 0: a long name only
  const char* longName;  // the name an extended answer starts with
  int arguments;         // words taken; kRestOfLine: all that is left of the line
};

inline constexpr int kRestOfLine = -1;

// The command a character stands for; none when it stands for no command.
const CommandSpec* findLetter(char letter);

// The command of a long name (without its backslash); none when unknown.
const CommandSpec* findLongName(std::string_view name);

}  // namespace rigctl
