// SPDX-License-Identifier: GPL-3.0-or-later
#define NCURSES_WIDECHAR 1
#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Builds the expected event for a named key; with no modifiers given it stands for the plain key,
// so key(Key::Tab) and key(Key::Tab, kShift) must compare as different events.
KeyEvent key(Key k, std::uint8_t modifiers = 0) {
  return KeyEvent::named(k, modifiers);
}
// Takes the character as its encoded bytes, not as a code point: é is two bytes in the UTF-8 cases
// and the single byte 0xE9 in the Latin-1 ones.
KeyEvent text(const std::string& bytes) {
  return KeyEvent::character(bytes);
}
// The tables name a control key by the capital or sign 0x40 above its byte: 0x03 is ctrl('C'),
// 0x1F is ctrl('_') and NUL is ctrl('@').
KeyEvent ctrl(char c) {
  return KeyEvent::ctrl(c);
}
// Letters are given as capitals, since ESC f and ESC F are both expected as alt('F').
KeyEvent alt(char c) {
  return KeyEvent::alt(c);
}
// Row comes first and both count from 0, while the terminal's reports put the column first and
// count from 1: the report 0;11;6 is press(5, 10). Buttons count from 1 here, but from 0 in the
// reports.
InputEvent press(int row, int col, int button = 1) {
  return MouseEvent{MouseEvent::Action::Press, row, col, button};
}
InputEvent release(int row, int col, int button = 1) {
  return MouseEvent{MouseEvent::Action::Release, row, col, button};
}

// Carriage return is Enter but line feed is Ctrl+J, and 0x7F and 0x08 both give Backspace, so
// Ctrl+H has no event of its own. An empty string gives no key.
TEST(KeyDecoder, Characters) {
  struct Case {
    std::string bytes;
    std::optional<KeyEvent> key;
  };
  const Case cases[] = {
      {"a", text("a")},
      {" ", text(" ")},
      {"~", text("~")},
      {"\r", key(Key::Enter)},
      {"\t", key(Key::Tab)},
      {"\x1b", key(Key::Escape)},
      {"\x03", ctrl('C')},
      {"\x11", ctrl('Q')},
      {"\x13", ctrl('S')},
      {"\x1a", ctrl('Z')},
      {"\x0a", ctrl('J')},
      {"\x1f", ctrl('_')},
      {"\x7f", key(Key::Backspace)},
      {"\x08", key(Key::Backspace)},
      {std::string(1, '\0'), ctrl('@')},
      // Above 0x7F: the character's bytes, as typed.
      {"\xc3\xa9", text("\xc3\xa9")},          // é in UTF-8
      {"\xe2\x82\xac", text("\xe2\x82\xac")},  // €
      {"\xe9", text("\xe9")},                  // é in Latin-1
      {"", std::nullopt},
  };
  // One decoder takes all the cases in turn, so no result may depend on the characters before it.
  KeyDecoder d;
  for (const Case& c : cases) {
    auto got = d.character(c.bytes);
    EXPECT_EQ(got, c.key) << testing::PrintToString(c.bytes);
  }
}

struct DecodeCase {
  std::string bytes;
  // True when no more bytes will come, so an unfinished sequence has to be settled now: a lone ESC
  // consumes nothing when this is false and becomes Escape when it is true.
  bool final;
  // Counts from the front and includes bytes that were dropped without an event. Whatever lies
  // beyond it is input the caller must offer again: "a" followed by two of the three bytes of €
  // gives 1, leaving those two pending.
  std::size_t consumed;
  std::vector<InputEvent> events;
};

// Runs each case on a decoder of its own, because a decoder remembers the last mouse button
// pressed and one case could otherwise colour the next.
void expectDecodes(KeyDecoder::Encoding encoding, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    KeyDecoder d(encoding);
    // The checks below are the same lines for every case, so the trace is what tells which bytes
    // failed.
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.final ? " (final)" : ""));
    KeyDecoder::Decoded got = d.decode(c.bytes, c.final);
    EXPECT_EQ(got.consumed, c.consumed);
    EXPECT_EQ(got.events, c.events);
  }
}

