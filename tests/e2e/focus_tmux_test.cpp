// SPDX-License-Identifier: GPL-3.0-or-later
// Where the focus is, in a real terminal with colours (xterm-256color),
// without them (vt220) and with colour refused (NO_COLOR): Tab goes through
// every control of the main window and of the memory window; each stop looks
// different from every one before it (cells, attributes, the cursor where it
// shows and the pane's title), the terminal's cursor stands on the control,
// at the cell the tables below give, read off the screens as the user sees
// them, and the title names it as the tables say, for a screen reader. Every
// frameless button stays apart from the panel it stands on, and with colour
// refused not one colour escape reaches the terminal.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/frequency_display.h"
#include "support/pane_attributes.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using harness::PtyLine;
using harness::TempDir;
using testing_support::attributesOf;
using testing_support::CellAttributes;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::showsFrequency;
using testing_support::TmuxSession;

// A Tab stop: the control, where the cursor stands on it (0-based), shown or
// hidden, and the title that names it. On a button the cursor is on the
// caption's first character, hidden; on a picture box on the first cell of
// its interior that holds text (its first cell when none does) and in the
// note pad at the insertion point, shown. A window's first title starts with
// its caption.
struct Stop {
  const char* control;
  int row, col;
  bool shown;
  const char* title;
};

// From the start (the focus on the big panel) round to it again.
constexpr Stop kMainStops[] = {
    {"Picture1 (the panel), on the display's text", 4, 42, true,
     "ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2), Main panel"},
    {"RETURN TO DOS", 22, 5, false, "RETURN TO DOS, button"},
    {"Picture2 (the frequency display)", 4, 42, true, "Frequency display, 14.25 MHz"},
    {"DOWN 10 Hz", 6, 62, false, "DOWN 10 Hz, button"},
    {"DOWN 100 Hz", 7, 62, false, "DOWN 100 Hz, button"},
    {"DOWN 1 KHz", 8, 62, false, "DOWN 1 KHz, button"},
    {"DOWN 10 KHz", 9, 62, false, "DOWN 10 KHz, button"},
    {"DOWN 100 KHz", 10, 62, false, "DOWN 100 KHz, button"},
    {"DOWN 1 MHz", 11, 62, false, "DOWN 1 MHz, button"},
    {"DOWN 10 MHz", 12, 62, false, "DOWN 10 MHz, button"},
    {"UP 10 Hz", 6, 44, false, "UP 10 Hz, button"},
    {"UP 100 Hz", 7, 43, false, "UP 100 Hz, button"},
    {"UP 1 KHz", 8, 44, false, "UP 1 KHz, button"},
    {"UP 10 KHz", 9, 43, false, "UP 10 KHz, button"},
    {"UP 100 KHz", 10, 43, false, "UP 100 KHz, button"},
    {"UP 1 MHz", 11, 44, false, "UP 1 MHz, button"},
    {"UP 10 MHz", 12, 43, false, "UP 10 MHz, button"},
    {"SWAP  VFO's", 22, 26, false, "SWAP VFO's, button"},
    {"SPLIT ON/OFF", 22, 42, false, "SPLIT ON/OFF, button"},
    {"SWAP MEMORY & VFO", 22, 57, false, "SWAP MEMORY & VFO, button"},
    {"CLAR/R.I.T.", 20, 26, false, "CLAR/R.I.T., button"},
    {"DIAL LOCK ON.OFF", 20, 4, false, "DIAL LOCK ON.OFF, button"},
    {"ENTER FREQUENCY VIA KEYBOARD", 16, 44, false, "ENTER FREQUENCY VIA KEYBOARD, button"},
    {"Picture3 (the empty box above the note pad)", 4, 4, true, "blank"},
    {"Change To QUORVEX S. Meter Window", 14, 41, false,
     "Change To QUORVEX S. Meter Window, button"},
    {"Band Scan Window", 18, 50, false, "Band Scan Window, button"},
    {"Memory Window", 20, 51, false, "Memory Window, button"},
    {"the note pad", 8, 4, true, "Note Pad, edit"},
    {"Picture1 (the panel) again", 4, 42, true, "Main panel"},
};

