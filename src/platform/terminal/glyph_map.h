// SPDX-License-Identifier: GPL-3.0-or-later
// What a cell's character becomes on the terminal. Under a UTF-8 locale it is
// shown as it is; under an 8-bit one (ISO-8859-1, -15, KOI8-R, ...) every
// character of the locale's set shows, a raw byte (cells.h) as the locale's
// character for it, box drawing and a few other shapes become the terminal's
// line-drawing set, and the rest shows as '?'.
#pragma once

#include <array>

namespace platform {

// The characters the locale's encoding has.
class Charset {
 public:
  // All of Unicode.
  static Charset unicode() { return Charset(true); }
  // ASCII, and the character each byte 0x80..0xff stands for (0 for none).
  static Charset eightBit(const std::array<char32_t, 128>& upper);
  // The encoding of the current LC_CTYPE.
  static Charset ofLocale();

  bool utf8() const { return utf8_; }
  // The character `byte` stands for, 0 for none.
  char32_t ofByte(unsigned char byte) const;
  bool has(char32_t ch) const;

 private:
  explicit Charset(bool utf8) : utf8_(utf8) {}
  bool utf8_;
  std::array<char32_t, 128> upper_{};
};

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

Glyph glyphFor(char32_t ch, const Charset& charset);

}  // namespace platform
