// SPDX-License-Identifier: GPL-3.0-or-later
// Turns what the terminal sends into the input the program expects: keys by
// name with their modifiers, characters, and mouse presses/releases.
//
// Away from the Linux console the terminal's bytes come here as they are read
// (decode): characters, escape sequences of keys, and SGR and X10 mouse
// reports. On the console curses reads them, and hands on characters, the key
// codes it decoded (KEY_UP, KEY_F(1), ...), the mouse reports of gpm, and the
// escape sequences it left undecoded. It does no I/O, so every rule can be
// checked on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/input_event.h"

namespace platform {

// A mouse event as curses reports it (getmouse): the button state bits and the cell.
struct CursesMouse {
  unsigned long bstate = 0;
  int row = 0;
  int col = 0;
};

class KeyDecoder {
 public:
  // How the locale writes a character above 0x7F: UTF-8, or one byte each.
  enum class Encoding { Utf8, SingleByte };

  explicit KeyDecoder(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

  // A character typed, given as its bytes in the locale's encoding: Enter,
  // Tab, Esc and Backspace (0x08 or 0x7F) by name, the other control
  // characters as Ctrl with their letter (NUL as Ctrl+@); any other character
  // as its bytes, so that texts and files keep it as typed. Nothing for no bytes.
  std::optional<KeyEvent> character(std::string_view bytes) const;

  // A key code curses decoded; nullopt for keys the program has no use for.
  std::optional<KeyEvent> keyCode(int code) const;

  // A key curses decoded from a key capability that the terminal's entry
  // adds to the standard ones, by that capability's name: the console's
  // kcbt2 (ESC [ Z, Shift+Tab in newer keymaps). nullopt for the others.
  std::optional<KeyEvent> extendedKey(std::string_view capability) const;

  // A mouse report curses decoded; presses and releases of buttons 1-3 only.
  std::vector<InputEvent> cursesMouse(const CursesMouse& m) const;

  struct Decoded {
    std::size_t consumed = 0;  // bytes taken from the front of the input
    std::vector<InputEvent> events;
  };

  // Bytes as the terminal sent them, decoded from the front. With `final`
  // false it stops before a character or an escape sequence that bytes still
  // to come may complete, and the caller waits briefly for them; with `final`
  // true the bytes are all there is and every one is consumed. Bytes that are
  // no character of the encoding are dropped.
  Decoded decode(std::string_view bytes, bool final);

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
  // Bytes of the character that starts `bytes`: 0 when its first byte begins
  // none, more than bytes.size() when it is cut short.
  std::size_t characterLength(std::string_view bytes) const;

  Encoding encoding_;
  int x10Button_ = 1;  // an X10 release does not say which button; the last press does
};

}  // namespace platform
