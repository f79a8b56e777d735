// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/keys.h"

#include <cctype>
#include <string_view>

namespace platform::keys {
namespace {
// Letters in the order of their scan codes: row Q..P from 0x10, A..L from 0x1e, Z..M from 0x2c.
struct Row {
  unsigned char first;
  std::string_view letters;
};
constexpr Row kRows[] = {{0x10, "QWERTYUIOP"}, {0x1e, "ASDFGHJKL"}, {0x2c, "ZXCVBNM"}};
}  // namespace

unsigned char altScan(char letter) {
  char up = char(std::toupper(static_cast<unsigned char>(letter)));
  for (const Row& r : kRows) {
    auto at = r.letters.find(up);
    if (at != std::string_view::npos) return static_cast<unsigned char>(r.first + at);
  }
  return 0;
}

char altLetter(unsigned char scan) {
  for (const Row& r : kRows) {
    if (scan >= r.first && scan < r.first + r.letters.size()) return r.letters[scan - r.first];
  }
  return 0;
}

}  // namespace platform::keys
