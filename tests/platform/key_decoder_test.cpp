// SPDX-License-Identifier: GPL-3.0-or-later
#define NCURSES_WIDECHAR 1
#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/keys.h"

namespace platform {
namespace {

std::string ext(unsigned char scan) {
  return keys::extended(scan);
}

InputEvent key(const std::string& code) {
  return KeyEvent{code};
}
InputEvent press(int row, int col, int button = 1) {
  return MouseEvent{MouseEvent::Action::Press, row, col, button};
}
InputEvent release(int row, int col, int button = 1) {
  return MouseEvent{MouseEvent::Action::Release, row, col, button};
}

TEST(KeyDecoder, Characters) {
  struct Case {
    std::string bytes;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"a", "a"},
      {" ", " "},
      {"~", "~"},
      {"\r", "\r"},
      {"\t", "\t"},
      {"\x03", "\x03"},  // Ctrl+C
      {"\x11", "\x11"},  // Ctrl+Q
      {"\x13", "\x13"},  // Ctrl+S
      {"\x1a", "\x1a"},  // Ctrl+Z
      {"\x7f", "\x08"},
      {"\x08", "\x08"},
      {std::string(1, '\0'), ext(0x03)},
      // Above 0x7F: the character's bytes, as typed.
      {"\xc3\xa9", "\xc3\xa9"},          // é in UTF-8
      {"\xe2\x82\xac", "\xe2\x82\xac"},  // €
      {"\xe9", "\xe9"},                  // é in Latin-1
      {"", std::nullopt},
  };
  KeyDecoder d;
  for (const Case& c : cases) {
    auto got = d.character(c.bytes);
    ASSERT_EQ(got.has_value(), c.code.has_value()) << testing::PrintToString(c.bytes);
    if (got) {
      EXPECT_EQ(got->code, *c.code) << testing::PrintToString(c.bytes);
    }
  }
}

struct DecodeCase {
  std::string bytes;
  // True when no more input will come, so an unfinished character or sequence has to be settled
  // now instead of being left for the next read.
  bool final;
  // Counts dropped bytes as well as those that gave events. It is less than the input's size when
  // the tail must wait: "a\xe2\x82" uses 1 byte and leaves 2.
  std::size_t consumed;
  std::vector<InputEvent> events;
};

void expectDecodes(KeyDecoder::Encoding encoding, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    // A new decoder for each case keeps a button pressed in one from reaching the next.
    KeyDecoder d(encoding);
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.final ? " (final)" : ""));
    KeyDecoder::Decoded got = d.decode(c.bytes, c.final);
    EXPECT_EQ(got.consumed, c.consumed);
    EXPECT_EQ(got.events, c.events);
  }
}

TEST(KeyDecoder, DecodesUtf8BytesAsTheTerminalSendsThem) {
  expectDecodes(KeyDecoder::Encoding::Utf8,
                {
                    {"ab\r", false, 3, {key("a"), key("b"), key("\r")}},
                    {"\xe2\x82\xac"
                     "14",
                     false,
                     5,
                     {key("\xe2\x82\xac"), key("1"), key("4")}},
                    {"\xf0\x9f\x93\xbb", false, 4, {key("\xf0\x9f\x93\xbb")}},
                    // A character cut short waits for its rest, and is dropped when none comes.
                    {"a\xe2\x82", false, 1, {key("a")}},
                    {"\xe2\x82", true, 2, {}},
                    // Bytes that begin no character are dropped; what follows them is kept.
                    {"\x80"
                     "a",
                     false,
                     2,
                     {key("a")}},
                    {"\xc3"
                     "A",
                     false,
                     2,
                     {key("A")}},
                    {"\xc0\xaf\xff", false, 3, {}},
                    {"\xc3\x1b[A", false, 4, {key(ext(0x48))}},
                    // Escape sequences among them.
                    {"\x1b", false, 0, {}},
                    {"\x1b", true, 1, {key("\x1b")}},
                    {"\x1b"
                     "f",
                     false,
                     2,
                     {key(ext(0x21))}},
                    {"\x1b\x1b"
                     "f",
                     false,
                     3,
                     {key("\x1b"), key(ext(0x21))}},
                    {"\x1b\xc3\xa9", false, 3, {key("\x1b"), key("\xc3\xa9")}},
                    {"\x1b[A\r", false, 4, {key(ext(0x48)), key("\r")}},
                    {"\x1b[<0;11;6M\x1b[<0;11;6m", false, 20, {press(5, 10), release(5, 10)}},
                    {"\x1b[<0;11;6M\x1b[<0;1", false, 10, {press(5, 10)}},
                    {"x\x1b[M +&q", false, 8, {key("x"), press(5, 10), key("q")}},
                    {std::string(1, '\0'), false, 1, {key(ext(0x03))}},
                });
}

