// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's end of the line: a pseudo-terminal pair whose slave the sender
// opens, optionally reachable under a symbolic link.
//
// The radio holds a slave descriptor of its own for its whole life: the
// sender opens and closes the slave for every command, and without a second
// holder each close would hang up the master (reads failing with EIO, poll
// reporting POLLHUP without end).
#pragma once

#include <string>

namespace radio {

class RadioPty {
 public:
  // Opens the pair and, when `linkPath` is not empty, points a symbolic link
  // there at the slave: an existing symbolic link is replaced, any other
  // existing file is refused. Failures throw std::runtime_error.
  explicit RadioPty(std::string linkPath);
  // Removes the link, if it still points at this slave.
  ~RadioPty();
  RadioPty(const RadioPty&) = delete;
  RadioPty& operator=(const RadioPty&) = delete;

  // Non-blocking, for reading what the sender wrote.
  int master() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }
  const std::string& linkPath() const { return linkPath_; }

 private:
  void link();

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string linkPath_;
  bool linked_ = false;
};

}  // namespace radio
