// The screen the program draws into and the one place it is presented from.
// Both the window layer and the text screen draw into cells() and wait for
// input here, so that output is flushed before every wait and at most about
// 60 times a second while a loop polls. This is the program's one wait: the
// terminal and every joined input source are polled together.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/cells.h"
#include "platform/input_event.h"
#include "platform/input_source.h"
#include "platform/terminal.h"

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
  // Present unless the last frame went out less than a frame time ago.
  void flushThrottled();

  // Flushes, then waits for one event (timeoutMs as Terminal::readEvent).
  std::optional<InputEvent> waitEvent(int timeoutMs);

  // Keyboard only: polls without waiting, dropping mouse reports and resizes.
  std::optional<KeyEvent> pollKey();
  // Keyboard only: waits for the next key, dropping everything else.
  KeyEvent waitKey();

  Terminal& terminal() { return terminal_; }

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
  bool formsShowing_ = false;
};

}  // namespace platform
