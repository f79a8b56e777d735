// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's input as curses reads it (the Linux console, for the mouse
// of gpm): key codes curses decoded, characters, and the escape sequences it
// left alone, which the KeyDecoder reads from what follows an ESC.
#pragma once

#include <deque>
#include <optional>

#include "platform/terminal/curses_session.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

class CursesInput final : public InputReader {
 public:
  CursesInput(const CursesSession& session, std::deque<InputEvent>& events);

  bool readMore(int timeoutMs) override;
  void readWaiting() override;
  bool partPending() const override { return !pendingUnits_.empty(); }

 private:
  // One unit of input from curses: a key code it decoded, or a character.
  struct Unit {
    bool isKey = false;
    int value = 0;
  };

  std::optional<Unit> readUnit(int timeoutMs);
  void throwIfHungUp() const;
  void decodeEscape();
  void decodeUnit(const Unit& u);

  WINDOW* input_;
  int inFd_;
  bool utf8_;
  KeyDecoder decoder_;
  std::deque<InputEvent>& events_;
  std::deque<Unit> pendingUnits_;  // read ahead while looking at an escape sequence
};

}  // namespace platform
