// SPDX-License-Identifier: GPL-3.0-or-later
// The screen the program draws into and the one place it is presented from.
// Both the window layer and the text screen draw into cells() and wait for
// input here, so that output is flushed before every wait and at most about
// 60 times a second while a loop polls. This is the program's one wait: the
// terminal and every joined input source are polled together, and a signal
// that ends the program (signals/end_signals.h) ends any wait (SignalEnd).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/screen/input_source.h"
#include "platform/terminal/cells.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/terminal.h"

namespace platform {

class Console : public InputSources {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  CellBuffer& cells() { return cells_; }
  const CellBuffer& cells() const { return cells_; }
  void setCursor(const Cursor& c) { cursor_ = c; }
  const Cursor& cursor() const { return cursor_; }

  // Called before each frame is presented, so that a screen composed from
  // state (the forms) is drawn once per frame, not once per change.
  void setComposer(std::function<void()> compose) { compose_ = std::move(compose); }

  // Present now.
  void flush();
  // Frames presented so far, so that a screen can tell whether what it drew
  // has reached the terminal.
  long frames() const { return frames_; }
  // Present unless the last frame went out less than a frame time ago.
  void flushThrottled();

  // Flushes, then waits for one event (timeoutMs as Terminal::readEvent).
  std::optional<InputEvent> waitEvent(int timeoutMs);

  // Keyboard only: polls without waiting, dropping mouse reports and resizes.
  // A key found is returned only after what was drawn has been presented:
  // the caller may act on it at once (leave its screen), and what it drew
  // must have been seen first.
  std::optional<KeyEvent> pollKey();
  // Keyboard only: waits for the next key, dropping everything else.
  KeyEvent waitKey();

  Terminal& terminal() { return terminal_; }

  // Whether the terminal is large enough to show the whole screen; while it
  // is not, it shows a notice instead and drops what is typed at it.
  bool screenOnShow() const;
  // Waits (serving the sources) until the screen is on show again.
  void waitUntilOnShow();

  // Sources served by every wait until removed.
  void addSource(InputSource& source) override;
  void removeSource(InputSource& source) override;

  // Set by the window layer: while forms show, the text screen may not print.
  bool formsShowing() const { return formsShowing_; }
  void setFormsShowing(bool on) { formsShowing_ = on; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kFrame{16'667};

  // Waits for the terminal and the sources; serves ready sources.
  std::optional<InputEvent> waitWithSources(int timeoutMs);
  // Returns whether any source was served.
  bool serveSources(int timeoutMs, bool withTerminal, bool& terminalReady);

  Terminal& terminal_;
  std::function<void()> compose_;
  std::vector<InputSource*> sources_;
  CellBuffer cells_;
  Cursor cursor_;
  Clock::time_point lastFrame_{};
  long frames_ = 0;
  bool formsShowing_ = false;
};

}  // namespace platform