constexpr Stop kMemoryStops[] = {
    {"Picture1 (the panel), on Make New Memory File", 3, 4, true, "Memory, Memory list"},
    {"Make New Memory File", 3, 4, false, "Make New Memory File, button"},
    {"Return to main window", 3, 28, false, "Return to main window, button"},
    {"Load File To Memories", 3, 55, false, "Load File To Memories, button"},
    {"Memory 1", 6, 5, false, "Memory 1, 0 MHz, button"},
    {"Memory 2", 8, 5, false, "Memory 2, 0 MHz, button"},
    {"Memory 3", 10, 5, false, "Memory 3, 0 MHz, button"},
    {"Memory 4", 12, 5, false, "Memory 4, 0 MHz, button"},
    {"Memory 5", 14, 5, false, "Memory 5, 0 MHz, button"},
    {"Memory 6", 16, 5, false, "Memory 6, 0 MHz, button"},
    {"Memory 7", 18, 5, false, "Memory 7, 0 MHz, button"},
    {"Memory 8", 20, 5, false, "Memory 8, 0 MHz, button"},
    {"Memory 9", 22, 5, false, "Memory 9, 0 MHz, button"},
    {"Memory 10", 6, 29, false, "Memory 10, 0 MHz, button"},
    {"Memory 11", 8, 29, false, "Memory 11, 0 MHz, button"},
    {"Memory 12", 10, 29, false, "Memory 12, 0 MHz, button"},
    {"Memory 13", 12, 29, false, "Memory 13, 0 MHz, button"},
    {"Memory 14", 14, 29, false, "Memory 14, 0 MHz, button"},
    {"Memory 15", 16, 29, false, "Memory 15, 0 MHz, button"},
    {"Memory 16", 18, 29, false, "Memory 16, 0 MHz, button"},
    {"Memory 17", 20, 29, false, "Memory 17, 0 MHz, button"},
    {"Memory 18", 22, 29, false, "Memory 18, 0 MHz, button"},
    {"Memory 19", 6, 55, false, "Memory 19, 0 MHz, button"},
    {"Memory 20", 8, 55, false, "Memory 20, 0 MHz, button"},
    {"Memory 21", 10, 55, false, "Memory 21, 0 MHz, button"},
    {"Memory 22", 12, 55, false, "Memory 22, 0 MHz, button"},
    {"Memory 23", 14, 55, false, "Memory 23, 0 MHz, button"},
    {"Memory 24", 16, 55, false, "Memory 24, 0 MHz, button"},
    {"Memory 25", 18, 55, false, "Memory 25, 0 MHz, button"},
    {"Memory 26", 20, 55, false, "Memory 26, 0 MHz, button"},
    {"Memory 27", 22, 55, false, "Memory 27, 0 MHz, button"},
    {"Picture1 (the panel) again", 3, 4, true, "Memory list"},
};

// A frameless button: a cell of it and, on the same row, a cell of the panel beside it.
struct Beside {
  const char* control;
  int row, col, panelCol;
};

constexpr Beside kMainButtons[] = {
    {"RETURN TO DOS", 22, 3, 2},
    {"SWAP  VFO's", 22, 24, 23},
    {"SPLIT ON/OFF", 22, 41, 40},
    {"SWAP MEMORY & VFO", 22, 57, 56},
    {"DIAL LOCK ON.OFF", 20, 3, 2},
    {"CLAR/R.I.T.", 20, 24, 23},
    {"Memory Window", 20, 41, 40},
    {"Band Scan Window", 18, 41, 40},
    {"ENTER FREQUENCY VIA KEYBOARD", 16, 41, 40},
    {"Change To QUORVEX S. Meter Window", 14, 41, 40},
    {"UP 10 Hz", 6, 41, 40},
    {"UP 100 Hz", 7, 41, 40},
    {"UP 1 KHz", 8, 41, 40},
    {"UP 10 KHz", 9, 41, 40},
    {"UP 100 KHz", 10, 41, 40},
    {"UP 1 MHz", 11, 41, 40},
    {"UP 10 MHz", 12, 41, 40},
    {"DOWN 10 Hz", 6, 60, 59},
    {"DOWN 100 Hz", 7, 60, 59},
    {"DOWN 1 KHz", 8, 60, 59},
    {"DOWN 10 KHz", 9, 60, 59},
    {"DOWN 100 KHz", 10, 60, 59},
    {"DOWN 1 MHz", 11, 60, 59},
    {"DOWN 10 MHz", 12, 60, 59},
};

