// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/utf8.h"

#include "platform/terminal/cells.h"

namespace forms {
namespace {

using platform::isRawByte;
using platform::kRawByte;

// The length of the well-formed character that starts text[i], 0 if none.
std::size_t characterLength(const std::string& text, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t length;
  char32_t lowest;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xc2 && b <= 0xdf) {
    length = 2, lowest = 0x80, cp = b & 0x1f;
  } else if (b >= 0xe0 && b <= 0xef) {
    length = 3, lowest = 0x800, cp = b & 0x0f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    length = 4, lowest = 0x10000, cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3f);
  }
  // Overlong forms, surrogates and code points past Unicode are no characters.
  if (cp < lowest || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
  return length;
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = characterLength(text, i, cp);
    if (length == 0) {
      // Kept as the byte it was (cells.h), and written back so: a text keeps
      // the bytes typed in any locale.
      out += kRawByte + static_cast<unsigned char>(text[i]);
      ++i;
    } else {
      out += cp;
      i += length;
    }
  }
  return out;
}

std::string encodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t cp : text) {
    if (isRawByte(cp)) {
      out += char(cp - kRawByte);
    } else if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xc0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += char(0xe0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    } else {
      out += char(0xf0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3f));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    }
  }
  return out;
}

}  // namespace forms
