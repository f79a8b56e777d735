// Editing a text box's contents key by key.
#include "forms/text_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/keys.h"

namespace {

namespace keys = platform::keys;
using forms::TextEditor;

const std::string kLeft = keys::extended(keys::kScanLeft);
const std::string kRight = keys::extended(keys::kScanRight);
const std::string kUp = keys::extended(keys::kScanUp);
const std::string kDown = keys::extended(keys::kScanDown);
const std::string kHome = keys::extended(keys::kScanHome);
const std::string kEnd = keys::extended(keys::kScanEnd);
const std::string kDel = keys::extended(keys::kScanDelete);
const std::string kBack(1, keys::kBackspace);
const std::string kEnter(1, keys::kEnter);

struct EditCase {
  const char* name;
  std::string initial;
  bool multiLine;
  bool selectAll;
  std::vector<std::string> keys;
  std::string text;
  int caretRow, caretCol;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTest, KeysGiveText) {
  const EditCase& c = GetParam();
  TextEditor e(c.initial, c.multiLine);
  if (c.selectAll) e.selectAll();
  for (const std::string& k : c.keys) e.key(k);
  EXPECT_EQ(e.text(), c.text);
  EXPECT_EQ(e.caretRow(), c.caretRow);
  EXPECT_EQ(e.caretCol(), c.caretCol);
}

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
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TextEditor, LeavesOtherKeysToTheCaller) {
  TextEditor e("abc", true);
  EXPECT_FALSE(e.key(std::string(1, keys::kTab)));
  EXPECT_FALSE(e.key(std::string(1, keys::kEsc)));
  EXPECT_FALSE(e.key(keys::extended(keys::kScanF10)));
  EXPECT_FALSE(e.key(keys::ctrl('C')));
  EXPECT_EQ(e.text(), "abc");
}

TEST(TextEditor, ScrollsToKeepTheCaretInView) {
  TextEditor e("", false);
  for (int i = 0; i < 45; ++i) e.key(std::string(1, char('a' + i % 26)));
  e.scrollTo(1, 39);
  // The caret needs a cell of its own after the last character.
  EXPECT_EQ(e.leftCol(), 45 - 39 + 1);
  e.key(kHome);
  e.scrollTo(1, 39);
  EXPECT_EQ(e.leftCol(), 0);

  TextEditor lines("", true);
  for (int i = 0; i < 12; ++i) lines.key(kEnter);
  lines.scrollTo(10, 34);
  EXPECT_EQ(lines.topRow(), 12 - 10 + 1);
}

}  // namespace