// The memory buttons: rows 6 to 22 by twos, in columns from 3, 27 and 53.
std::vector<Beside> MemoryButtons() {
  std::vector<Beside> buttons;
  for (int col : {3, 27, 53}) {
    for (int row = 6; row <= 22; row += 2)
      buttons.push_back({"a memory button", row, col, col - 1});
  }
  return buttons;
}

struct Case {
  const char* name;
  const char* term;
  bool noColour;     // NO_COLOR=1
  bool colours;      // the terminal shows colours
  bool colourBytes;  // colour escapes are written
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// What the user sees: every cell with its attributes, and the cursor where
// it shows; and what a screen reader hears, the title.
struct Look {
  std::vector<std::string> rows;
  TmuxSession::Cursor cursor;
  std::string title;

  std::string screenSeen() const {
    return joinRows(rows) + (cursor.visible ? "cursor at " + std::to_string(cursor.row) + "," +
                                                  std::to_string(cursor.col)
                                            : "no cursor");
  }
  std::string seen() const { return screenSeen() + "\ntitle " + title; }
  bool operator==(const Look& o) const {
    return rows == o.rows && cursor == o.cursor && title == o.title;
  }
};

// The SGR escapes among the bytes that set a colour (parameters 30-39,
// 40-49, 90-97, 100-107).
std::vector<std::string> ColourEscapes(const std::string& bytes) {
  std::vector<std::string> found;
  for (std::size_t i = bytes.find("\x1b["); i != std::string::npos;
       i = bytes.find("\x1b[", i + 1)) {
    std::size_t end = i + 2;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                  bytes[end] == ';' || bytes[end] == ':'))
      ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;  // not SGR, or a private mode
    const std::string params = bytes.substr(i + 2, end - i - 2);
    std::size_t at = 0;
    for (;;) {
      const std::size_t next = params.find(';', at);
      const std::string p = params.substr(at, next == std::string::npos ? next : next - at);
      const int n = p.empty() || !std::isdigit(static_cast<unsigned char>(p[0])) ? 0 : std::stoi(p);
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107)) {
        found.push_back(bytes.substr(i, end + 1 - i));
        break;
      }
      if (next == std::string::npos) break;
      at = next + 1;
    }
  }
  return found;
}

