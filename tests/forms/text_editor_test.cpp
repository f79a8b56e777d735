// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a text box's contents key by key.
#include "forms/text_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/terminal/keys.h"

namespace {

using forms::TextEditor;
using platform::Key;
using platform::KeyEvent;

// A key of a case: a character typed ("a"), or a key by name (kLeft).
struct Press : KeyEvent {
  // Both constructors are left implicit so that one key list can mix literals and named keys: in
  // {kDown, kHome, kLeft, "x"} every element converts to a Press by itself.
  Press(const char* text) : KeyEvent(KeyEvent::character(text)) {}
  Press(const KeyEvent& key) : KeyEvent(key) {}
};

const KeyEvent kLeft = KeyEvent::named(Key::Left);
const KeyEvent kRight = KeyEvent::named(Key::Right);
const KeyEvent kUp = KeyEvent::named(Key::Up);
const KeyEvent kDown = KeyEvent::named(Key::Down);
const KeyEvent kHome = KeyEvent::named(Key::Home);
const KeyEvent kEnd = KeyEvent::named(Key::End);
const KeyEvent kDel = KeyEvent::named(Key::Delete);
const KeyEvent kBack = KeyEvent::named(Key::Backspace);
const KeyEvent kEnter = KeyEvent::named(Key::Enter);

struct EditCase {
  // Names the test once its other characters have become underscores, so two cases of one suite
  // must still differ after that.
  const char* name;
  std::string initial;
  bool multiLine;
  bool selectAll;
  std::vector<Press> keys;
  std::string text;
  // Where the caret must stand after the last key, both counted from 0.
  int caretRow, caretCol;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing case is reported as a dump of its bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTest, KeysGiveText) {
  const EditCase& c = GetParam();
  // The caret starts before the first character, which is why a lone Delete turns "abc" into "bc"
  // and a lone Backspace changes nothing.
  TextEditor e(c.initial, c.multiLine);
  if (c.selectAll) e.selectAll();
  // What key() returns is not looked at here, so a key without effect, such as Enter in a
  // single-line box, shows only as unchanged text and caret.
  for (const Press& k : c.keys) e.key(k);
  EXPECT_EQ(e.text(), c.text);
  EXPECT_EQ(e.caretRow(), c.caretRow);
  EXPECT_EQ(e.caretCol(), c.caretCol);
}

// A line break counts as one step: Backspace at the start of "cd" removes both \r and \n and
// leaves the caret at column 2, where the lines met. In the column case End gives column 6, Down
// cuts it to 2 on "xy", and Up after the second End returns to column 2, so "!" lands after "ab".
// With everything selected, the first character typed replaces it all, while End only drops the
// selection and the "d" is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTest,
    ::testing::Values(
        EditCase{"typing", "", true, false, {"a", "b", "c"}, "abc", 0, 3},
        EditCase{"enter splits", "abcd", true, false, {kRight, kRight, kEnter}, "ab\r\ncd", 1, 0},
        EditCase{"backspace joins", "ab\r\ncd", true, false, {kDown, kHome, kBack}, "abcd", 0, 2},
        EditCase{"delete joins", "ab\r\ncd", true, false, {kEnd, kDel}, "abcd", 0, 2},
        EditCase{"delete inside", "abc", true, false, {kDel}, "bc", 0, 0},
        EditCase{"left wraps up",
                 "ab\r\ncd",
                 true,
                 false,
                 {kDown, kHome, kLeft, "x"},
                 "abx\r\ncd",
                 0,
                 3},
        EditCase{"up keeps column in range",
                 "abcdef\r\nxy",
                 true,
                 false,
                 {kEnd, kDown, kEnd, kUp, "!"},
                 "ab!cdef\r\nxy",
                 0,
                 3},
        EditCase{"backspace at start", "ab", true, false, {kBack}, "ab", 0, 0},
        EditCase{"typing replaces a selection", "default", false, true, {"n", "e"}, "ne", 0, 2},
        EditCase{"backspace clears a selection", "default", false, true, {kBack}, "", 0, 0},
        EditCase{"end keeps a selected text", "abc", false, true, {kEnd, "d"}, "abcd", 0, 4},
        EditCase{"single line ignores enter", "abc", false, false, {kEnter}, "abc", 0, 0}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, so "enter splits"
      // becomes "enter_splits". The cast below keeps isalnum defined for a char with a negative
      // value.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A false return is how the editor hands a key back. Tab must not become a blank here, nor Ctrl+C
// a letter, and the text is compared at the end to show that none of the four left a trace.
TEST(TextEditor, LeavesOtherKeysToTheCaller) {
  TextEditor e("abc", true);
  EXPECT_FALSE(e.key(KeyEvent::named(Key::Tab)));
  EXPECT_FALSE(e.key(KeyEvent::named(Key::Escape)));
  EXPECT_FALSE(e.key(KeyEvent::named(Key::F10)));
  EXPECT_FALSE(e.key(KeyEvent::ctrl('C')));
  EXPECT_EQ(e.text(), "abc");
}

TEST(TextEditor, ScrollsToKeepTheCaretInView) {
  TextEditor e("", false);
  for (int i = 0; i < 45; ++i) e.key(KeyEvent::character(std::string(1, char('a' + i % 26))));
  // The arguments are the view's height and width. The caret stands at column 45, so 39 columns
  // ending there begin at 7.
  e.scrollTo(1, 39);
  // The caret needs a cell of its own after the last character.
  EXPECT_EQ(e.leftCol(), 45 - 39 + 1);
  e.key(kHome);
  // Home moves the caret alone; the view is brought after it by this second call.
  e.scrollTo(1, 39);
  EXPECT_EQ(e.leftCol(), 0);

  TextEditor lines("", true);
  for (int i = 0; i < 12; ++i) lines.key(kEnter);
  lines.scrollTo(10, 34);
  EXPECT_EQ(lines.topRow(), 12 - 10 + 1);
}

// The rows a wrapped editor shows, each as its characters (blanks past the edge included).
std::vector<std::u32string> shownRows(const TextEditor& e) {
  std::vector<std::u32string> out;
  // A row is a half-open range of characters within one line. "aaa bbb" at width 5 gives 0 to 4
  // and 4 to 7, that is "aaa " and "bbb".
  for (const TextEditor::Row& r : e.rows())
    out.push_back(e.lines()[size_t(r.line)].substr(size_t(r.start), size_t(r.end - r.start)));
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  int width;
  // Code points rather than bytes, to match the lines the editor holds.
  std::vector<std::u32string> rows;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LinesBreakIntoRows) {
  const WrapCase& c = GetParam();
  // The box has to be multi-line for the width to break anything; a single-line one ignores it.
  TextEditor e(c.text, true, c.width);
  EXPECT_EQ(shownRows(e), c.rows);
  EXPECT_EQ(e.text(), c.text);  // the breaks are the view's, not the text's
}

// Only blanks may pass the width: "aaaaa " is six characters in a five-column row, because the
// blank after a word stays with it. A word moves on whole when it would cross the edge, and is cut
// only if it is longer than a row by itself, as "cdefghij" is after "ab ". In the last case
// "quick" would end at column 13 and "brown" at 11, both over 10, but "brown fox" takes 9 and
// stays together.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"a short line stays", "abc", 5, {U"abc"}},
        WrapCase{"a full row stays", "abcde", 5, {U"abcde"}},
        WrapCase{"a word that does not fit moves on", "aaa bbb", 5, {U"aaa ", U"bbb"}},
        WrapCase{
            "a word that fits to the edge keeps its blank", "aaaaa bbb", 5, {U"aaaaa ", U"bbb"}},
        WrapCase{"blanks past the edge stay on their row", "aa    bb", 5, {U"aa    ", U"bb"}},
        WrapCase{"trailing blanks end the row", "abcde   ", 5, {U"abcde   "}},
        WrapCase{"a long word is cut at the width", "abcdefghijkl", 5, {U"abcde", U"fghij", U"kl"}},
        WrapCase{"a long word after a short one", "ab cdefghij", 5, {U"ab ", U"cdefg", U"hij"}},
        WrapCase{"hard breaks stay", "aaa bbb\r\ncc", 5, {U"aaa ", U"bbb", U"cc"}},
        WrapCase{"an empty line keeps a row", "a\r\n\r\nb", 5, {U"a", U"", U"b"}},
        WrapCase{"leading blanks and words",
                 "    The quick brown fox",
                 10,
                 {U"    The ", U"quick ", U"brown fox"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// There are no flags for the box or the selection: these cases all run in a multi-line box of
// width 5 with nothing selected.
struct WrappedEditCase {
  const char* name;
  std::string initial;
  std::vector<Press> keys;
  std::string text;
  // Counted in wrapped rows over the whole text, not in lines: in "abcdefgh\r\nxy" the "xy" is row
  // 2, after "abcde" and "fgh".
  int caretRow, caretCol;
};

void PrintTo(const WrappedEditCase& c, std::ostream* os) {
  *os << c.name;
}

class WrappedEditTest : public ::testing::TestWithParam<WrappedEditCase> {};

// Five columns: "aaa bbb ccc" shows as "aaa ", "bbb ", "ccc".
TEST_P(WrappedEditTest, CaretMovesThroughTheRows) {
  const WrappedEditCase& c = GetParam();
  TextEditor e(c.initial, true, 5);
  for (const Press& k : c.keys) e.key(k);
  EXPECT_EQ(e.text(), c.text);
  EXPECT_EQ(e.caretRow(), c.caretRow);
  EXPECT_EQ(e.caretCol(), c.caretCol);
}

// One index can lie between two rows, and these cases settle which row gets it. After "abcde" the
// caret is at index 5 but shows in column 4, since there is no sixth column; typing "f" then puts
// it at row 1, column 1. End on "bbb " stops at column 3, because one step further is already the
// first character of "ccc". Up and Down go by row even across a hard break: from "b" below
// "aaaaaaa", Up reaches the "aa" row, index 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedEditTest,
    ::testing::Values(
        WrappedEditCase{"typing wraps the caret with its word",
                        "",
                        {"a", "a", "a", " ", "b", "b", "b"},
                        "aaa bbb",
                        1,
                        3},
        WrappedEditCase{"a caret past a full row stays in its last column",
                        "",
                        {"a", "b", "c", "d", "e"},
                        "abcde",
                        0,
                        4},
        WrappedEditCase{"the next character breaks the word",
                        "",
                        {"a", "b", "c", "d", "e", "f"},
                        "abcdef",
                        1,
                        1},
        WrappedEditCase{"right crosses a row's end",
                        "aaa bbb",
                        {kRight, kRight, kRight, kRight},
                        "aaa bbb",
                        1,
                        0},
        WrappedEditCase{"down and up by row keep the column",
                        "aaa bbb ccc",
                        {kDown, kDown, kRight, kRight, kUp, "X"},
                        "aaa bbXb ccc",
                        1,
                        3},
        WrappedEditCase{"down keeps the column in range",
                        "abcdefgh\r\nxy",
                        {kEnd, kDown, kDown, "!"},
                        "abcdefgh\r\nxy!",
                        2,
                        3},
        WrappedEditCase{"up from a hard line to its wrapped row above",
                        "aaaaaaa\r\nb",
                        {kDown, kDown, kUp, "X"},
                        "aaaaaXaa\r\nb",
                        1,
                        1},
        WrappedEditCase{"home goes to the row's start",
                        "aaa bbb ccc",
                        {kDown, kRight, kRight, kHome, "X"},
                        "aaa Xbbb ccc",
                        1,
                        1},
        WrappedEditCase{"end stops before the next row's first character",
                        "aaa bbb ccc",
                        {kDown, kEnd},
                        "aaa bbb ccc",
                        1,
                        3},
        WrappedEditCase{
            "end of a line's last row", "aaa bbb ccc", {kDown, kDown, kEnd}, "aaa bbb ccc", 2, 3},
        WrappedEditCase{
            "up on the first row stays", "aaa bbb", {kRight, kUp, "X"}, "aXaa bbb", 0, 2}),
    [](const auto& info) {
      // Apostrophes go the same way as blanks: "right crosses a row's end" becomes
      // "right_crosses_a_row_s_end".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TextEditor, APlacedCaretLandsOnTheWrappedRow) {
  TextEditor e("aaa bbb ccc", true, 5);
  // Row and column become an index into the unwrapped line: row 1 starts at index 4, so column 2
  // is index 6.
  e.placeCaret(1, 2);
  EXPECT_EQ(e.caretLine(), 0);
  EXPECT_EQ(e.caretIndex(), 6);
  e.placeCaret(1, 4);  // right of the row's text: before the next row's first character
  EXPECT_EQ(e.caretIndex(), 7);
  e.placeCaret(6, 1);  // below the text: on its last row
  EXPECT_EQ(e.caretIndex(), 9);
  EXPECT_EQ(e.caretRow(), 2);
}

TEST(TextEditor, AWrappedViewScrollsOnlyUpAndDown) {
  TextEditor e("", true, 5);
  // Each "word " fills its five columns exactly, giving rows 0 to 6. The long word adds rows 7 to
  // 9, the last with two characters.
  for (int i = 0; i < 7; ++i) e.key(KeyEvent::character("word "));  // one word a row
  e.key(KeyEvent::character("xxxxxxxxxxxx"));                       // three rows of a long word
  e.scrollTo(4, 5);
  EXPECT_EQ(e.caretRow(), 9);
  EXPECT_EQ(e.topRow(), 9 - 4 + 1);
  EXPECT_EQ(e.leftCol(), 0);
  // The row is counted from the top of the view, not of the text. The view starts at row 6 after
  // the scroll, so this lands on index 30 instead of 0.
  e.placeCaret(0, 0);
  EXPECT_EQ(e.caretIndex(), 5 * 6);  // the top row of the view
  // Up leaves the view by one row, and the next scroll moves the top just far enough to show it.
  e.key(kUp);
  e.scrollTo(4, 5);
  EXPECT_EQ(e.topRow(), 5);
}

TEST(TextEditor, AnEntryFieldNeverWraps) {
  TextEditor e("abcdefgh", false, 3);
  // The width of 3 is given but has no effect on a single-line box, so the text stays one row and
  // the view moves sideways instead, to column 6 for a caret at 8.
  EXPECT_EQ(e.rows().size(), 1u);
  e.key(kEnd);
  e.scrollTo(1, 3);
  EXPECT_EQ(e.leftCol(), 8 - 3 + 1);
}

}  // namespace
