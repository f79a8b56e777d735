// The screen the program draws into and the one place it is presented from.
// Both the window layer and the text screen draw into cells() and wait for
// input here, so that output is flushed before every wait and at most about
// 60 times a second while a loop polls.
#pragma once

#include <chrono>
#include <optional>

#include "platform/cells.h"
#include "platform/input_event.h"
#include "platform/terminal.h"

namespace platform {

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  CellBuffer& cells() { return cells_; }
  const CellBuffer& cells() const { return cells_; }
  void setCursor(const Cursor& c) { cursor_ = c; }
  const Cursor& cursor() const { return cursor_; }

  // Present now.
  void flush();
  // Present unless the last frame went out less than a frame time ago.
  void flushThrottled();

  // Flushes, then waits for one event (timeoutMs as Terminal::readEvent).
  std::optional<InputEvent> waitEvent(int timeoutMs);

  // Keyboard only: polls without waiting, dropping mouse reports and resizes.
  std::optional<KeyEvent> pollKey();
  // Keyboard only: waits for the next key, dropping everything else.
  KeyEvent waitKey();

  Terminal& terminal() { return terminal_; }

  // Set by the window layer: while forms show, the text screen may not print.
  bool formsShowing() const { return formsShowing_; }
  void setFormsShowing(bool on) { formsShowing_ = on; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kFrame{16'667};

  Terminal& terminal_;
  CellBuffer cells_;
  Cursor cursor_;
  Clock::time_point lastFrame_{};
  bool formsShowing_ = false;
};

}  // namespace platform