class FocusInTerminal : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    std::map<std::string, std::string> env = {{"GAMEPORT", (dir_ / "no-stick").string()},
                                              {"TERM", c.term}};
    if (c.noColour) env["NO_COLOR"] = "1";
    // Every byte the program writes is kept, from the first.
    program_ = std::make_unique<ProgramInTmux>(
        line_, testing_support::ProgramOptions{.env = env, .cwd = dir_.path(), .keepOutput = true});
    ASSERT_TRUE(program_->started());
  }
  TmuxSession& tmux() { return program_->tmux(); }

  Look take() { return {tmux().screenWithEscapes(), tmux().cursor(), tmux().title()}; }

  // The look once it has stopped changing: a frame may come in more than one write.
  Look settled(Look now) {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      Look again = take();
      if (again == now) return now;
      now = again;
    }
  }

  // The look after a key, once it differs from `before`; `before` itself if
  // nothing changes within a few seconds.
  Look lookAfter(const Look& before) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    Look now = take();
    while (now == before && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      now = take();
    }
    return settled(now);
  }

  static std::string Place(int row, int col, bool shown) {
    return "row " + std::to_string(row) + ", column " + std::to_string(col) +
           (shown ? ", shown" : ", hidden");
  }

  static void ExpectCursorOn(const Look& look, const Stop& stop, int press) {
    EXPECT_EQ(Place(look.cursor.row, look.cursor.col, look.cursor.visible),
              Place(stop.row, stop.col, stop.shown))
        << "the cursor after Tab " << press << ", on " << stop.control;
    EXPECT_EQ(look.title, stop.title) << "the title after Tab " << press << ", on " << stop.control;
  }

  // Tab from the first stop round to it again.
  void tabThrough(std::span<const Stop> stops) {
    const Look start = settled(take());
    ExpectCursorOn(start, stops.front(), 0);
    std::vector<Look> seen = {start};
    for (std::size_t press = 1; press < stops.size(); ++press) {
      tmux().sendKeys({"Tab"});
      const Look now = lookAfter(seen.back());
      ExpectCursorOn(now, stops[press], int(press));
      if (press + 1 < stops.size()) {
        for (std::size_t k = 0; k < seen.size(); ++k) {
          EXPECT_TRUE(now.seen() != seen[k].seen())
              << "Tab " << press << " onto " << stops[press].control << " looks as "
              << stops[k].control << " did: the same cells, attributes and cursor";
        }
      } else {
        EXPECT_TRUE(now.screenSeen() == start.screenSeen())
            << "the cycle does not close on " << stops[0].control;
      }
      seen.push_back(now);
    }
  }

  // Compared by what a blank cell shows: its background (the foreground's
  // colour in reverse video) and an underline. Bold does not show on a blank.
  static std::string BlankLook(const CellAttributes& a) {
    const int background = a.reverse ? a.fg : a.bg;
    return "background " + std::to_string(background) + (a.reverse ? " (reverse)" : "") +
           (a.underline ? ", underlined" : "");
  }

  void expectApart(std::span<const Beside> buttons) {
    const auto cells = attributesOf(tmux().screenWithEscapes());
    ASSERT_EQ(cells.size(), 25u);
    for (const Beside& b : buttons) {
      const std::vector<CellAttributes>& row = cells[size_t(b.row)];
      ASSERT_GT(row.size(), size_t(b.col));
      EXPECT_NE(BlankLook(row[size_t(b.col)]), BlankLook(row[size_t(b.panelCol)]))
          << GetParam().name << ": " << b.control << " at row " << b.row << ", column " << b.col
          << " shows as the panel beside it";
    }
  }

  void openMemoryWindow() {
    tmux().sendKeys({"C-c"});  // "Create Memory File"
    ASSERT_TRUE(tmux().waitForText("Memory 27")) << joinRows(tmux().screen());
  }

  TempDir dir_{"e2e-focus"};
  PtyLine line_;
  std::unique_ptr<ProgramInTmux> program_;
};

TEST_P(FocusInTerminal, EveryTabStopOfTheMainWindowShowsAndHasTheCursor) {
  tabThrough(kMainStops);
}

TEST_P(FocusInTerminal, EveryTabStopOfTheMemoryWindowShowsAndHasTheCursor) {
  openMemoryWindow();
  tabThrough(kMemoryStops);
}

TEST_P(FocusInTerminal, EveryFramelessButtonStandsApartFromItsPanel) {
  expectApart(kMainButtons);
  if (!GetParam().colours) {
    // Without colours the focused button is bold among buttons in reverse.
    tmux().sendKeys({"Tab"});
    ASSERT_TRUE(tmux().waitFor([&](const std::vector<std::string>&) {
      return tmux().cursor() == TmuxSession::Cursor{.row = 22, .col = 5, .visible = false};
    }));
    const Look look = settled(take());
    const CellAttributes focused = attributesOf(look.rows)[22][5];
    const CellAttributes other = attributesOf(look.rows)[22][26];  // "SWAP  VFO's"
    EXPECT_TRUE(focused.bold && !focused.reverse) << describe(focused);
    EXPECT_TRUE(other.reverse && !other.bold) << describe(other);
  }
  openMemoryWindow();
  expectApart(MemoryButtons());
}