TEST(KeyDecoder, DecodesSingleByteCharactersOneByOne) {
  expectDecodes(KeyDecoder::Encoding::SingleByte,
                {
                    {"\xe9"
                     "a",
                     false,
                     2,
                     {key("\xe9"), key("a")}},
                    {"\xc3\xa9", false, 2, {key("\xc3"), key("\xa9")}},
                    {"\x1b[M +\xe9", false, 6, {press(200, 10)}},
                });
}

// However the bytes are cut into reads, the same events come out, in order.
TEST(KeyDecoder, InputSplitAnywhereDecodesTheSame) {
  const std::string input = "\x1b[<0;48;7M\x1b[<0;48;7mk\xc3\xa9\x1b[M +&\x1b[M#+&\x1b[15~\x1bOP";
  const std::vector<InputEvent> expected = {
      press(6, 47), release(6, 47), key("k"),       key("\xc3\xa9"),
      press(5, 10), release(5, 10), key(ext(0x3f)), key(ext(0x3b)),
  };
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    KeyDecoder d;
    std::string pending = input.substr(0, cut);
    KeyDecoder::Decoded first = d.decode(pending, false);
    pending.erase(0, first.consumed);
    pending += input.substr(cut);
    KeyDecoder::Decoded second = d.decode(pending, true);
    std::vector<InputEvent> got = first.events;
    got.insert(got.end(), second.events.begin(), second.events.end());
    EXPECT_EQ(got, expected) << "cut after " << cut << " bytes";
    EXPECT_EQ(second.consumed, pending.size());
  }
}

// A burst of clicks in one read: every press and release, none lost.
TEST(KeyDecoder, ABurstOfMouseReportsKeepsEveryOne) {
  std::string burst;
  // The burst ends with a whole report, so even a read that is not final must use all of it. Each
  // turn adds a press and a release, 400 events in all.
  for (int i = 0; i < 200; ++i) burst += "\x1b[<0;48;7M\x1b[<0;48;7m";
  KeyDecoder d;
  KeyDecoder::Decoded got = d.decode(burst, false);
  EXPECT_EQ(got.consumed, burst.size());
  // Stops the test on a wrong count, since the loop below reads events in pairs and would run past
  // the end of an odd number.
  ASSERT_EQ(got.events.size(), 400u);
  for (std::size_t i = 0; i < got.events.size(); i += 2) {
    EXPECT_EQ(got.events[i], press(6, 47)) << i;
    EXPECT_EQ(got.events[i + 1], release(6, 47)) << i;
  }
}

