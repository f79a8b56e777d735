#define NCURSES_WIDECHAR 1
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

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
    char32_t ch;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {U'a', "a"},    {U' ', " "},    {U'~', "~"},    {U'\r', "\r"},        {U'\t', "\t"},
      {0x03, "\x03"},                                  // Ctrl+C
      {0x11, "\x11"}, {0x13, "\x13"}, {0x1a, "\x1a"},  // Ctrl+Q, S, Z
      {0x7f, "\x08"}, {0x08, "\x08"}, {0, ext(0x03)}, {U'é', std::nullopt}, {U'─', std::nullopt},
  };
  KeyDecoder d;
  for (const Case& c : cases) {
    auto got = d.character(c.ch);
    ASSERT_EQ(got.has_value(), c.code.has_value()) << std::hex << unsigned(c.ch);
    if (got) {
      EXPECT_EQ(got->code, *c.code) << std::hex << unsigned(c.ch);
    }
  }
}

TEST(KeyDecoder, CursesKeyCodes) {
  struct Case {
    int code;
    std::optional<std::string> pc;
  };
  const Case cases[] = {
      {KEY_UP, ext(0x48)},       {KEY_DOWN, ext(0x50)},   {KEY_LEFT, ext(0x4b)},
      {KEY_RIGHT, ext(0x4d)},    {KEY_HOME, ext(0x47)},   {KEY_END, ext(0x4f)},
      {KEY_PPAGE, ext(0x49)},    {KEY_NPAGE, ext(0x51)},  {KEY_IC, ext(0x52)},
      {KEY_DC, ext(0x53)},       {KEY_BTAB, ext(0x0f)},   {KEY_A1, ext(0x47)},
      {KEY_C3, ext(0x51)},       {KEY_F(1), ext(0x3b)},   {KEY_F(10), ext(0x44)},
      {KEY_F(11), ext(0x85)},    {KEY_F(12), ext(0x86)},  {KEY_F(13), ext(0x54)},  // Shift+F1
      {KEY_F(24), ext(0x88)},    {KEY_F(25), ext(0x5e)},  {KEY_F(49), ext(0x68)},  // Ctrl, Alt+F1
      {KEY_F(52), ext(0x6b)},    {KEY_BACKSPACE, "\x08"}, {KEY_ENTER, "\r"},
      {KEY_F(40), std::nullopt}, {KEY_B2, std::nullopt},  {KEY_SUSPEND, std::nullopt},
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
