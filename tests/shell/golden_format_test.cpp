// SPDX-License-Identifier: GPL-3.0-or-later
// The golden-screen format: the text a screen is written out as, read back,
// and the line that is wrong in a file that does not keep to it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "support/golden_screen.h"

namespace {

using platform::CellBuffer;
using testing_support::GoldenText;
using testing_support::ParseGolden;

// Ends the last line with a line end too, so a row of 80 one-byte characters takes 81 bytes; the
// case with a row of keys missing cuts off that many.
std::string repeatLine(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line + "\n";
  return text;
}

// A blank screen in the default colours, written out by hand.
const std::string kBlank =
    repeatLine(std::string(80, ' '), 25) + "--\na 7 0\n--\n" + repeatLine(std::string(80, 'a'), 25);

TEST(GoldenFormat, ABlankScreenIsRowsOfBlanksAndOneKey) {
  EXPECT_EQ(GoldenText(CellBuffer{}), kBlank);
  EXPECT_EQ(ParseGolden(kBlank), CellBuffer{});
}

TEST(GoldenFormat, BoxDrawingColoursAndBlinkComeBackAsWritten) {
  CellBuffer cells;
  cells.at(0, 0) = {U'┌', platform::kBlack, platform::kLightGrey, false};
  cells.at(0, 79) = {U'┐', platform::kBrightWhite, platform::kBlue, false};
  // Written before the cell of row 12, yet its key comes later: keys follow the rows down the
  // screen, so 'x' gets d and this corner e.
  cells.at(24, 0) = {U'└', platform::kYellow, platform::kCyan, true};
  cells.at(12, 40) = {U'x', platform::kRed, platform::kLightBlue, false};
  const std::string text = GoldenText(cells);
  // Keys in order of first use: the corner, the blanks, the other corner.
  EXPECT_EQ(text.substr(0, text.find('\n')), "┌" + std::string(78, ' ') + "┐");
  // The line ends around both separators hold the legend to these five entries, with nothing
  // before, between or after them.
  EXPECT_NE(text.find("\n--\na 0 7\nb 7 0\nc 15 1\nd 4 9\ne 14 3 blink\n--\n"), std::string::npos)
      << text;
  EXPECT_EQ(ParseGolden(text), cells);
}

TEST(GoldenFormat, CommentLinesAtTheTopAreSkipped) {
  EXPECT_EQ(ParseGolden("# a screen\n# of blanks\n" + kBlank), CellBuffer{});
}

// Each case spoils the blank screen's text in one place.
struct BadFile {
  const char* what;
  // Called only when its case runs, inside the test's try.
  std::function<std::string()> text;
  // The whole message, compared to the letter; its line numbers count from 1.
  const char* error;
};

// Changes only the first `from` at or past `after`. If there is none, replace throws
// std::out_of_range, which is no runtime_error, so a case that spoils nothing cannot pass.
std::string replaced(const std::string& text, const std::string& from, const std::string& to,
                     std::size_t after = 0) {
  std::string out = text;
  out.replace(out.find(from, after), from.size(), to);
  return out;
}

const std::size_t kLegend = kBlank.find("--\n");

const BadFile kBadFiles[] = {
    {"a short screen row",
     [] { return replaced(kBlank, std::string(80, ' '), std::string(79, ' ')); },
     "line 1: 79 characters, not 80"},
    {"a wide screen row",
     [] { return replaced(kBlank, std::string(80, ' '), std::string(79, ' ') + "──"); },
     "line 1: 81 characters, not 80"},
    {"no separator", [] { return replaced(kBlank, "--\na", "==\na"); },
     "line 26: \"--\" expected after the 25 screen rows"},
    {"a colour past 15", [] { return replaced(kBlank, "a 7 0", "a 7 16"); },
     "line 27: colours run from 0 to 15"},
    {"a word after the colours", [] { return replaced(kBlank, "a 7 0", "a 7 0 bold"); },
     "line 27: legend entry \"a 7 0 bold\""},
    {"a key used twice", [] { return replaced(kBlank, "a 7 0\n", "a 7 0\na 0 7\n"); },
     "line 28: key 'a' twice"},
    {"a key not in the legend", [] { return replaced(kBlank, "aaa", "aab", kLegend + 10); },
     "line 29: key 'b' not in the legend"},
    {"a short row of keys", [] { return replaced(kBlank, "aaaa\n", "aaa\n", kLegend + 10); },
     "line 29: 79 keys, not 80"},
    {"rows of keys missing", [] { return kBlank.substr(0, kBlank.size() - 81); },
     "line 53: missing row of legend keys"},
    {"text after the keys", [] { return kBlank + "\nmore\n"; },
     "line 55: text after the last row of keys"},
};

TEST(GoldenFormat, AFileThatDoesNotKeepToTheFormatSaysWhichLine) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    try {
      ParseGolden(bad.text());
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), bad.error);
    }
  }
}

}  // namespace
