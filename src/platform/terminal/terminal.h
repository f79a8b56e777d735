// SPDX-License-Identifier: GPL-3.0-or-later
// What the program needs of a terminal: show cells, deliver input, sound.
// The real back end is NcursesTerminal (ncurses_terminal.h).
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/cells.h"
#include "platform/terminal/input_event.h"

namespace platform {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Make the terminal show these cells and this cursor; only what differs is sent.
  virtual void present(const CellBuffer& cells, const Cursor& cursor) = 0;

  // Names what has the focus in the terminal's window title, where a screen
  // reader hears it (window_title.h): sent only when it changes, and only to
  // a terminal that takes a title.
  virtual void setTitle(const std::u32string& /*words*/) {}

  // Waits up to timeoutMs (-1: no limit, 0: just look) for one input event.
  // Throws InputEnded (failure.h) once the terminal can deliver no more input,
  // and SignalEnd for a signal that ends the program (signals/end_signals.h).
  virtual std::optional<InputEvent> readEvent(int timeoutMs) = 0;

  // For a wait on several sources at once: the descriptor that becomes
  // readable when input arrives (-1: none), and whether a read would return
  // at once, where a poll of that descriptor would not show it: input
  // already buffered here, or the end of input.
  virtual int inputFd() const { return -1; }
  virtual bool inputPending() const { return false; }

  // Whether the palette's colours show; without them cells show by
  // attributes (bold, reverse) alone, and what colour alone kept apart must
  // be kept apart otherwise.
  virtual bool showsColours() const { return true; }

  // Size of the terminal in cells (may be smaller than 80 x 25).
  virtual int rows() const = 0;
  virtual int columns() const = 0;

  // The console bell, and a tone of the given pitch that lasts durationMs.
  virtual void bell() = 0;
  virtual void tone(int hertz, int durationMs) = 0;

  // Give the terminal back to the shell as it was found. After this the
  // terminal may not be used again; calling it twice is harmless.
  virtual void restore() = 0;
};

}  // namespace platform