// Some literals are split in two, as in "\x80" "a", because a hex escape takes in every hex digit
// after it: joined, the a would become part of the number.
TEST(KeyDecoder, DecodesUtf8BytesAsTheTerminalSendsThem) {
  expectDecodes(KeyDecoder::Encoding::Utf8,
                {
                    {"ab\r", false, 3, {text("a"), text("b"), key(Key::Enter)}},
                    {"\xe2\x82\xac"
                     "14",
                     false,
                     5,
                     {text("\xe2\x82\xac"), text("1"), text("4")}},
                    {"\xf0\x9f\x93\xbb", false, 4, {text("\xf0\x9f\x93\xbb")}},
                    // A character cut short waits for its rest, and is dropped when none comes.
                    {"a\xe2\x82", false, 1, {text("a")}},
                    {"\xe2\x82", true, 2, {}},
                    // Bytes that begin no character are dropped; what follows them is kept.
                    {"\x80"
                     "a",
                     false,
                     2,
                     {text("a")}},
                    {"\xc3"
                     "A",
                     false,
                     2,
                     {text("A")}},
                    {"\xc0\xaf\xff", false, 3, {}},
                    {"\xc3\x1b[A", false, 4, {key(Key::Up)}},
                    // Escape sequences among them.
                    {"\x1b", false, 0, {}},
                    {"\x1b", true, 1, {key(Key::Escape)}},
                    {"\x1b"
                     "f",
                     false,
                     2,
                     {alt('F')}},
                    {"\x1b\x1b"
                     "f",
                     false,
                     3,
                     {key(Key::Escape), alt('F')}},
                    {"\x1b\xc3\xa9", false, 3, {key(Key::Escape), text("\xc3\xa9")}},
                    {"\x1b[A\r", false, 4, {key(Key::Up), key(Key::Enter)}},
                    {"\x1b[<0;11;6M\x1b[<0;11;6m", false, 20, {press(5, 10), release(5, 10)}},
                    {"\x1b[<0;11;6M\x1b[<0;1", false, 10, {press(5, 10)}},
                    {"x\x1b[M +&q", false, 8, {text("x"), press(5, 10), text("q")}},
                    {std::string(1, '\0'), false, 1, {ctrl('@')}},
                });
}

// Here any byte above 0x7F is a whole character, so nothing waits for a continuation byte. Within
// an X10 mouse report the bytes are numbers instead: 0xE9 is 233, and 233 - 33 gives row 200.
TEST(KeyDecoder, DecodesSingleByteCharactersOneByOne) {
  expectDecodes(KeyDecoder::Encoding::SingleByte,
                {
                    {"\xe9"
                     "a",
                     false,
                     2,
                     {text("\xe9"), text("a")}},
                    {"\xc3\xa9", false, 2, {text("\xc3"), text("\xa9")}},
                    {"\x1b[M +\xe9", false, 6, {press(200, 10)}},
                });
}

// However the bytes are cut into reads, the same events come out, in order.
TEST(KeyDecoder, InputSplitAnywhereDecodesTheSame) {
  // Mixes both kinds of mouse report, a two-byte character and two forms of function key, so that
  // the cuts fall inside each kind. The second X10 report has button byte '#', 32 + 3, which means
  // a release without saying of which button.
  const std::string input = "\x1b[<0;48;7M\x1b[<0;48;7mk\xc3\xa9\x1b[M +&\x1b[M#+&\x1b[15~\x1bOP";
  const std::vector<InputEvent> expected = {
      press(6, 47), release(6, 47), text("k"),    text("\xc3\xa9"),
      press(5, 10), release(5, 10), key(Key::F5), key(Key::F1),
  };
  // Both ends are included: a cut at 0 makes the first read empty, and a cut at the full size
  // leaves nothing new for the second.
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    // The same decoder must serve both reads: when the cut falls between the X10 press and its
    // release, the release takes its button from the press decoded in the first read.
    KeyDecoder d;
    std::string pending = input.substr(0, cut);
    KeyDecoder::Decoded first = d.decode(pending, false);
    // Only the consumed bytes go; the unfinished tail stays in front of the next read. With a cut
    // at 3, nothing is consumed and ESC [ < waits for the rest of its report.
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
  for (int i = 0; i < 200; ++i) burst += "\x1b[<0;48;7M\x1b[<0;48;7m";
  KeyDecoder d;
  // Not final, yet all 4000 bytes must be consumed, as the last report is complete and leaves
  // nothing to wait for.
  KeyDecoder::Decoded got = d.decode(burst, false);
  EXPECT_EQ(got.consumed, burst.size());
  // Has to stop the test on a wrong count, since the loop reads events in pairs and would run past
  // the end of an odd number.
  ASSERT_EQ(got.events.size(), 400u);
  for (std::size_t i = 0; i < got.events.size(); i += 2) {
    EXPECT_EQ(got.events[i], press(6, 47)) << i;
    EXPECT_EQ(got.events[i + 1], release(6, 47)) << i;
  }
}

