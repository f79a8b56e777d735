// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/glyph_map.h"

#include <langinfo.h>

#include <cstring>
#include <cwchar>

#include "platform/terminal/cells.h"

namespace platform {
namespace {

// Unicode shapes and the VT100 line-drawing letters closest to them. Double
// lines have no line-drawing form of their own and become single ones.
struct LineGlyph {
  char32_t ch;
  char acs;
};
constexpr LineGlyph kLineGlyphs[] = {
    {U'─', 'q'}, {U'━', 'q'}, {U'│', 'x'}, {U'┃', 'x'}, {U'┌', 'l'}, {U'┐', 'k'}, {U'└', 'm'},
    {U'┘', 'j'}, {U'├', 't'}, {U'┤', 'u'}, {U'┬', 'w'}, {U'┴', 'v'}, {U'┼', 'n'}, {U'═', 'q'},
    {U'║', 'x'}, {U'╒', 'l'}, {U'╓', 'l'}, {U'╔', 'l'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'╗', 'k'},
    {U'╘', 'm'}, {U'╙', 'm'}, {U'╚', 'm'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'╝', 'j'}, {U'╞', 't'},
    {U'╟', 't'}, {U'╠', 't'}, {U'╡', 'u'}, {U'╢', 'u'}, {U'╣', 'u'}, {U'╤', 'w'}, {U'╥', 'w'},
    {U'╦', 'w'}, {U'╧', 'v'}, {U'╨', 'v'}, {U'╩', 'v'}, {U'╪', 'n'}, {U'╫', 'n'}, {U'╬', 'n'},
    {U'█', '0'}, {U'■', '0'}, {U'░', 'h'}, {U'▒', 'a'}, {U'▓', 'a'}, {U'▲', '-'}, {U'▼', '.'},
    {U'►', '+'}, {U'◄', ','}, {U'↑', '-'}, {U'↓', '.'}, {U'→', '+'}, {U'←', ','}, {U'·', '~'},
    {U'°', 'f'}, {U'±', 'g'}, {U'≤', 'y'}, {U'≥', 'z'}, {U'≠', '|'}, {U'π', '{'}, {U'£', '}'},
    {U'◆', '`'},
};

// Control characters and code points that are no character at all.
bool unprintable(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || (ch >= 0xd800 && ch <= 0xdfff) || ch > 0x10ffff;
}

}  // namespace

Charset Charset::eightBit(const std::array<char32_t, 128>& upper) {
  Charset c(false);
  c.upper_ = upper;
  return c;
}

Charset Charset::ofLocale() {
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return unicode();
  std::array<char32_t, 128> upper{};
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    const wint_t wc = btowc(byte);
    if (wc != WEOF) upper[std::size_t(byte - 0x80)] = char32_t(wc);
  }
  return eightBit(upper);
}

char32_t Charset::ofByte(unsigned char byte) const {
  if (byte < 0x80) return byte;
  return utf8_ ? 0 : upper_[byte - 0x80];
}

bool Charset::has(char32_t ch) const {
  if (utf8_ || ch < 0x80) return true;
  for (char32_t c : upper_)
    if (c == ch) return true;
  return false;
}

Glyph glyphFor(char32_t ch, const Charset& charset) {
  if (ch == 0) return {Glyph::Kind::Text, U' ', 0};  // an unset cell is blank
  // A byte that is no character of UTF-8 may be one of the locale's.
  if (isRawByte(ch)) ch = charset.ofByte(static_cast<unsigned char>(ch - kRawByte));
  if (ch == 0 || unprintable(ch)) return {Glyph::Kind::Text, U'?', 0};
  if (charset.has(ch)) return {Glyph::Kind::Text, ch, 0};
  for (const LineGlyph& g : kLineGlyphs)
    if (g.ch == ch) return {Glyph::Kind::Line, ch, g.acs};
  return {Glyph::Kind::Text, U'?', 0};
}

}  // namespace platform
