// SPDX-License-Identifier: GPL-3.0-or-later
// A small model of the terminal at the far end of the program's output: it
// takes the bytes the program wrote (recorded with tmux pipe-pane) and keeps
// the characters of an 80 x 25 screen, so that a test can tell what reached
// the terminal, frame after frame, and not only what stands there at the end.
// It knows what ncurses sends to xterm and its kin: cursor moves, erases,
// repeats, line inserts and deletes, scrolling regions; attributes are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TerminalModel {
 public:
  TerminalModel();

  void feed(std::string_view bytes);

  // The rows as they stand, each 80 characters (UTF-8).
  std::vector<std::string> rows() const;
  // Every text a row (0-based) has shown, in order, repeats dropped.
  const std::vector<std::string>& history(int row) const { return history_[row]; }
  // Whether the row has ever shown a text that starts with `prefix`.
  bool everShowed(int row, std::string_view prefix) const;

 private:
  void control(char c);
  void escape(std::string_view seq);
  void csi(std::string_view params, char final);
  void print(const std::string& ch);
  void lineFeed();
  void scrollUp(int top, int bottom);
  void scrollDown(int top, int bottom);
  void eraseCells(int row, int from, int to);
  void record(int row);
  int param(std::size_t k, int fallback) const;

  std::vector<std::vector<std::string>> cells_;  // one UTF-8 character per cell
  std::vector<std::vector<std::string>> history_;
  std::vector<int> params_;
  std::string pending_;  // an escape sequence or character not yet whole
  std::string last_;     // the last character printed, for repeats
  int row_ = 0, col_ = 0;
  int savedRow_ = 0, savedCol_ = 0;
  int top_ = 0, bottom_ = 24;
  bool wrapPending_ = false;
};

}  // namespace testing_support
