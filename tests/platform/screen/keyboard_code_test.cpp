// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the PC keyboard buffer holds them, for the loops that poll the text
// screen: one character, or NUL and the key's scan code.
#include "platform/screen/keyboard_code.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Pairs key events with the exact bytes keyboardCode must give for them, in one table run by one
// test. A key that types something is expected as its own bytes, other keys as the two bytes ext
// builds, and a key without a code as the empty string. The comparison is between whole
// std::string values, so a leading NUL counts like any other byte.
std::string ext(unsigned char scan) {
  // The NUL is made by count because a string built from the literal "\0" would end before it and
  // be empty.
  return std::string(1, '\0') + char(scan);
}

TEST(KeyboardCode, EveryKeyHasThePcKeyboardsCode) {
  struct Case {
    KeyEvent key;
    // A std::string, since through a const char* a code that begins with NUL would read as empty.
    std::string code;
  };
  // The rows take the ends and breaks of the runs. Alt+9 is 0x80 and Alt+0 follows it at 0x81; F10
  // is 0x44 but F11 jumps to 0x85. Ctrl keeps the low five bits, so 'q' (0x71) gives 0x11, but
  // Ctrl+@ would come out as a bare NUL and has an extended code instead.
  const Case cases[] = {
      {KeyEvent::character("a"), "a"},
      {KeyEvent::character("A"), "A"},
      {KeyEvent::character(" "), " "},
      {KeyEvent::character("\xc3\xa9"), "\xc3\xa9"},  // é as typed
      {KeyEvent::named(Key::Enter), "\r"},
      {KeyEvent::named(Key::Escape), "\x1b"},
      {KeyEvent::named(Key::Tab), "\t"},
      {KeyEvent::named(Key::Backspace), "\x08"},
      {KeyEvent::named(Key::Tab, kShift), ext(0x0f)},
      {KeyEvent::ctrl('A'), "\x01"},
      {KeyEvent::ctrl('q'), "\x11"},
      {KeyEvent::ctrl('Z'), "\x1a"},
      {KeyEvent::ctrl('_'), "\x1f"},
      {KeyEvent::ctrl('@'), ext(0x03)},
      {KeyEvent::alt('Q'), ext(0x10)},
      {KeyEvent::alt('P'), ext(0x19)},
      {KeyEvent::alt('A'), ext(0x1e)},
      {KeyEvent::alt('f'), ext(0x21)},
      {KeyEvent::alt('L'), ext(0x26)},
      {KeyEvent::alt('Z'), ext(0x2c)},
      {KeyEvent::alt('M'), ext(0x32)},
      {KeyEvent::alt('1'), ext(0x78)},
      {KeyEvent::alt('9'), ext(0x80)},
      {KeyEvent::alt('0'), ext(0x81)},
      {KeyEvent::named(Key::Home), ext(0x47)},
      {KeyEvent::named(Key::Up), ext(0x48)},
      {KeyEvent::named(Key::PageUp), ext(0x49)},
      {KeyEvent::named(Key::Left), ext(0x4b)},
      {KeyEvent::named(Key::Right), ext(0x4d)},
      {KeyEvent::named(Key::End), ext(0x4f)},
      {KeyEvent::named(Key::Down), ext(0x50)},
      {KeyEvent::named(Key::PageDown), ext(0x51)},
      {KeyEvent::named(Key::Insert), ext(0x52)},
      {KeyEvent::named(Key::Delete), ext(0x53)},
      {KeyEvent::named(Key::F1), ext(0x3b)},
      {KeyEvent::named(Key::F5), ext(0x3f)},
      {KeyEvent::named(Key::F10), ext(0x44)},
      {KeyEvent::named(Key::F11), ext(0x85)},
      {KeyEvent::named(Key::F12), ext(0x86)},
      {KeyEvent::named(Key::F1, kShift), ext(0x54)},
      {KeyEvent::named(Key::F10, kShift), ext(0x5d)},
      {KeyEvent::named(Key::F11, kShift), ext(0x87)},
      {KeyEvent::named(Key::F12, kShift), ext(0x88)},
      {KeyEvent::named(Key::F1, kCtrl), ext(0x5e)},
      {KeyEvent::named(Key::F10, kCtrl), ext(0x67)},
      {KeyEvent::named(Key::F11, kCtrl), ext(0x89)},
      {KeyEvent::named(Key::F12, kCtrl), ext(0x8a)},
      {KeyEvent::named(Key::F1, kAlt), ext(0x68)},
      {KeyEvent::named(Key::F4, kAlt), ext(0x6b)},
      {KeyEvent::named(Key::F10, kAlt), ext(0x71)},
      {KeyEvent::named(Key::F11, kAlt), ext(0x8b)},
      {KeyEvent::named(Key::F12, kAlt), ext(0x8c)},
      // Keys the PC keyboard gives no code.
      {KeyEvent::named(Key::Up, kCtrl), ""},
      {KeyEvent::named(Key::F1, kShift | kCtrl), ""},
      {KeyEvent::alt('-'), ""},
      {KeyEvent::ctrl('1'), ""},
  };
  // The rows have no names, so the key itself is printed to tell which one failed.
  for (const Case& c : cases) EXPECT_EQ(keyboardCode(c.key), c.code) << c.key;
}

}  // namespace
}  // namespace platform
