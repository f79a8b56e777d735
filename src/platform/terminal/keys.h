// SPDX-License-Identifier: GPL-3.0-or-later
// Keys by name, with the modifiers held with them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

// The keys that are not a character of their own.
enum class Key : std::uint8_t {
  Character,  // a character key: the event's text says which
  Enter,
  Escape,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// The modifiers held with a key, as bits.
enum Modifier : std::uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

// A key with its modifiers. A character typed alone has its text, as its
// bytes in the locale's encoding, so that texts and files keep it as typed;
// with Ctrl or Alt the text is the key's letter, digit or sign, in upper case
// (Ctrl+Q, Ctrl+@, Alt+F, Alt+1).
struct KeyEvent {
  Key key = Key::Character;
  std::uint8_t modifiers = 0;
  std::string text;

  static KeyEvent named(Key key, std::uint8_t modifiers = 0) { return {key, modifiers, {}}; }
  static KeyEvent character(std::string text) { return {Key::Character, 0, std::move(text)}; }
  static KeyEvent ctrl(char c) { return {Key::Character, kCtrl, std::string(1, upper(c))}; }
  static KeyEvent alt(char c) { return {Key::Character, kAlt, std::string(1, upper(c))}; }

  // This key, with exactly these modifiers.
  bool is(Key k, std::uint8_t mods = 0) const { return key == k && modifiers == mods; }
  // A character typed alone: what a text takes.
  bool typed() const { return key == Key::Character && modifiers == 0 && !text.empty(); }
  // This character, typed alone.
  bool typed(std::string_view c) const { return typed() && text == c; }
  // The letter (digit, sign) held with exactly this one modifier, else 0.
  char with(Modifier m) const {
    return key == Key::Character && modifiers == m && text.size() == 1 ? text[0] : '\0';
  }

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;

 private:
  static char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
};

// A key as a message shows it: "Ctrl+Q", "Shift+F1", "a".
std::string keyName(const KeyEvent& key);
std::ostream& operator<<(std::ostream& os, const KeyEvent& key);

}  // namespace platform
