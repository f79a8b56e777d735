// SPDX-License-Identifier: GPL-3.0-or-later
#define NCURSES_WIDECHAR 1
#include "platform/terminal/key_decoder.h"

#include <curses.h>

#include <cctype>
#include <string>

namespace platform {
namespace {

constexpr char kEsc = 0x1b;

KeyEvent named(Key key, std::uint8_t modifiers = 0) {
  return KeyEvent::named(key, modifiers);
}

// Curses key codes and the keys they are. The keypad's corner keys (A1, A3,
// C1, C3) are Home, PgUp, End and PgDn on the PC.
struct CursesKey {
  int code;
  Key key;
  std::uint8_t modifiers = 0;
};
constexpr CursesKey kCursesKeys[] = {
    {KEY_BACKSPACE, Key::Backspace},
    {KEY_ENTER, Key::Enter},
    {KEY_UP, Key::Up},
    {KEY_DOWN, Key::Down},
    {KEY_LEFT, Key::Left},
    {KEY_RIGHT, Key::Right},
    {KEY_HOME, Key::Home},
    {KEY_END, Key::End},
    {KEY_PPAGE, Key::PageUp},
    {KEY_NPAGE, Key::PageDown},
    {KEY_IC, Key::Insert},
    {KEY_DC, Key::Delete},
    {KEY_BTAB, Key::Tab, kShift},
    {KEY_A1, Key::Home},
    {KEY_A3, Key::PageUp},
    {KEY_C1, Key::End},
    {KEY_C3, Key::PageDown},
};

// Function keys: terminfo numbers F13-F24 as Shift+F1..F12, F25-F36 as
// Ctrl+F1..F12 and F49-F60 as Alt+F1..F12.
struct FunctionGroup {
  int firstKey;  // terminfo number of this group's F1
  std::uint8_t modifiers;
};
constexpr FunctionGroup kFunctionGroups[] = {{1, 0}, {13, kShift}, {25, kCtrl}, {49, kAlt}};

std::optional<KeyEvent> functionKey(int n) {
  for (const FunctionGroup& g : kFunctionGroups) {
    int i = n - g.firstKey;  // 0 for F1 of the group
    if (i >= 0 && i < 12) return named(Key(int(Key::F1) + i), g.modifiers);
  }
  return std::nullopt;
}

// Final bytes of cursor-key sequences (CSI A, SS3 A, ...).
std::optional<KeyEvent> cursorFinal(char c) {
  switch (c) {
    case 'A':
      return named(Key::Up);
    case 'B':
      return named(Key::Down);
    case 'C':
      return named(Key::Right);
    case 'D':
      return named(Key::Left);
    case 'H':
      return named(Key::Home);
    case 'F':
      return named(Key::End);
    default:
      return std::nullopt;
  }
}

// CSI n ~ as xterm, tmux and the Linux console send it.
std::optional<KeyEvent> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return named(Key::Home);
    case 2:
      return named(Key::Insert);
    case 3:
      return named(Key::Delete);
    case 4:
    case 8:
      return named(Key::End);
    case 5:
      return named(Key::PageUp);
    case 6:
      return named(Key::PageDown);
    default:
      break;
  }
  // F1-F5 are 11-15, F6-F10 17-21, F11 and F12 23 and 24.
  constexpr int kFunctionCodes[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i)
    if (kFunctionCodes[i] == n) return functionKey(i + 1);
  return std::nullopt;
}

// ESC and a letter or a digit: Alt with it.
std::optional<KeyEvent> altKey(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return KeyEvent::alt(c);
  return std::nullopt;
}

KeyDecoder::Escape incomplete() {
  return {};
}
KeyDecoder::Escape done(std::size_t consumed, std::vector<InputEvent> events = {}) {
  return {true, consumed, std::move(events)};
}
KeyDecoder::Escape doneKey(std::size_t consumed, std::optional<KeyEvent> key) {
  if (!key) return done(consumed);
  return done(consumed, {*key});
}
KeyDecoder::Escape escKey() {
  return done(0, {named(Key::Escape)});
}

