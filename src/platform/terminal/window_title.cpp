// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/window_title.h"

namespace platform {
namespace {

// Trimmed, with every run of blanks made one.
std::u32string collapsed(const std::u32string& text) {
  std::u32string out;
  bool blank = false;
  for (char32_t ch : text) {
    if (ch == U' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += U' ';
    blank = false;
    out += ch;
  }
  return out;
}

// The controls of C0 and C1 and DEL, and the line and paragraph separators:
// none may reach the terminal inside its title, where an escape or a bell
// would end it early.
bool printable(char32_t ch) {
  return ch >= 0x20 && ch != 0x7f && !(ch >= 0x80 && ch < 0xa0) && ch != 0x2028 && ch != 0x2029;
}

// No character: a byte that began no character of UTF-8 is kept among the
// surrogates; nor are code points past Unicode characters.
bool noCharacter(char32_t ch) {
  return (ch >= 0xd800 && ch <= 0xdfff) || ch > 0x10ffff;
}

}  // namespace

std::u32string joinWords(const std::vector<std::u32string>& parts) {
  std::u32string out;
  for (const std::u32string& part : parts) {
    std::u32string words = collapsed(part);
    if (words.empty()) continue;
    if (!out.empty()) out += U", ";
    out += words;
  }
  return out;
}

std::u32string printableTitle(const std::u32string& words) {
  std::u32string shown;
  for (char32_t ch : words) shown += noCharacter(ch) ? U'?' : printable(ch) ? ch : U' ';
  shown = collapsed(shown);
  if (shown.size() <= kTitleCharacters) return shown;
  // A word cut in two would be said as another: it goes whole, unless it is
  // the only one.
  std::u32string cut = shown.substr(0, kTitleCharacters);
  const std::size_t blank = cut.rfind(U' ');
  if (shown[kTitleCharacters] != U' ' && blank != std::u32string::npos) cut.resize(blank);
  return collapsed(cut);
}

bool titleWanted(std::string_view term, bool linuxConsole, const char* setting) {
  const std::string_view asked = setting != nullptr ? setting : "";
  if (asked == "0") return false;
  if (asked == "1") return true;
  return !linuxConsole && !term.empty() && term != "dumb";
}

}  // namespace platform
