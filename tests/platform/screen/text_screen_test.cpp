// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen through a scripted terminal: what a loop prints is what the
// terminal shows once the console has presented it.
#include "platform/screen/text_screen.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/failures/failure.h"
#include "platform/screen/speaker.h"
#include "support/expect_failure.h"
#include "support/scripted_terminal.h"

namespace {

using platform::Cell;
using platform::Console;
using platform::Cursor;
using platform::Key;
using platform::KeyEvent;
using platform::PrintItems;
using platform::TextScreen;
using testing_support::ScriptedTerminal;

// A full 80-column row holding `text` from column `col` (1-based).
std::string RowWith(int col, const std::string& text) {
  std::string row(80, ' ');
  // Columns count from 1 and string offsets from 0. The text replaces as many blanks as it is
  // long, so RowWith(10, "ab") is 9 blanks, "ab" and 69 blanks.
  row.replace(col - 1, text.size(), text);
  // A text that runs past the right edge makes the string longer than a row, so it is cut back to
  // 80.
  return row.substr(0, 80);
}

// Remembers how long the program was willing to wait for input, and where the
// cursor stood each time it waited.
class WatchedTerminal : public ScriptedTerminal {
 public:
  std::optional<platform::InputEvent> readEvent(int timeoutMs) override {
    timeouts.push_back(timeoutMs);
    // A timeout of 0 is a mere look at the input, not a wait, so it leaves no cursor. The cursor
    // is taken before the read, as the program left it when it began to wait.
    if (timeoutMs != 0) cursors.push_back(cursor());
    return ScriptedTerminal::readEvent(timeoutMs);
  }
  std::vector<int> timeouts;
  std::vector<Cursor> cursors;
};

// Joins a console, a speaker and a text screen to one watched terminal. The members are declared
// so that what a later one refers to is built before it and destroyed after it. The screen gets a
// callback that reads formsShowing when called, so a test can change the answer halfway.
class TextScreenTest : public ::testing::Test {
 protected:
  // Rows and columns from 1, as the screen's callers count them.
  std::string row(int r) {
    // The flush brings the terminal up to date with what was printed; without it the row could be
    // an older picture.
    console.flush();
    return term.row(r - 1);
  }
  Cell cell(int r, int c) {
    console.flush();
    return term.shown().at(r - 1, c - 1);
  }
  // Where the next character goes: print a marker and find it.
  std::pair<int, int> nextPosition() {
    // The marker is really printed: it stays on the screen and moves the position on, so rows have
    // to be compared before this is called. A '#' already on a higher row, or further left on the
    // same one, would be found instead.
    screen.print({"#"}, false);
    console.flush();
    for (int r = 0; r < 25; ++r) {
      const auto c = term.row(r).find('#');
      if (c != std::string::npos) return {r + 1, int(c) + 1};
    }
    // Lies outside a screen that counts from 1, so a marker that was not found cannot match an
    // expected position.
    return {0, 0};
  }
  float ask(const std::string& prompt, const std::string& typed) {
    // The keys are queued before the question is asked, as askNumber returns only once a reply is
    // ended. The typed text therefore has to bring its own "\r".
    term.type(typed);
    return screen.askNumber(prompt);
  }

  WatchedTerminal term;
  Console console{term};
  bool formsShowing = false;  // as the window layer would say
  platform::Speaker speaker{console};
  TextScreen screen{console, speaker, [this] { return formsShowing; }};
};

// ---- print rules ----

struct PrintCase {
  // Also the last part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  int row, col;
  PrintItems items;
  bool lineEnd;
  std::vector<std::pair<int, std::string>> rows;  // rows that must read so
  std::pair<int, int> next;                       // where the next character goes
};

// Test names show the case's name, not its bytes.
void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter comes in through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would add that base a second time.
class PrintRules : public TextScreenTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintRules, PlaceItemsByTheRules) {
  const PrintCase& c = GetParam();
  screen.locate(c.row, c.col);
  screen.print(c.items, c.lineEnd);
  // The rows are read first, since the marker nextPosition prints would show up in them.
  for (const auto& [r, text] : c.rows) EXPECT_EQ(row(r), text) << "row " << r;
  EXPECT_EQ(nextPosition(), c.next);
}

