// Turns what the terminal sends into the input the program expects: PC key
// codes (one character, or NUL and a scan code) and mouse presses/releases.
//
// Three kinds of input reach it: characters, the key codes curses has already
// decoded (KEY_UP, KEY_F(1), ...), and escape sequences curses left undecoded
// (Alt+letter, SGR and X10 mouse reports, cursor keys the terminfo lacks).
// It does no I/O, so every rule can be checked on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace platform {

// A mouse event as curses reports it (getmouse): the button state bits and the cell.
struct CursesMouse {
  unsigned long bstate = 0;
  int row = 0;
  int col = 0;
};

class KeyDecoder {
 public:
  // A character typed: control characters as the PC keyboard gives them,
  // Backspace (0x08 or 0x7F) as 0x08. Characters above 0x7F are dropped: the
  // program's texts and files are plain ASCII.
  std::optional<KeyEvent> character(char32_t ch) const;

  // A key code curses decoded; nullopt for keys the PC keyboard has no code for.
  std::optional<KeyEvent> keyCode(int code) const;

  // A mouse report curses decoded; presses and releases of buttons 1-3 only.
  std::vector<InputEvent> cursesMouse(const CursesMouse& m) const;

  struct Escape {
    bool complete = false;           // false: more bytes may still belong to it
    std::size_t consumed = 0;        // bytes after the ESC that belong to it
    std::vector<InputEvent> events;  // empty for sequences that mean nothing here
  };

  // The bytes that followed an ESC. With `final` false, a prefix of a known
  // sequence (or nothing at all) gives complete == false, and the caller
  // waits briefly for more; with `final` true the bytes are all there is.
  // Bytes past `consumed` are input of their own.
  Escape escape(std::string_view after, bool final);

 private:
  std::vector<InputEvent> x10Mouse(unsigned char b, unsigned char x, unsigned char y);
  int x10Button_ = 1;  // an X10 release does not say which button; the last press does
};

}  // namespace platform
