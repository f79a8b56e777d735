// SPDX-License-Identifier: GPL-3.0-or-later
// A request line cut into its commands the way the daemon's clients expect:
// one command after another, each with the words it takes as arguments, and
// each answered in turn. Pure, so that every cut can be checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rigctl {

// One command of a line: its long name (a known command's, or an unknown
// one as written), its arguments, and how to answer it.
struct Request {
  std::string command;
  std::vector<std::string> args;
  bool extended = false;
  char separator = '\n';  // between the lines of an extended answer
};

// The commands of one line (without its line end), in order:
// - blanks (spaces, tabs) between commands are passed over; "#" ends the line;
// - a command is one character (fmv is f, m and v), or a backslash and a long
//   name up to the next blank; a backslash with no name ends the line;
// - a command takes the next words of the line as its arguments, as many as
//   it has, whether a blank comes before the first or not (F 7074000 m is a
//   set and a read); those missing at the end of the line are missing;
//   an unknown long name takes the rest of the line;
// - a punctuation character before a command asks for that one command's
//   extended answer, its lines separated by that character ("+": line ends;
//   a "+" followed by another punctuation character: that character);
// - any other character stands for no command and is passed over.
std::vector<Request> cutLine(std::string_view line);

}  // namespace rigctl
