// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux console's keys that are not text, under TERM=linux in a real
// terminal, each with what it must do on the main window: the note pad's
// caret keys, the menus from F10, the focus from Tab and Shift+Tab, and the
// keys that must do nothing there. tmux would send its own sequences for a
// key name, so the console's bytes go in literally. Outside UTF-8 curses
// hands the program bytes, in UTF-8 characters: the same table holds for
// both. What each step must show is written out here by hand, at places the
// screen shows them (never where the cursor stands).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/pty_line.h"
#include "support/glyphs.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using testing_support::joinRows;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

// Text at a screen cell (row and column from 0, one character a cell; the
// column -1 for anywhere on the row), or with `shown` false, a text that must
// stand nowhere on that row.
struct Sight {
  int row;
  int col;
  std::string text;
  bool shown = true;
};

// The note pad's interior: 34 columns from screen column 4, its first line on
// screen row 8. Its text starts as four blanks.
Sight NotePadLine(int line, const std::string& text) {
  std::string padded = text;
  padded.resize(34, ' ');
  return {8 + line - 1, 4, padded};
}

// The frequency display's text, from screen row 4, column 42.
Sight Display(const std::string& number) {
  return {4, 42, "Frequency is  " + number + "  MHz"};
}

struct Step {
  const char* key;
  std::string bytes;  // what the console sends for the key
  std::string typed;  // text typed after it, "" for none
  std::vector<Sight> sights;
};

bool Sees(const std::vector<std::string>& cells, const Sight& s) {
  const std::string& row = cells[std::size_t(s.row)];
  if (!s.shown) return row.find(s.text) == std::string::npos;
  if (s.col < 0) return row.find(s.text) != std::string::npos;
  return row.compare(std::size_t(s.col), s.text.size(), s.text) == 0;
}

// The console's sequences for the keys the steps press.
const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D";
const std::string kHome = "\x1b[1~", kEnd = "\x1b[4~", kDelete = "\x1b[3~";
const std::string kF10 = "\x1b[21~";
// Shift+Tab: ESC Tab (Meta_Tab, kbd's keymaps since 1.14) or ESC [ Z (their
// later Backtab).
const std::string kShiftTab = "\x1b\t", kBackTab = "\x1b[Z";

// From the start, where the focus is on the window's first control: Shift+Tab
// takes it back round to the note pad, the last, where the caret stands at
// the start of its four blanks.
const std::vector<Step> kNotePad = {
    {"Shift+Tab", kShiftTab, "ab", {NotePadLine(1, "ab    ")}},
    {"Left", kLeft, "1", {NotePadLine(1, "a1b    ")}},
    {"Home", kHome, "2", {NotePadLine(1, "2a1b    ")}},
    {"End", kEnd, "3", {NotePadLine(1, "2a1b    3")}},
    {"Enter", "\r", "c", {NotePadLine(1, "2a1b    3"), NotePadLine(2, "c")}},
    {"Up", kUp, "5", {NotePadLine(1, "25a1b    3"), NotePadLine(2, "c")}},
    {"Down", kDown, "6", {NotePadLine(1, "25a1b    3"), NotePadLine(2, "c6")}},
    {"Left", kLeft, "", {NotePadLine(2, "c6")}},
    {"Left", kLeft, "", {NotePadLine(2, "c6")}},
    {"Right", kRight, "7", {NotePadLine(2, "c76")}},
    {"Home", kHome, "", {NotePadLine(2, "c76")}},
    {"Delete", kDelete, "", {NotePadLine(2, "76")}},
    {"End", kEnd, "", {NotePadLine(2, "76")}},
    {"Backspace", "\x7f", "", {NotePadLine(2, "7")}},
    // Keys with no work in the note pad: neither the text nor the caret moves.
    {"F1", "\x1b[[A", "9", {NotePadLine(2, "79")}},
    {"F2", "\x1b[[B", "9", {NotePadLine(2, "799")}},
    {"F3", "\x1b[[C", "9", {NotePadLine(2, "7999")}},
    {"F4", "\x1b[[D", "9", {NotePadLine(2, "79999")}},
    {"F5", "\x1b[[E", "9", {NotePadLine(2, "799999")}},
    {"F6", "\x1b[17~", "9", {NotePadLine(2, "7999999")}},
    {"F7", "\x1b[18~", "9", {NotePadLine(2, "79999999")}},
    {"F8", "\x1b[19~", "9", {NotePadLine(2, "799999999")}},
    {"F9", "\x1b[20~", "9", {NotePadLine(2, "7999999999")}},
    {"PgUp", "\x1b[5~", "8", {NotePadLine(2, "79999999998")}},
    {"PgDn", "\x1b[6~", "8", {NotePadLine(2, "799999999988")}},
    {"Insert", "\x1b[2~", "8", {NotePadLine(2, "7999999999888"), NotePadLine(1, "25a1b    3")}},
};

