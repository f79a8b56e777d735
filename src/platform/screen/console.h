// SPDX-License-Identifier: GPL-3.0-or-later
// The screen the program draws into and waits at: what is drawn is presented
// (presenter.h) before every wait (input_wait.h), and at most about 60 times a
// second while a loop polls. Both the window layer and the text screen draw
// into cells() and wait for input here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/screen/input_wait.h"
#include "platform/screen/presenter.h"
#include "platform/terminal/cells.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/terminal.h"

namespace platform {

class Console {
 public:
  explicit Console(Terminal& terminal)
      : terminal_(terminal), presenter_(terminal), wait_(terminal) {}

  CellBuffer& cells() { return presenter_.cells(); }
  const CellBuffer& cells() const { return presenter_.cells(); }
  void setCursor(const Cursor& c) { presenter_.setCursor(c); }
  const Cursor& cursor() const { return presenter_.cursor(); }
  // As Presenter::setTitle.
  void setTitle(std::u32string words) { presenter_.setTitle(std::move(words)); }
  const std::u32string& title() const { return presenter_.title(); }
  // As Presenter::setComposer: called before each frame is presented.
  void setComposer(std::function<void()> compose) { presenter_.setComposer(std::move(compose)); }
  // Present now.
  void flush() { presenter_.flush(); }
  // Frames presented so far.
  long frames() const { return presenter_.frames(); }

  // Presents (throttled for a look, timeoutMs 0), then waits for one event
  // (timeoutMs as Terminal::readEvent).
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

  // Where input sources join the wait.
  InputSources& sources() { return wait_; }

 private:
  Terminal& terminal_;
  Presenter presenter_;
  InputWait wait_;
};

}  // namespace platform