// Longer than any sequence we know: the rest is noise, not worth waiting for.
constexpr std::size_t kMaxSequence = 32;

// SGR mouse report after "ESC [ <": button;column;row then M (press) or m (release).
KeyDecoder::Escape sgrMouse(std::string_view after, bool final) {
  int fields[3] = {0, 0, 0};
  int field = 0;
  for (std::size_t i = 2; i < after.size(); ++i) {
    char c = after[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (fields[field] < 100000) fields[field] = fields[field] * 10 + (c - '0');
    } else if (c == ';' && field < 2) {
      ++field;
    } else if ((c == 'M' || c == 'm') && field == 2) {
      int b = fields[0];
      // Motion (32) and wheel (64) reports are of no use to the program.
      if ((b & (32 | 64)) || (b & 3) == 3 || fields[1] < 1 || fields[2] < 1) return done(i + 1);
      MouseEvent m;
      m.action = c == 'M' ? MouseEvent::Action::Press : MouseEvent::Action::Release;
      m.button = (b & 3) + 1;
      m.col = fields[1] - 1;
      m.row = fields[2] - 1;
      return done(i + 1, {m});
    } else {
      return done(i);  // broken report: drop what was read, keep the odd byte
    }
  }
  if (final || after.size() > kMaxSequence) return done(after.size());
  return incomplete();
}

// Any other CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, then the final byte.
KeyDecoder::Escape csi(std::string_view after, bool final) {
  for (std::size_t i = 1; i < after.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(after[i]);
    if (c >= 0x20 && c <= 0x3f) continue;
    if (c < 0x40 || c > 0x7e) return done(i);  // not a sequence after all
    std::string_view params = after.substr(1, i - 1);
    if (c == '~') {
      int n = 0;
      for (char p : params) {
        if (p == ';') break;  // modifiers after the key number are ignored
        // Kept below any key number's size, so that a run of digits cannot overflow.
        if (std::isdigit(static_cast<unsigned char>(p)) && n < 100000) n = n * 10 + (p - '0');
      }
      return doneKey(i + 1, tildeKey(n));
    }
    if (c == 'Z') return doneKey(i + 1, named(Key::Tab, kShift));
    if (c == '[' && params.empty()) {
      // Linux console F1-F5: ESC [ [ A .. E.
      if (i + 1 >= after.size()) return final ? done(after.size()) : incomplete();
      char f = after[i + 1];
      if (f >= 'A' && f <= 'E') return doneKey(i + 2, functionKey(f - 'A' + 1));
      return done(i + 1);
    }
    return doneKey(i + 1, cursorFinal(char(c)));
  }
  if (final || after.size() > kMaxSequence) return done(after.size());
  return incomplete();
}

// SS3: ESC O and one byte, sent for cursor keys in application mode and F1-F4.
KeyDecoder::Escape ss3(std::string_view after, bool final) {
  if (after.size() < 2) return final ? doneKey(1, altKey('O')) : incomplete();
  char c = after[1];
  if (auto k = cursorFinal(c)) return doneKey(2, k);
  if (c >= 'P' && c <= 'S') return doneKey(2, functionKey(c - 'P' + 1));
  if (c == 'M') return doneKey(2, named(Key::Enter));  // keypad Enter
  return doneKey(1, altKey('O'));
}

}  // namespace

std::optional<KeyEvent> KeyDecoder::character(std::string_view bytes) const {
  if (bytes.empty()) return std::nullopt;
  if (bytes.size() == 1) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    switch (b) {
      case 0x7f:
      case 0x08:
        return named(Key::Backspace);
      case '\r':
        return named(Key::Enter);
      case '\t':
        return named(Key::Tab);
      case kEsc:
        return named(Key::Escape);
      default:
        // Ctrl with a letter or with \\ ] ^ _, and NUL for Ctrl+@ (Ctrl+2).
        if (b < 0x20) return KeyEvent::ctrl(char(b | 0x40));
    }
  }
  return KeyEvent::character(std::string(bytes));
}