// The File menu pulled down from the bar: its three items from screen row 3,
// column 3; the Quit menu's one item on row 3.
const Sight kFileMenu = {3, 3, "Load Memories        Ctrl+L"};
const Sight kFileMenuGone = {3, 3, "Load Memories", false};
const Sight kDirectEntry = {5, 3, "Direct Entry         Ctrl+D"};
const Sight kQuitMenu = {3, -1, "EXIT"};
const Sight kQuitMenuGone = {3, -1, "EXIT", false};

// F10 takes the focus to the menu bar (its first title lit), Down pulls the
// menu down, F10 and Esc close it; Right and Left go from title to title,
// keeping it pulled down; Down and Up go from item to item, Enter runs the
// one lit: "Create Memory File" opens the memory window.
const std::vector<Step> kMenus = {
    {"F10", kF10, "", {kFileMenuGone}},
    {"Down", kDown, "", {kFileMenu, kDirectEntry}},
    {"F10", kF10, "", {kFileMenuGone}},
    {"F10", kF10, "", {kFileMenuGone}},
    {"Down", kDown, "", {kFileMenu}},
    {"Esc", "\x1b", "", {kFileMenuGone}},
    {"F10", kF10, "", {kFileMenuGone}},
    {"Down", kDown, "", {kFileMenu}},
    {"Right", kRight, "", {kQuitMenu, kFileMenuGone}},
    {"Left", kLeft, "", {kFileMenu, kQuitMenuGone}},
    {"Down", kDown, "", {kFileMenu}},
    {"Down", kDown, "", {kFileMenu}},
    {"Up", kUp, "", {kFileMenu}},
    {"Enter", "\r", "", {{3, -1, "Make New Memory File"}, kFileMenuGone}},
};

// The tab order from the start: the window's first control, "RETURN TO DOS",
// the display, "DOWN 10 Hz", "DOWN 100 Hz", ... Enter presses the button
// that has the focus; each press of "DOWN 10 Hz" takes 10 Hz off.
const std::vector<Step> kFocus = {
    {"Tab", "\t", "", {Display("14.25")}},
    {"Tab", "\t", "", {Display("14.25")}},
    {"Tab", "\t", "", {Display("14.25")}},
    {"Enter", "\r", "", {Display("14.24999")}},
    {"Tab", "\t", "", {Display("14.24999")}},
    {"Shift+Tab (ESC Tab)", kShiftTab, "", {Display("14.24999")}},
    {"Enter", "\r", "", {Display("14.24998")}},
    {"Tab", "\t", "", {Display("14.24998")}},
    {"Shift+Tab (ESC [ Z)", kBackTab, "", {Display("14.24998")}},
    {"Enter", "\r", "", {Display("14.24997")}},
};

class ConsoleKeys : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.started()); }
  TmuxSession& tmux() { return program_.tmux(); }

  // Presses each step's key, types its text, and waits for what it must show.
  void run(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      tmux().sendBytes(step.bytes);
      if (!step.typed.empty()) tmux().sendText(step.typed);
      const bool seen = tmux().waitFor(
          [&](const std::vector<std::string>& rows) {
            std::vector<std::string> cells;
            for (const std::string& row : rows) cells.push_back(testing_support::foldUtf8(row));
            for (const Sight& s : step.sights)
              if (!Sees(cells, s)) return false;
            return true;
          },
          std::chrono::seconds(5));
      ASSERT_TRUE(seen) << "step " << i + 1 << ", " << step.key << " then \"" << step.typed
                        << "\": expected\n"
                        <<
          [&] {
            std::string all;
            for (const Sight& s : step.sights)
              all += (s.shown ? "  at row " : "  not on row ") + std::to_string(s.row) + ": \"" +
                     s.text + "\"\n";
            return all;
          }() << "got\n" << joinRows(tmux().cells());
    }
    EXPECT_FALSE(tmux().exitStatus().has_value()) << "the program ended";
  }

  PtyLine line_;
  testing_support::ProgramInTmux program_{
      line_, {.env = {{"TERM", "linux"}, {"LANG", GetParam()}, {"LC_ALL", GetParam()}}}};
};

TEST_P(ConsoleKeys, CaretKeysEditTheNotePadAndOtherKeysLeaveIt) {
  run(kNotePad);
  EXPECT_TRUE(line_.readAll().empty()) << "the note pad sent something to the radio";
}

TEST_P(ConsoleKeys, F10AndTheArrowsDriveTheMenus) {
  run(kMenus);
  EXPECT_TRUE(line_.readAll().empty()) << "the menus sent something to the radio";
}

TEST_P(ConsoleKeys, TabAndShiftTabMoveTheFocusThatEnterPresses) {
  run(kFocus);
  // "DOWN 10 Hz" three times: 14.24999, 14.24998 and 14.24997 MHz, and nothing more.
  EXPECT_EQ(line_.read(18), (Bytes{0x99, 0x49, 0x42, 0x01, 0x0A, 0x0D, 0x98, 0x49, 0x42, 0x01, 0x0A,
                                   0x0D, 0x97, 0x49, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(line_.readAll().empty()) << "more than the three steps went to the radio";
}

INSTANTIATE_TEST_SUITE_P(Locales, ConsoleKeys, testing::Values("C", "C.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? "Bytes" : "Utf8";
                         });

}  // namespace