// Function keys come in groups of twelve: 1 to 12 plain, 13 to 24 with Shift, 25 to 36 with Ctrl
// and 49 to 60 with Alt. So KEY_F(52) is 52 - 48, Alt+F4. The group 37 to 48 and anything from 61
// on give no key, which the cases check at the edges.
TEST(KeyDecoder, CursesKeyCodes) {
  struct Case {
    int code;
    std::optional<KeyEvent> key;
  };
  const Case cases[] = {
      {KEY_UP, key(Key::Up)},
      {KEY_DOWN, key(Key::Down)},
      {KEY_LEFT, key(Key::Left)},
      {KEY_RIGHT, key(Key::Right)},
      {KEY_HOME, key(Key::Home)},
      {KEY_END, key(Key::End)},
      {KEY_PPAGE, key(Key::PageUp)},
      {KEY_NPAGE, key(Key::PageDown)},
      {KEY_IC, key(Key::Insert)},
      {KEY_DC, key(Key::Delete)},
      {KEY_BTAB, key(Key::Tab, kShift)},
      {KEY_A1, key(Key::Home)},
      {KEY_C3, key(Key::PageDown)},
      {KEY_F(1), key(Key::F1)},
      {KEY_F(10), key(Key::F10)},
      {KEY_F(11), key(Key::F11)},
      {KEY_F(12), key(Key::F12)},
      {KEY_F(13), key(Key::F1, kShift)},
      {KEY_F(24), key(Key::F12, kShift)},
      {KEY_F(25), key(Key::F1, kCtrl)},
      {KEY_F(49), key(Key::F1, kAlt)},
      {KEY_F(52), key(Key::F4, kAlt)},
      {KEY_BACKSPACE, key(Key::Backspace)},
      {KEY_ENTER, key(Key::Enter)},
      {KEY_F(40), std::nullopt},
      {KEY_B2, std::nullopt},
      {KEY_SUSPEND, std::nullopt},
      // The other two keypad corners, and each group's F10, F11 and F12.
      {KEY_A3, key(Key::PageUp)},
      {KEY_C1, key(Key::End)},
      {KEY_F(22), key(Key::F10, kShift)},
      {KEY_F(23), key(Key::F11, kShift)},
      {KEY_F(34), key(Key::F10, kCtrl)},
      {KEY_F(35), key(Key::F11, kCtrl)},
      {KEY_F(36), key(Key::F12, kCtrl)},
      {KEY_F(58), key(Key::F10, kAlt)},
      {KEY_F(59), key(Key::F11, kAlt)},
      {KEY_F(60), key(Key::F12, kAlt)},
      {KEY_F(37), std::nullopt},
      {KEY_F(48), std::nullopt},
      {KEY_F(61), std::nullopt},
  };
  KeyDecoder d;
  for (const Case& c : cases) {
    EXPECT_EQ(d.keyCode(c.code), c.key) << "key code " << c.code;
  }
}

