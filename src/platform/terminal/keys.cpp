// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/keys.h"

#include <ostream>

namespace platform {
namespace {

// By the order of Key.
constexpr const char* kKeyNames[] = {
    "",     "Enter", "Esc",  "Tab",  "Backspace", "Up",     "Down", "Left", "Right",
    "Home", "End",   "PgUp", "PgDn", "Insert",    "Delete", "F1",   "F2",   "F3",
    "F4",   "F5",    "F6",   "F7",   "F8",        "F9",     "F10",  "F11",  "F12",
};
// Names are looked up by the key's number, so a key added before F12 without its name here stops
// the build instead of shifting the later names.
static_assert(std::size(kKeyNames) == std::size_t(Key::F12) + 1);

}  // namespace

std::string keyName(const KeyEvent& key) {
  std::string name;
  // Fixed order, whichever was pressed first: kShift | kCtrl with F1 gives "Ctrl+Shift+F1".
  if (key.modifiers & kCtrl) name += "Ctrl+";
  if (key.modifiers & kAlt) name += "Alt+";
  if (key.modifiers & kShift) name += "Shift+";
  if (key.key != Key::Character) return name + kKeyNames[std::size_t(key.key)];
  // Unsigned, or a byte from 0x80 up could turn negative and index outside kHex.
  for (unsigned char c : key.text) {
    if (c >= 0x20 && c < 0x7f) {
      name += char(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      // High half first: a UTF-8 'é' shows as \xC3\xA9.
      name += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return name;
}

std::ostream& operator<<(std::ostream& os, const KeyEvent& key) {
  return os << keyName(key);
}

}  // namespace platform
