// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/glyphs.h"

namespace testing_support {

// Folds UTF-8 to ASCII, one character per code point, so a column number can index the result
// directly.
char asciiGlyph(char32_t ch) {
  if (ch < 0x80) return char(ch);
  if (ch == U'─' || ch == U'═') return '-';
  if (ch == U'│' || ch == U'║') return '|';
  if (ch >= 0x2500 && ch <= 0x257f) return '+';
  return '?';
}

std::string foldUtf8(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = utf8[i];
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : 0;
    // The mask keeps the lead byte's payload: E2 94 80 starts as 2, grows to 0x94, then 0x2500,
    // which folds to '-'.
    char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    size_t j = i + 1;
    for (int k = 0; k < extra && j < utf8.size(); ++k, ++j) cp = (cp << 6) | (utf8[j] & 0x3f);
    out += asciiGlyph(cp);
    i = j;
  }
  return out;
}

}  // namespace testing_support