// Keys curses knows only by the name of a capability the terminal's entry
// adds: the console's ESC [ Z (kcbt2) is Shift+Tab, as ESC Tab (kcbt) is.
TEST(KeyDecoder, ExtendedKeysByTheirCapability) {
  KeyDecoder d;
  EXPECT_EQ(d.extendedKey("kcbt2"), key(Key::Tab, kShift));
  // An unlisted name gives no key at all, rather than falling back to a plain one.
  for (const char* other : {"kUP5", "kDC3", ""})
    EXPECT_FALSE(d.extendedKey(other).has_value()) << other;
}

// The ESC itself is not passed in, so consumed is one less than decode() reports for the same
// sequence: the press at 0;11;6 counts 9 here and 10 there. The modifier number in sequences such
// as [1;5D is read past, and the plain key comes out.
TEST(KeyDecoder, EscapeSequences) {
  struct Case {
    std::string after;  // the bytes after ESC
    bool final;
    // False asks the caller to wait and try again with more bytes.
    bool complete;
    // May be 0 for a complete result: after ESC and a space, Escape is given and the space stays
    // to be read as input.
    std::size_t consumed;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      // A lone ESC is the Esc key once nothing more comes.
      {"", false, false, 0, {}},
      {"", true, true, 0, {key(Key::Escape)}},
      // ESC with a letter or a digit at once is Alt with it.
      {"f", false, true, 1, {alt('F')}},
      {"F", false, true, 1, {alt('F')}},
      {"x", false, true, 1, {alt('X')}},
      {"1", false, true, 1, {alt('1')}},
      // Esc then something that is neither: Esc, and the rest stays input.
      {"\x1b", false, true, 0, {key(Key::Escape)}},
      {" ", false, true, 0, {key(Key::Escape)}},
      {"[", true, true, 0, {key(Key::Escape)}},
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
      {"[A", false, true, 2, {key(Key::Up)}},
      {"[1;5D", false, true, 5, {key(Key::Left)}},
      {"OA", false, true, 2, {key(Key::Up)}},
      {"OP", false, true, 2, {key(Key::F1)}},
      {"O", false, false, 0, {}},
      {"O", true, true, 1, {alt('O')}},  // Alt+O
      {"[3~", false, true, 3, {key(Key::Delete)}},
      {"[5~", false, true, 3, {key(Key::PageUp)}},
      {"[24~", false, true, 4, {key(Key::F12)}},
      {"[15;2~", false, true, 6, {key(Key::F5)}},
      {"[Z", false, true, 2, {key(Key::Tab, kShift)}},
      {"[[C", false, true, 3, {key(Key::F3)}},
      {"[99~", false, true, 4, {}},
      {"[?1;2c", false, true, 6, {}},  // a terminal's answer: dropped, never typed
      {"[1;5", false, false, 0, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    auto e = d.escape(c.after, c.final);
    SCOPED_TRACE("ESC " + c.after + (c.final ? " (final)" : ""));
    EXPECT_EQ(e.complete, c.complete);
    // An incomplete result has nothing to use yet, so the consumed and events columns of those
    // rows are not compared.
    if (!c.complete) continue;
    EXPECT_EQ(e.consumed, c.consumed);
    EXPECT_EQ(e.events, c.events);
  }
}

// The four calls depend on their order, as each release takes its button from the press before it.
// The position is the release's own: ',' is 44, and 44 - 33 gives column 11 though the press was
// at 10.
TEST(KeyDecoder, X10ReleaseTakesTheButtonLastPressed) {
  KeyDecoder d;
  EXPECT_EQ(d.escape("[M\"+&", false).events, std::vector<InputEvent>{press(5, 10, 3)});
  EXPECT_EQ(d.escape("[M#+&", false).events, std::vector<InputEvent>{release(5, 10, 3)});
  EXPECT_EQ(d.escape("[M +&", false).events, std::vector<InputEvent>{press(5, 10, 1)});
  EXPECT_EQ(d.escape("[M#,&", false).events, std::vector<InputEvent>{release(5, 11, 1)});
}

// Curses positions already count from 0 and pass through unchanged. A click, which curses reports
// as one state, must become a press and a release; button 4 and a negative row give nothing.
TEST(KeyDecoder, CursesMouseReports) {
  struct Case {
    mmask_t bstate;
    int row, col;
    std::vector<InputEvent> events;
  };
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
