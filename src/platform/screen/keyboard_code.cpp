// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/keyboard_code.h"

#include <cctype>
#include <string_view>

namespace platform {
namespace {

std::string extended(unsigned char scan) {
  return std::string(1, '\0') + char(scan);
}

// The keys that are a plain character in the buffer.
struct CharacterKey {
  Key key;
  char code;
};
constexpr CharacterKey kCharacterKeys[] = {
    {Key::Enter, '\r'},
    {Key::Escape, 0x1b},
    {Key::Tab, '\t'},
    {Key::Backspace, 0x08},
};

// The extended keys of the cursor pad, unmodified, and Shift+Tab.
struct ScanKey {
  Key key;
  std::uint8_t modifiers;
  unsigned char scan;
};
constexpr ScanKey kScanKeys[] = {
    {Key::Home, 0, 0x47},   {Key::Up, 0, 0x48},       {Key::PageUp, 0, 0x49},
    {Key::Left, 0, 0x4b},   {Key::Right, 0, 0x4d},    {Key::End, 0, 0x4f},
    {Key::Down, 0, 0x50},   {Key::PageDown, 0, 0x51}, {Key::Insert, 0, 0x52},
    {Key::Delete, 0, 0x53}, {Key::Tab, kShift, 0x0f},
};

// Function keys: each group has ten consecutive scan codes for F1-F10 and
// two more for F11 and F12.
struct FunctionGroup {
  std::uint8_t modifiers;
  unsigned char f1;
  unsigned char f11;
};
constexpr FunctionGroup kFunctionGroups[] = {
    {0, 0x3b, 0x85},
    {kShift, 0x54, 0x87},
    {kCtrl, 0x5e, 0x89},
    {kAlt, 0x68, 0x8b},
};

// Alt with a letter: the scan code of the letter's key, in the order of the
// rows Q..P from 0x10, A..L from 0x1e, Z..M from 0x2c.
struct LetterRow {
  unsigned char first;
  std::string_view letters;
};
constexpr LetterRow kLetterRows[] = {{0x10, "QWERTYUIOP"}, {0x1e, "ASDFGHJKL"}, {0x2c, "ZXCVBNM"}};

std::string altCode(char c) {
  for (const LetterRow& r : kLetterRows) {
    auto at = r.letters.find(c);
    if (at != std::string_view::npos) return extended(static_cast<unsigned char>(r.first + at));
  }
  // Alt+1..Alt+9, Alt+0 are 0x78..0x81.
  if (c >= '1' && c <= '9') return extended(static_cast<unsigned char>(0x78 + (c - '1')));
  if (c == '0') return extended(0x81);
  return {};
}

// Ctrl with a letter or one of @ [ \ ] ^ _: the control character, but for
// Ctrl+@, whose NUL would begin an extended key.
std::string ctrlCode(char c) {
  if (c == '@') return extended(0x03);
  if (c > '@' && c <= '_') return std::string(1, char(c & 0x1f));
  return {};
}

}  // namespace

std::string keyboardCode(const KeyEvent& key) {
  if (key.key == Key::Character) {
    if (key.modifiers == 0) return key.text;
    if (key.text.size() != 1) return {};
    if (key.modifiers == kCtrl) return ctrlCode(key.text[0]);
    if (key.modifiers == kAlt) return altCode(key.text[0]);
    return {};
  }
  if (key.modifiers == 0) {
    for (const CharacterKey& k : kCharacterKeys)
      if (k.key == key.key) return std::string(1, k.code);
  }
  for (const ScanKey& k : kScanKeys)
    if (k.key == key.key && k.modifiers == key.modifiers) return extended(k.scan);
  if (key.key >= Key::F1 && key.key <= Key::F12) {
    const int n = int(key.key) - int(Key::F1);  // 0 for F1
    for (const FunctionGroup& g : kFunctionGroups) {
      if (g.modifiers != key.modifiers) continue;
      return extended(static_cast<unsigned char>(n < 10 ? g.f1 + n : g.f11 + n - 10));
    }
  }
  return {};
}

}  // namespace platform