// The text screens leave the cursor where their next character would go:
// shown after a question, hidden after the last row printed.
TEST_P(FocusInTerminal, TheTextScreensLeaveTheCursorAfterWhatTheyPrinted) {
  auto cursorComesTo = [this](int row, int col, bool shown) {
    const TmuxSession::Cursor want{.row = row, .col = col, .visible = shown};
    return tmux().waitFor([&](const std::vector<std::string>&) { return tmux().cursor() == want; },
                          std::chrono::seconds(5));
  };
  tmux().click(14, 50);  // "Change To QUORVEX S. Meter Window"
  ASSERT_TRUE(tmux().waitForText("Press any key for main window!"));
  EXPECT_TRUE(cursorComesTo(19, 0, false)) << "the meter: the row under its prompt";
  tmux().sendKeys({"x"});
  ASSERT_TRUE(showsFrequency(tmux(), "14.25"));
  tmux().click(18, 50);  // "Band Scan Window"
  ASSERT_TRUE(tmux().waitForText("LOWER Frequency"));
  EXPECT_TRUE(cursorComesTo(0, 60, true)) << "the band scan: after its first question";
  tmux().sendText("14");
  EXPECT_TRUE(cursorComesTo(0, 62, true)) << "after the reply typed";
  tmux().sendKeys({"Enter"});
  tmux().sendText("14.1");
  tmux().sendKeys({"Enter"});
  tmux().sendText(".01");
  tmux().sendKeys({"Enter"});
  ASSERT_TRUE(tmux().waitForText("Scanning Frequency>>>>>"));
  EXPECT_TRUE(cursorComesTo(12, 0, false)) << "the sweep: the row under its last";
  tmux().sendKeys({"Space"});
  tmux().sendText("s");
  ASSERT_TRUE(showsFrequency(tmux(), "14.25"));
  EXPECT_TRUE(cursorComesTo(18, 50, false)) << "back on Band Scan Window's B";
}

TEST_P(FocusInTerminal, ColourEscapesReachTheTerminalOnlyWhereColoursShow) {
  // Through the main window, the memory window, an input box and the signal meter.
  tmux().sendKeys({"Tab", "Tab", "Tab"});
  openMemoryWindow();
  tmux().sendKeys({"Tab", "Tab", "Enter"});  // "Return to main window"
  ASSERT_TRUE(showsFrequency(tmux(), "14.25"));
  tmux().sendKeys({"C-d"});
  ASSERT_TRUE(tmux().waitForText("Cancel")) << joinRows(tmux().screen());
  tmux().sendText("7.05");
  tmux().sendKeys({"Enter"});
  ASSERT_TRUE(showsFrequency(tmux(), "7.05")) << joinRows(tmux().screen());
  tmux().click(14, 50);  // "Change To QUORVEX S. Meter Window"
  ASSERT_TRUE(tmux().waitForText("FT757 SIGNAL METER")) << joinRows(tmux().screen());
  tmux().sendKeys({"x"});
  ASSERT_TRUE(showsFrequency(tmux(), "7.05"));
  ASSERT_EQ(program_->quit(), 0);

  const std::string bytes = program_->output();
  ASSERT_NE(bytes.find("FT757 SIGNAL METER"), std::string::npos) << "nothing recorded";
  const std::vector<std::string> escapes = ColourEscapes(bytes);
  if (GetParam().colourBytes) {
    EXPECT_FALSE(escapes.empty());
  } else {
    EXPECT_TRUE(escapes.empty()) << escapes.size() << " colour escapes, the first "
                                 << escapes.front().substr(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, FocusInTerminal,
                         testing::Values(Case{"xterm_256color", "xterm-256color", false, true,
                                              true},
                                         Case{"vt220", "vt220", false, false, false},
                                         Case{"NO_COLOR", "xterm-256color", true, false, false}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
