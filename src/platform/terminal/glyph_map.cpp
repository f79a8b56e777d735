// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/glyph_map.h"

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

Glyph glyphFor(char32_t ch, bool utf8) {
  if (ch == 0) return {Glyph::Kind::Text, U' ', 0};  // an unset cell is blank
  if (unprintable(ch)) return {Glyph::Kind::Text, U'?', 0};
  if (ch < 0x80 || utf8) return {Glyph::Kind::Text, ch, 0};
  for (const LineGlyph& g : kLineGlyphs)
    if (g.ch == ch) return {Glyph::Kind::Line, ch, g.acs};
  return {Glyph::Kind::Text, U'?', 0};
}

}  // namespace platform