TEST(KeyDecoder, CursesKeyCodes) {
  struct Case {
    int code;
    std::optional<std::string> pc;
  };
  const Case cases[] = {
      {KEY_UP, ext(0x48)},
      {KEY_DOWN, ext(0x50)},
      {KEY_LEFT, ext(0x4b)},
      {KEY_RIGHT, ext(0x4d)},
      {KEY_HOME, ext(0x47)},
      {KEY_END, ext(0x4f)},
      {KEY_PPAGE, ext(0x49)},
      {KEY_NPAGE, ext(0x51)},
      {KEY_IC, ext(0x52)},
      {KEY_DC, ext(0x53)},
      {KEY_BTAB, ext(0x0f)},
      {KEY_A1, ext(0x47)},
      {KEY_C3, ext(0x51)},
      {KEY_F(1), ext(0x3b)},
      {KEY_F(10), ext(0x44)},
      {KEY_F(11), ext(0x85)},
      {KEY_F(12), ext(0x86)},
      {KEY_F(13), ext(0x54)},  // Shift+F1
      {KEY_F(24), ext(0x88)},
      {KEY_F(25), ext(0x5e)},
      {KEY_F(49), ext(0x68)},  // Ctrl, Alt+F1
      {KEY_F(52), ext(0x6b)},
      {KEY_BACKSPACE, "\x08"},
      {KEY_ENTER, "\r"},
      {KEY_F(40), std::nullopt},
      {KEY_B2, std::nullopt},
      {KEY_SUSPEND, std::nullopt},
      // The other two keypad corners, and each group's F10, F11 and F12 (the
      // PC's scan codes: Shift 5D 87 88, Ctrl 67 89 8A, Alt 71 8B 8C).
      {KEY_A3, ext(0x49)},
      {KEY_C1, ext(0x4f)},
      {KEY_F(22), ext(0x5d)},
      {KEY_F(23), ext(0x87)},
      {KEY_F(34), ext(0x67)},
      {KEY_F(35), ext(0x89)},
      {KEY_F(36), ext(0x8a)},
      {KEY_F(58), ext(0x71)},
      {KEY_F(59), ext(0x8b)},
      {KEY_F(60), ext(0x8c)},
      {KEY_F(37), std::nullopt},
      {KEY_F(48), std::nullopt},
      {KEY_F(61), std::nullopt},
  };
  KeyDecoder d;
  for (const Case& c : cases) {
    auto got = d.keyCode(c.code);
    ASSERT_EQ(got.has_value(), c.pc.has_value()) << "key code " << c.code;
    if (got) {
      EXPECT_EQ(got->code, *c.pc) << "key code " << c.code;
    }
  }
}

// Keys curses knows only by the name of a capability the terminal's entry
// adds: the console's ESC [ Z (kcbt2) is Shift+Tab, as ESC Tab (kcbt) is.
TEST(KeyDecoder, ExtendedKeysByTheirCapability) {
  KeyDecoder d;
  ASSERT_TRUE(d.extendedKey("kcbt2").has_value());
  EXPECT_EQ(d.extendedKey("kcbt2")->code, ext(0x0f));
  for (const char* other : {"kUP5", "kDC3", ""})
    EXPECT_FALSE(d.extendedKey(other).has_value()) << other;
}

