// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/glyph_map.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Looks characters up with glyphFor, for a UTF-8 terminal and for other terminals, and compares
// the whole glyph: kind, character and line letter.
TEST(GlyphMap, CellCharactersOnUtf8AndOtherTerminals) {
  struct Case {
    char32_t ch;
    bool utf8;
    Glyph glyph;
  };
  using K = Glyph::Kind;
  // Without UTF-8, a double line takes the letter of the single one, so ╔ and ┌ both give 'l', and
  // é has no substitute and becomes '?'. Zero is a blank cell. A control code, a surrogate such as
  // 0xd800, or 0x110000, one past the last code point, becomes '?' even on UTF-8.
  const Case cases[] = {
      {U'A', true, {K::Text, U'A', 0}},     {U'A', false, {K::Text, U'A', 0}},
      {U'─', true, {K::Text, U'─', 0}},     {U'─', false, {K::Line, U'─', 'q'}},
      {U'│', false, {K::Line, U'│', 'x'}},  {U'┌', false, {K::Line, U'┌', 'l'}},
      {U'┘', false, {K::Line, U'┘', 'j'}},  {U'┼', false, {K::Line, U'┼', 'n'}},
      {U'╔', false, {K::Line, U'╔', 'l'}},  {U'═', false, {K::Line, U'═', 'q'}},
      {U'╣', false, {K::Line, U'╣', 'u'}},  {U'▒', false, {K::Line, U'▒', 'a'}},
      {U'é', true, {K::Text, U'é', 0}},     {U'é', false, {K::Text, U'?', 0}},
      {0, true, {K::Text, U' ', 0}},        {0x07, true, {K::Text, U'?', 0}},
      {0x9b, true, {K::Text, U'?', 0}},     {0xd800, true, {K::Text, U'?', 0}},
      {0x110000, true, {K::Text, U'?', 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphFor(c.ch, c.utf8), c.glyph) << std::hex << unsigned(c.ch) << " utf8 " << c.utf8;
}

}  // namespace
}  // namespace platform
