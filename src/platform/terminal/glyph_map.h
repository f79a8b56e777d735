// SPDX-License-Identifier: GPL-3.0-or-later
// What a cell's character becomes on the terminal. Under a UTF-8 locale it is
// shown as it is; otherwise ASCII stays, box drawing and a few other shapes
// become the terminal's line-drawing set, and the rest shows as '?'.
#pragma once

namespace platform {

struct Glyph {
  enum class Kind {
    Text,  // ch as a character of the locale
    Line,  // the line-drawing character with this VT100 letter (curses ACS)
  };
  Kind kind = Kind::Text;
  char32_t ch = U' ';
  char acs = 0;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

Glyph glyphFor(char32_t ch, bool utf8);

}  // namespace platform