TEST(KeyDecoder, EscapeSequences) {
  struct Case {
    std::string after;  // the bytes after ESC
    bool final;
    bool complete;
    std::size_t consumed;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      // A lone ESC is the Esc key once nothing more comes.
      {"", false, false, 0, {}},
      {"", true, true, 0, {key("\x1b")}},
      // ESC with a letter at once is Alt+letter; Alt+F is NUL 0x21.
      {"f", false, true, 1, {key(ext(0x21))}},
      {"F", false, true, 1, {key(ext(0x21))}},
      {"x", false, true, 1, {key(ext(0x2d))}},
      {"1", false, true, 1, {key(ext(0x78))}},
      // Esc then something that is neither: Esc, and the rest stays input.
      {"\x1b", false, true, 0, {key("\x1b")}},
      {" ", false, true, 0, {key("\x1b")}},
      {"[", true, true, 0, {key("\x1b")}},
      // SGR mouse reports: button;column;row, M press, m release, 1-based.
      {"[<0;11;6M", false, true, 9, {press(5, 10)}},
      {"[<0;11;6m", false, true, 9, {release(5, 10)}},
      {"[<2;80;25M", false, true, 10, {press(24, 79, 3)}},
      {"[<0;1;1Mq", false, true, 8, {press(0, 0)}},
      {"[<0;11", false, false, 0, {}},
      {"[<0;11", true, true, 6, {}},
      {"[<32;5;5M", false, true, 9, {}},  // motion
      {"[<64;5;5M", false, true, 9, {}},  // wheel
      {"[<0;0;5M", false, true, 8, {}},   // no column 0
      {"[<0;5x", false, true, 5, {}},     // broken: the odd byte is input again
      // X10 reports: ESC [ M and three bytes of 32 + button, 33 + column, 33 + row.
      {"[M +&", false, true, 5, {press(5, 10)}},
      {"[M\"!!", false, true, 5, {press(0, 0, 3)}},
      {"[M +", false, false, 0, {}},
      {"[M`!!", false, true, 5, {}},  // wheel
      // Cursor and function keys curses did not know.
      {"[A", false, true, 2, {key(ext(0x48))}},
      {"[1;5D", false, true, 5, {key(ext(0x4b))}},
      {"OA", false, true, 2, {key(ext(0x48))}},
      {"OP", false, true, 2, {key(ext(0x3b))}},
      {"O", false, false, 0, {}},
      {"O", true, true, 1, {key(ext(0x18))}},  // Alt+O
      {"[3~", false, true, 3, {key(ext(0x53))}},
      {"[5~", false, true, 3, {key(ext(0x49))}},
      {"[24~", false, true, 4, {key(ext(0x86))}},
      {"[15;2~", false, true, 6, {key(ext(0x3f))}},
      {"[Z", false, true, 2, {key(ext(0x0f))}},
      {"[[C", false, true, 3, {key(ext(0x3d))}},
      {"[99~", false, true, 4, {}},
      {"[?1;2c", false, true, 6, {}},  // a terminal's answer: dropped, never typed
      {"[1;5", false, false, 0, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    auto e = d.escape(c.after, c.final);
    SCOPED_TRACE("ESC " + c.after + (c.final ? " (final)" : ""));
    EXPECT_EQ(e.complete, c.complete);
    if (!c.complete) continue;
    EXPECT_EQ(e.consumed, c.consumed);
    EXPECT_EQ(e.events, c.events);
  }
}

TEST(KeyDecoder, X10ReleaseTakesTheButtonLastPressed) {
  // The four reports share one decoder, as '#' is 35, and 35 - 32 = 3 says only that some button
  // was released. The first release takes button 3 from the press before it, the second button 1.
  // The position is the release's own: ',' is 44, so column 11, not the 10 of the press.
  KeyDecoder d;
  EXPECT_EQ(d.escape("[M\"+&", false).events, std::vector<InputEvent>{press(5, 10, 3)});
  EXPECT_EQ(d.escape("[M#+&", false).events, std::vector<InputEvent>{release(5, 10, 3)});
  EXPECT_EQ(d.escape("[M +&", false).events, std::vector<InputEvent>{press(5, 10, 1)});
  EXPECT_EQ(d.escape("[M#,&", false).events, std::vector<InputEvent>{release(5, 11, 1)});
}

TEST(KeyDecoder, CursesMouseReports) {
  struct Case {
    mmask_t bstate;
    int row, col;
    std::vector<InputEvent> events;
  };
  // Curses positions already count from 0 and pass unchanged. A click reported as one state
  // becomes a press and a release at the same cell. Button 4 and a negative row give no event.
  const Case cases[] = {
      {BUTTON1_PRESSED, 3, 7, {press(3, 7)}},
      {BUTTON1_RELEASED, 3, 7, {release(3, 7)}},
      {BUTTON3_PRESSED, 0, 0, {press(0, 0, 3)}},
      {BUTTON2_RELEASED, 24, 79, {release(24, 79, 2)}},
      {BUTTON1_CLICKED, 1, 2, {press(1, 2), release(1, 2)}},
      {BUTTON4_PRESSED, 1, 2, {}},
      {BUTTON1_PRESSED, -1, 2, {}},
  };
  KeyDecoder d;
  for (const Case& c : cases) {
    EXPECT_EQ(d.cursesMouse(CursesMouse{c.bstate, c.row, c.col}), c.events) << std::hex << c.bstate;
  }
}

}  // namespace
}  // namespace platform
