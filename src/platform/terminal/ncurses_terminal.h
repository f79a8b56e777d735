// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal back end: presents the cell buffer on a real terminal through
// ncursesw and turns the terminal's input into keys and mouse events.
// Away from the Linux console it reads and decodes the input itself (keys and
// mouse reports alike), so that nothing is held in a queue of fixed size; on
// the console curses reads it, for the mouse of gpm.
//
// A terminal window found smaller than 80 x 25 at start is asked once to
// make itself that size (xterm's window operation CSI 8 ; 25 ; 80 t, which
// the VTE terminals take), and at the end for the size it had, while it still
// has the size asked for; never on the Linux console or TERM=dumb, nor
// inside tmux or screen, whose size is the terminal's around them.
//
// Only one may exist per process (curses and the signal handlers are
// process-wide). It takes the terminal over in raw mode on the alternate
// screen, and gives it back as found on restore(), on destruction, at exit and
// on fatal signals (see terminal_restore.h).
#pragma once

#include <memory>

#include "platform/terminal/terminal.h"

namespace platform {

class NcursesTerminal final : public Terminal {
 public:
  // Throws Failure ("Device unavailable") when the terminal cannot be used.
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const CellBuffer& cells, const Cursor& cursor) override;
  void setTitle(const std::u32string& words) override;
  // While the terminal is too small for the screen, keys and mouse reports
  // are dropped with the bell: they were meant for a screen not on show.
  std::optional<InputEvent> readEvent(int timeoutMs) override;
  int inputFd() const override;
  bool inputPending() const override;
  bool showsColours() const override;
  int rows() const override;
  int columns() const override;
  void bell() override;
  void tone(int hertz, int durationMs) override;
  void restore() override;

 private:
  struct Impl;  // keeps curses out of this header
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