std::size_t KeyDecoder::characterLength(std::string_view bytes) const {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80 || encoding_ == Encoding::SingleByte) return 1;
  // UTF-8: the first byte tells the length; C0, C1 and F5-FF begin nothing.
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  for (std::size_t i = 1; i < length && i < bytes.size(); ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xc0) != 0x80) return 0;
  return length;
}

KeyDecoder::Decoded KeyDecoder::decode(std::string_view bytes, bool final) {
  Decoded out;
  std::size_t& at = out.consumed;
  while (at < bytes.size()) {
    std::string_view rest = bytes.substr(at);
    if (rest[0] == kEsc) {
      Escape e = escape(rest.substr(1), final);
      if (!e.complete) break;
      at += 1 + e.consumed;
      for (auto& ev : e.events) out.events.push_back(std::move(ev));
      continue;
    }
    std::size_t length = characterLength(rest);
    if (length > rest.size()) {
      if (!final) break;  // the rest of the character may still come
      length = 0;         // it never will: the bytes are no character
    }
    if (length == 0) {
      ++at;  // a byte that begins no character
      continue;
    }
    if (auto k = character(rest.substr(0, length))) out.events.push_back(*k);
    at += length;
  }
  return out;
}

std::optional<KeyEvent> KeyDecoder::keyCode(int code) const {
  for (const CursesKey& k : kCursesKeys)
    if (k.code == code) return named(k.key, k.modifiers);
  if (code >= KEY_F0 + 1 && code <= KEY_F0 + 63) return functionKey(code - KEY_F0);
  return std::nullopt;
}

std::optional<KeyEvent> KeyDecoder::extendedKey(std::string_view capability) const {
  if (capability == "kcbt2") return named(Key::Tab, kShift);
  return std::nullopt;
}

std::vector<InputEvent> KeyDecoder::cursesMouse(const CursesMouse& m) const {
  struct ButtonBits {
    int button;
    mmask_t pressed, released, clicked;
  };
  static constexpr ButtonBits kButtons[] = {
      {1, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED},
      {2, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED},
      {3, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED},
  };
  std::vector<InputEvent> out;
  if (m.row < 0 || m.col < 0) return out;
  auto add = [&](MouseEvent::Action a, int button) {
    out.push_back(MouseEvent{a, m.row, m.col, button});
  };
  for (const ButtonBits& b : kButtons) {
    if (m.bstate & (b.pressed | b.clicked)) add(MouseEvent::Action::Press, b.button);
    if (m.bstate & (b.released | b.clicked)) add(MouseEvent::Action::Release, b.button);
  }
  return out;
}

std::vector<InputEvent> KeyDecoder::x10Mouse(unsigned char b, unsigned char x, unsigned char y) {
  int code = b - 32;
  if (code < 0 || (code & (32 | 64)) || x < 33 || y < 33) return {};
  MouseEvent m;
  m.col = x - 33;
  m.row = y - 33;
  if ((code & 3) == 3) {
    m.action = MouseEvent::Action::Release;
    m.button = x10Button_;
  } else {
    m.action = MouseEvent::Action::Press;
    m.button = (code & 3) + 1;
    x10Button_ = m.button;
  }
  return {m};
}

KeyDecoder::Escape KeyDecoder::escape(std::string_view after, bool final) {
  if (after.empty()) return final ? escKey() : incomplete();
  char first = after[0];
  if (first == '[') {
    if (after.size() < 2) return final ? escKey() : incomplete();
    if (after[1] == '<') return sgrMouse(after, final);
    if (after[1] == 'M') {
      if (after.size() < 5) return final ? done(after.size()) : incomplete();
      return done(
          5, x10Mouse(static_cast<unsigned char>(after[2]), static_cast<unsigned char>(after[3]),
                      static_cast<unsigned char>(after[4])));
    }
    return csi(after, final);
  }
  if (first == 'O') return ss3(after, final);
  if (auto alt = altKey(first)) return doneKey(1, alt);
  return escKey();  // ESC, then the byte as a key of its own
}

}  // namespace platform
