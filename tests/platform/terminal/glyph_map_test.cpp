// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/glyph_map.h"

#include <gtest/gtest.h>

#include "platform/terminal/cells.h"

namespace platform {
namespace {

// ISO-8859-1: each byte stands for the code point of its value.
std::array<char32_t, 128> Latin1() {
  std::array<char32_t, 128> upper{};
  for (int i = 0; i < 128; ++i) upper[std::size_t(i)] = char32_t(0x80 + i);
  return upper;
}

// ISO-8859-15 differs from it in eight places: the euro sign among them.
std::array<char32_t, 128> Latin9() {
  std::array<char32_t, 128> upper = Latin1();
  const std::pair<unsigned, char32_t> changed[] = {{0xa4, U'€'}, {0xa6, U'Š'}, {0xa8, U'š'},
                                                   {0xb4, U'Ž'}, {0xb8, U'ž'}, {0xbc, U'Œ'},
                                                   {0xbd, U'œ'}, {0xbe, U'Ÿ'}};
  for (const auto& [byte, ch] : changed) upper[byte - 0x80] = ch;
  return upper;
}

// An 8-bit set with nothing above ASCII (as the C locale has it).
std::array<char32_t, 128> AsciiOnly() {
  return {};
}

constexpr char32_t Raw(unsigned byte) {
  return kRawByte + byte;
}

TEST(GlyphMap, CellCharactersOnUtf8AndOtherTerminals) {
  struct Case {
    const char* locale;
    char32_t ch;
    Glyph glyph;
  };
  using K = Glyph::Kind;
  const Case cases[] = {
      {"UTF-8", U'A', {K::Text, U'A', 0}},
      {"C", U'A', {K::Text, U'A', 0}},
      {"UTF-8", U'─', {K::Text, U'─', 0}},
      {"C", U'─', {K::Line, U'─', 'q'}},
      {"C", U'│', {K::Line, U'│', 'x'}},
      {"C", U'┌', {K::Line, U'┌', 'l'}},
      {"C", U'┘', {K::Line, U'┘', 'j'}},
      {"C", U'┼', {K::Line, U'┼', 'n'}},
      {"C", U'╔', {K::Line, U'╔', 'l'}},
      {"C", U'═', {K::Line, U'═', 'q'}},
      {"C", U'╣', {K::Line, U'╣', 'u'}},
      {"C", U'▒', {K::Line, U'▒', 'a'}},
      {"UTF-8", U'é', {K::Text, U'é', 0}},
      {"C", U'é', {K::Text, U'?', 0}},
      {"UTF-8", 0, {K::Text, U' ', 0}},
      {"UTF-8", 0x07, {K::Text, U'?', 0}},
      {"UTF-8", 0x9b, {K::Text, U'?', 0}},
      {"UTF-8", 0xd800, {K::Text, U'?', 0}},
      {"UTF-8", 0x110000, {K::Text, U'?', 0}},
      // The characters an 8-bit locale has show as they are, the rest as before.
      {"ISO-8859-1", U'é', {K::Text, U'é', 0}},
      {"ISO-8859-1", U'°', {K::Text, U'°', 0}},
      {"ISO-8859-1", U'─', {K::Line, U'─', 'q'}},
      {"ISO-8859-1", U'€', {K::Text, U'?', 0}},
      {"ISO-8859-15", U'€', {K::Text, U'€', 0}},
      {"ISO-8859-15", U'¤', {K::Text, U'?', 0}},
      // A raw byte typed or saved in the locale: its character there.
      {"ISO-8859-1", Raw(0xfc), {K::Text, U'ü', 0}},
      {"ISO-8859-1", Raw(0xdf), {K::Text, U'ß', 0}},
      {"ISO-8859-15", Raw(0xa4), {K::Text, U'€', 0}},
      {"ISO-8859-1", Raw(0xa4), {K::Text, U'¤', 0}},
      {"ISO-8859-1", Raw(0x85), {K::Text, U'?', 0}},  // a control of the set
      {"C", Raw(0xfc), {K::Text, U'?', 0}},
      {"UTF-8", Raw(0xfc), {K::Text, U'?', 0}},  // no character of UTF-8
  };
  for (const Case& c : cases) {
    const std::string locale = c.locale;
    const Charset charset = locale == "UTF-8"         ? Charset::unicode()
                            : locale == "ISO-8859-1"  ? Charset::eightBit(Latin1())
                            : locale == "ISO-8859-15" ? Charset::eightBit(Latin9())
                                                      : Charset::eightBit(AsciiOnly());
    EXPECT_EQ(glyphFor(c.ch, charset), c.glyph) << std::hex << unsigned(c.ch) << " " << locale;
  }
}

}  // namespace
}  // namespace platform
