// SPDX-License-Identifier: GPL-3.0-or-later
// Texts typed or stored are UTF-8 to the window layer, but what it is given
// need not be: every byte sequence must come back out exactly as it went in.
#include "forms/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

TEST(Utf8, CharactersDecodeToTheirCodePoints) {
  EXPECT_EQ(decodeUtf8("b\xc3\xa4nk"), U"b\u00e4nk");
  EXPECT_EQ(decodeUtf8("\xe2\x82\xac\xf0\x9f\x93\xbb"), U"\u20ac\U0001F4FB");
}

TEST(Utf8, AnyBytesComeBackAsTheyWent) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"lone lead bytes (UTF-8 typed in the C locale, one byte a key)", "b\xc3"},
      {"a stray continuation byte", "\xa4nk"},
      {"Latin-1", "b\xe4nk_\xfc"},
      {"a cut sequence", "\xe2\x82"},
      {"an overlong form", "\xc0\xaf"},
      {"an encoded surrogate", "\xed\xb3\x83"},
      {"past Unicode", "\xf4\x90\x80\x80"},
      {"lead bytes no character has", "\xf5\xff\xfe"},
  };
  for (const Case& c : cases) {
    const std::u32string decoded = decodeUtf8(c.bytes);
    EXPECT_EQ(encodeUtf8(decoded), c.bytes) << c.what;
    for (char32_t cp : decoded)
      EXPECT_TRUE(cp < 0x80 || (cp >= 0xdc80 && cp <= 0xdcff)) << c.what << ": no character";
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(encodeUtf8(decodeUtf8(all)), all);
}

}  // namespace
}  // namespace forms
