// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's cells and cursor, and their presenting on the terminal: at
// once, or at most about 60 times a second while a loop polls.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "platform/terminal/cells.h"
#include "platform/terminal/terminal.h"

namespace platform {

class Presenter {
 public:
  explicit Presenter(Terminal& terminal) : terminal_(terminal) {}

  CellBuffer& cells() { return cells_; }
  const CellBuffer& cells() const { return cells_; }
  void setCursor(const Cursor& c) { cursor_ = c; }
  const Cursor& cursor() const { return cursor_; }
  // The words the terminal's title names the focus with, presented with the
  // frame they belong to.
  void setTitle(std::u32string words) { title_ = std::move(words); }
  const std::u32string& title() const { return title_; }

  // Called before each frame is presented, so that a screen composed from
  // state (the forms) is drawn once per frame, not once per change.
  void setComposer(std::function<void()> compose) { compose_ = std::move(compose); }

  // Present now.
  void flush();
  // Present unless the last frame went out less than a frame time ago.
  void flushThrottled();
  // Frames presented so far, so that a screen can tell whether what it drew
  // has reached the terminal.
  long frames() const { return frames_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kFrame{16'667};

  Terminal& terminal_;
  std::function<void()> compose_;
  CellBuffer cells_;
  Cursor cursor_;
  std::u32string title_;
  Clock::time_point lastFrame_{};
  long frames_ = 0;
};

}  // namespace platform