// The lengths lie around the 80-column row: 78 leaves two columns free, 80 fills the row and 85
// leaves five characters for the next.
const std::string k78(78, 'a');
const std::string k80(80, 'b');
const std::string k85(85, 'c');

// In NumberForm "x" stands in column 3, " 14.25 " takes columns 4 to 10 and "y" column 11, so the
// next is 12. Six characters from column 75 end exactly in column 80 and stay; from 76 they would
// need column 81, so the whole item moves down. An item longer than a row is split, but from
// column 1: 85 characters asked for at column 5 of row 1 fill row 2 and put five on row 3.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, PrintRules,
    ::testing::Values(
        PrintCase{"ItemsWithoutGap", 1, 1, {"ab", "cd"}, false, {{1, RowWith(1, "abcd")}}, {1, 5}},
        PrintCase{
            "NumberForm", 2, 3, {"x", 14.25f, "y"}, false, {{2, RowWith(3, "x 14.25 y")}}, {2, 12}},
        PrintCase{"NegativeNumber", 1, 1, {-2.5f, "|"}, false, {{1, RowWith(1, "-2.5 |")}}, {1, 7}},
        PrintCase{"LineEnd", 4, 10, {"ab"}, true, {{4, RowWith(10, "ab")}}, {5, 1}},
        PrintCase{"FitsExactlyAtTheEnd",
                  1,
                  75,
                  {"abcdef"},
                  false,
                  {{1, RowWith(75, "abcdef")}, {2, RowWith(1, "")}},
                  {2, 1}},
        PrintCase{"DoesNotFitStartsOnNextRow",
                  1,
                  76,
                  {"abcdef"},
                  false,
                  {{1, RowWith(1, "")}, {2, RowWith(1, "abcdef")}},
                  {2, 7}},
        PrintCase{"LaterItemDoesNotFit",
                  1,
                  1,
                  {k78, "xyz"},
                  false,
                  {{1, RowWith(1, k78)}, {2, RowWith(1, "xyz")}},
                  {2, 4}},
        PrintCase{"LongItemWrapsAtColumn80",
                  3,
                  1,
                  {k85},
                  false,
                  {{3, RowWith(1, k85.substr(0, 80))}, {4, RowWith(1, "ccccc")}},
                  {4, 6}},
        PrintCase{"LongItemAfterTextStartsOnNextRow",
                  1,
                  5,
                  {k85},
                  false,
                  {{1, RowWith(1, "")}, {2, RowWith(1, k85.substr(0, 80))}},
                  {3, 6}},
        PrintCase{"FullRowThenLineEndMovesOneRow",
                  1,
                  1,
                  {k80},
                  true,
                  {{1, k80}, {2, RowWith(1, "")}},
                  {2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One scroll moves "second" from row 2 to 1 and "bottom" from row 25 to 24, and "top" is lost.
TEST_F(TextScreenTest, LineEndOnTheLastRowScrollsUp) {
  screen.print({"top"}, true);
  screen.print({"second"}, false);
  screen.locate(25, 1);
  screen.color(14, 2);
  screen.print({"bottom"}, true);
  EXPECT_EQ(row(1), RowWith(1, "second"));
  EXPECT_EQ(row(24), RowWith(1, "bottom"));
  EXPECT_EQ(row(25), RowWith(1, ""));
  // Column 40 is well to the right of the printed word, so it shows the colour the row was filled
  // with and not that of the text.
  EXPECT_EQ(cell(25, 40).bg, 2);  // the new row is blank in the current background
  EXPECT_EQ(cell(24, 40).bg, 0);  // the old rows keep their colours
  EXPECT_EQ(nextPosition(), std::make_pair(25, 1));
}

// The first 80 letters fill row 25 and the five left over need a new row, so the screen scrolls
// once and "top" goes off it.
TEST_F(TextScreenTest, WrappingOnTheLastRowScrollsUp) {
  screen.print({"top"}, false);
  screen.locate(25, 1);
  screen.print({k85}, false);
  EXPECT_EQ(row(1), RowWith(1, ""));
  EXPECT_EQ(row(24), k85.substr(0, 80));
  EXPECT_EQ(row(25), RowWith(1, "ccccc"));

  // Columns 79 and 80 are free but "xyz" needs three, so the whole item waits for the scroll.
  screen.locate(25, 79);
  screen.print({"xyz"}, false);  // does not fit: a line end first
  EXPECT_EQ(row(24), RowWith(1, "ccccc"));
  EXPECT_EQ(row(25), RowWith(1, "xyz"));
}

// ---- colours and clear ----

TEST_F(TextScreenTest, ColoursBlinkAndBackgroundLowBits) {
  // A foreground of 16 or more is the colour less 16, blinking: 20 is red (4) with blink. The
  // background keeps its low three bits: 9 becomes 1 (blue), 15 becomes 7 and 8 becomes 0.
  const struct {
    int fg, bg;  // fg -1: the colours at start
    Cell shown;
  } cases[] = {
      {-1, -1, {U'x', platform::kLightGrey, platform::kBlack, false}},
      {15, 9, {U'x', platform::kBrightWhite, platform::kBlue, false}},
      {20, 3, {U'x', platform::kRed, platform::kCyan, true}},
      {31, 15, {U'x', platform::kBrightWhite, platform::kLightGrey, true}},
      {0, 7, {U'x', platform::kBlack, platform::kLightGrey, false}},
      {16, 8, {U'x', platform::kBlack, platform::kBlack, true}},
  };
  int col = 1;
  for (const auto& c : cases) {
    // The row with -1 has to stay first, as colours once set hold for the cases after it.
    if (c.fg >= 0) screen.color(c.fg, c.bg);
    // Every case prints in a column of its own, so a cell left by an earlier one cannot pass for
    // it.
    screen.locate(1, col);
    screen.print({"x"}, false);
    EXPECT_EQ(cell(1, col), c.shown) << "colour " << c.fg << " on " << c.bg;
    ++col;
  }
}

TEST_F(TextScreenTest, ClearBlanksInTheCurrentBackground) {
  screen.locate(10, 10);
  screen.print({"text"}, false);
  screen.color(2, 12);
  screen.clear();
  for (int r = 1; r <= 25; ++r) {
    ASSERT_EQ(row(r), RowWith(1, "")) << "row " << r;
    // 12 keeps its low three bits, 4. The cell checked moves one column to the right with each
    // row.
    ASSERT_EQ(cell(r, r).bg, 4) << "row " << r;
  }
  EXPECT_EQ(nextPosition(), std::make_pair(1, 1));
}

TEST_F(TextScreenTest, ArgumentsOutOfRangeAreIllegal) {
  // Each call passes one limit by one: rows 1 to 25, columns 1 to 80, foreground 0 to 31,
  // background 0 to 15. Backgrounds 8 to 15 are accepted although their high bit does not show.
  const testing_support::NamedCalls calls = {
      {"locate 0,1", [&] { screen.locate(0, 1); }}, {"locate 26,1", [&] { screen.locate(26, 1); }},
      {"locate 1,0", [&] { screen.locate(1, 0); }}, {"locate 1,81", [&] { screen.locate(1, 81); }},
      {"color 32,0", [&] { screen.color(32, 0); }}, {"color -1,0", [&] { screen.color(-1, 0); }},
      {"color 0,16", [&] { screen.color(0, 16); }},
  };
  testing_support::ExpectEachFails(calls, "Illegal function call");
}

// ---- keyboard ----

TEST_F(TextScreenTest, PollKeyReturnsKeysOnlyAndNeverWaits) {
  term.click(3, 4);
  term.event(platform::ResizeEvent{30, 100});
  term.key("a");
  term.click(5, 5);
  term.key(KeyEvent::named(Key::Up));
  // A single call passes over the click and the resize to reach the key; it does not return empty
  // for them.
  EXPECT_EQ(screen.pollKey(), "a");
  // The length is given because the code begins with NUL. 'H' is 0x48, the scan code of Up.
  EXPECT_EQ(screen.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(screen.pollKey(), "");
  term.click(1, 1);
  EXPECT_EQ(screen.pollKey(), "");
}

TEST_F(TextScreenTest, PollingWithNothingDrawnWaitsForAKeyInsteadOfSpinning) {
  screen.print({"row"}, false);
  // This poll has the printed text to show, so it only looks at the input; the next has nothing
  // new to show and may wait.
  EXPECT_EQ(screen.pollKey(), "");
  EXPECT_EQ(term.timeouts.back(), 0);  // a loop that draws is never held up
  EXPECT_EQ(screen.pollKey(), "");
  EXPECT_GT(term.timeouts.back(), 0);  // one that only polls waits a moment
  term.click(1, 1);
  term.key(" ");
  EXPECT_EQ(screen.pollKey(), " ");
  // Drawing again brings the plain look back, even after a poll that waited.
  screen.print({"row"}, false);
  EXPECT_EQ(screen.pollKey(), "");
  EXPECT_EQ(term.timeouts.back(), 0);
}

TEST_F(TextScreenTest, WaitKeyShowsWhatWasDrawnThenWaitsWithoutATimeLimit) {
  screen.locate(10, 1);
  screen.print({"paused"}, false);
  // The keys are queued only from inside the wait, so the text must have been presented before any
  // key was there. The terminal's row is read directly, because the fixture's row() would flush
  // and hide a missing present.
  term.whenWaiting([&] {
    EXPECT_EQ(term.row(9), RowWith(1, "paused"));  // on the terminal before the wait
    term.click(2, 2);
    term.event(platform::ResizeEvent{30, 100});
    term.key(KeyEvent::named(Key::Down));
    term.key("s");
  });
  // 'P' is 0x50, the scan code of Down. The "s" queued behind it is left for the next call.
  EXPECT_EQ(screen.waitKey(), std::string("\0P", 2));
  EXPECT_EQ(screen.waitKey(), "s");
  // Only waits with no time limit: the loop above it never spins.
  EXPECT_EQ(term.timeouts, std::vector<int>(term.timeouts.size(), -1));
  // Guards the check above, which an empty list would also pass.
  EXPECT_GE(term.timeouts.size(), 2u);
}

// ---- asking for a number ----

struct Reply {
  const char* typed;
  float value;
};
// Has to be in the namespace of Reply, where googletest finds it by argument-dependent lookup.
void PrintTo(const Reply& r, std::ostream* os) {
  *os << '"' << r.typed << '"';
}

class AcceptedReplies : public TextScreenTest, public ::testing::WithParamInterface<Reply> {};

// The screen adds "? " to the prompt itself and echoes the reply as typed, blanks included; Enter
// then moves to the start of the next row.
TEST_P(AcceptedReplies, GiveTheirValue) {
  const Reply& r = GetParam();
  EXPECT_FLOAT_EQ(ask(" Lower ", std::string(r.typed) + "\r"), r.value);
  EXPECT_EQ(row(1), RowWith(1, std::string(" Lower ? ") + r.typed));
  EXPECT_EQ(nextPosition(), std::make_pair(2, 1));
}

// D marks an exponent as E does, so 1D2 is 100; &H1F is 16 + 15 and &o17 is 8 + 7. An empty or
// blank reply counts as 0, and 0E99999 is still zero, however large its exponent.
INSTANTIATE_TEST_SUITE_P(TextScreen, AcceptedReplies,
                         ::testing::Values(Reply{"14.25", 14.25f}, Reply{"  -7.5e1  ", -75},
                                           Reply{"+3", 3}, Reply{".5", 0.5f}, Reply{"5.", 5},
                                           Reply{"1D2", 100}, Reply{"2.5E-1", 0.25f},
                                           Reply{"&H1F", 31}, Reply{"&o17", 15}, Reply{"", 0},
                                           Reply{"   ", 0}, Reply{"3.402823E38", 3.402823E38f},
                                           Reply{"0E99999", 0}));

class RefusedReplies : public TextScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedReplies, AreAskedAgain) {
  const std::string typed = GetParam();
  screen.locate(5, 1);
  // The script holds two replies: the refused one, and a 7 that lets the second question end.
  EXPECT_FLOAT_EQ(ask("Step", typed + "\r7\r"), 7);
  EXPECT_EQ(row(5), RowWith(1, "Step? " + typed));
  EXPECT_EQ(row(6), RowWith(1, "Redo from start"));
  EXPECT_EQ(row(7), RowWith(1, "Step? 7"));
  EXPECT_EQ(nextPosition(), std::make_pair(8, 1));
}

// Some have text or blanks after a valid start, some are unfinished, and some use a digit outside
// their base, such as G in hex or 8 in octal. 3.5E38 would fit a double but is above the largest
// single, about 3.4E38.
INSTANTIATE_TEST_SUITE_P(TextScreen, RefusedReplies,
                         ::testing::Values("14MHz", "1 4", "1,2", "3.5E38", "1E39", "-1e400", ".",
                                           "-", "1E", "--1", "&H", "&HG", "&O8", "&12", "1.2.3",
                                           "&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));

// There are three line ends on row 25, after the first reply, the message and the second reply.
// The first question is therefore carried up three rows, to 22.
TEST_F(TextScreenTest, RedoFromStartOnTheLastRowScrolls) {
  screen.locate(25, 1);
  EXPECT_FLOAT_EQ(ask("N", "x\r2\r"), 2);
  EXPECT_EQ(row(22), RowWith(1, "N? x"));
  EXPECT_EQ(row(23), RowWith(1, "Redo from start"));
  EXPECT_EQ(row(24), RowWith(1, "N? 2"));
  EXPECT_EQ(row(25), RowWith(1, ""));
}

TEST_F(TextScreenTest, BackspaceEditsTheReplyAndOtherInputIsIgnored) {
  term.key(KeyEvent::named(Key::Backspace));  // nothing to rub out yet
  // The x is rubbed out and the 5 added, which makes 145. Left does not move the place of entry,
  // and Escape neither clears the reply nor ends the question.
  term.type("14x");
  term.key(KeyEvent::named(Key::Backspace));
  term.click(2, 2);
  term.key(KeyEvent::named(Key::Left));
  term.key(KeyEvent::named(Key::Escape));
  term.type("5\r");
  EXPECT_FLOAT_EQ(screen.askNumber("N"), 145);
  EXPECT_EQ(row(1), RowWith(1, "N? 145"));
}

TEST_F(TextScreenTest, BackspaceFollowsTheReplyBackOverAWrap) {
  // With row 1 full, the "1" and "2" are echoed on row 2. Rubbing both out must leave the last
  // cells of the prompt alone and let the 3 start row 2 again.
  const std::string prompt(78, 'p');  // with "? " it fills row 1
  term.type("12");
  term.key(KeyEvent::named(Key::Backspace));
  term.key(KeyEvent::named(Key::Backspace));
  term.type("3\r");
  EXPECT_FLOAT_EQ(screen.askNumber(prompt), 3);
  EXPECT_EQ(row(1), prompt + "? ");
  EXPECT_EQ(row(2), RowWith(1, "3"));
  EXPECT_EQ(nextPosition(), std::make_pair(3, 1));
}

TEST_F(TextScreenTest, EchoUsesTheCurrentColoursAndShowsTheCursorWhileWaiting) {
  screen.color(1, 7);
  screen.locate(3, 1);
  EXPECT_FLOAT_EQ(ask("F", "9\r"), 9);
  // "F? " takes columns 1 to 3, so the echo stands in column 4.
  EXPECT_EQ(cell(3, 4), (Cell{U'9', platform::kBlue, platform::kLightGrey, false}));
  // One wait for the 9 and one for Enter. Cursor rows and columns count from 0, so row 3 of the
  // screen is 2 here.
  ASSERT_EQ(term.cursors.size(), 2u);
  EXPECT_EQ(term.cursors[0], (Cursor{true, 2, 3}));  // after "F? "
  EXPECT_EQ(term.cursors[1], (Cursor{true, 2, 4}));  // after the echoed 9
  // Hidden again once answered, at the start of the next row.
  EXPECT_EQ(term.cursor(), (Cursor{false, 3, 0}));
}

// Where the terminal's cursor stands between prints, for a screen reader to
// read from: where the next character goes, hidden.
TEST_F(TextScreenTest, TheHiddenCursorStandsWhereTheNextCharacterGoes) {
  struct Step {
    const char* what;
    std::function<void()> act;
    Cursor cursor;
  };
  // The steps run in order on one screen, each going on from where the last one left the position.
  const Step steps[] = {
      {"cleared", [&] { screen.clear(); }, {false, 0, 0}},
      {"a text without a line end", [&] { screen.print({"abc"}, false); }, {false, 0, 3}},
      {"a line end", [&] { screen.print({"d"}, true); }, {false, 1, 0}},
      {"placed", [&] { screen.locate(5, 10); }, {false, 4, 9}},
      {"a full line: on its last cell",
       [&] {
         // After 80 characters there is no column 81 to stand in, so the cursor stays on the last
         // cell, 79 counted from 0. The move to the next row is put off until the next character
         // is printed.
         screen.locate(7, 1);
         screen.print({std::string(80, 'x')}, false);
       },
       {false, 6, 79}},
      {"the next character: the next row", [&] { screen.print({"y"}, false); }, {false, 7, 1}},
      {"a line end on the last row scrolls",
       [&] {
         screen.locate(25, 1);
         screen.print({"z"}, true);
       },
       {false, 24, 0}},
  };
  for (const Step& step : steps) {
    step.act();
    // The cursor reaches the terminal with the present, so it is compared only after a flush.
    console.flush();
    EXPECT_EQ(term.cursor(), step.cursor) << step.what;
  }
}

TEST_F(TextScreenTest, ReplyIsHeldToTheLineLength) {
  term.type(std::string(300, '0') + "\r");
  EXPECT_FLOAT_EQ(screen.askNumber(""), 0);
  // One bell for each character past the 255 that a reply holds, 45 here.
  EXPECT_EQ(term.bells, 300 - 255);
  EXPECT_EQ(row(1), std::string("? ") + std::string(78, '0'));
  // "? " leaves room for 78 zeros on row 1, rows 2 and 3 take 160, and the last 17 are on row 4.
  EXPECT_EQ(row(4), RowWith(1, std::string(255 - 78 - 160, '0')));
  EXPECT_EQ(nextPosition(), std::make_pair(5, 1));
}

// ---- while the screen of forms shows ----

TEST_F(TextScreenTest, OutputWhileFormsShowIsInvalid) {
  const testing_support::NamedCalls calls = {
      {"clear", [&] { screen.clear(); }},
      {"locate", [&] { screen.locate(1, 1); }},
      {"color", [&] { screen.color(1, 1); }},
      {"print", [&] { screen.print({"x"}, true); }},
      {"askNumber", [&] { screen.askNumber("N"); }},
  };
  formsShowing = true;
  // A reply is ready, so an askNumber that wrongly went on to read would return and be reported
  // instead of blocking. The "1" polled below shows that it took nothing from the keyboard.
  term.type("1\r");
  testing_support::ExpectEachFails(calls, "Invalid when forms are showing");
  EXPECT_EQ(row(1), RowWith(1, ""));

  // The keyboard serves at any time.
  EXPECT_EQ(screen.pollKey(), "1");

  // The screen asks its callback anew, so output works again at once; the x in column 1 shows that
  // the refused calls had not moved the position.
  formsShowing = false;
  screen.print({"x"}, false);
  EXPECT_EQ(row(1), RowWith(1, "x"));
}

}  // namespace
