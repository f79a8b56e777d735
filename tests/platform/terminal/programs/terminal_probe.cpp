// SPDX-License-Identifier: GPL-3.0-or-later
// A small program for the terminal tests: draws colour, box-drawing and blink
// samples through the real back end and echoes every input event it receives.
//
// SIGHUP, SIGTERM and SIGINT end its wait; it then restores and dies of the
// signal, as the program does. Keys with a job: q restores and ends with 0,
// x ends with exit(255) without
// restoring (the exit backstop must do it), a aborts, r presents the same
// frame again many times before echoing (which must send nothing), c shows
// the cursor at row 4, column 5 (0-based) or hides it again, b rings the bell, t sounds a short
// tone, i adds to its echo the descriptor input is polled on and whether more is buffered.
// It names itself "PROBE TITLE" in the window title.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "platform/failures/failure.h"
#include "platform/screen/console.h"
#include "platform/screen/keyboard_code.h"
#include "platform/signals/end_signals.h"
#include "platform/terminal/ncurses_terminal.h"

namespace {

using platform::Cell;

void text(platform::CellBuffer& cells, int row, int col, const std::u32string& s,
          platform::Colour fg = platform::kLightGrey, platform::Colour bg = platform::kBlack) {
  for (char32_t ch : s) cells.put(row, col++, Cell{ch, fg, bg, false});
}

std::u32string wide(const std::string& s) {
  return std::u32string(s.begin(), s.end());
}

std::string describe(const platform::InputEvent& ev) {
  char buf[64];
  if (auto* k = std::get_if<platform::KeyEvent>(&ev)) {
    // As the PC keyboard buffer holds it, the code the text screen's loops see.
    std::string out = "KEY";
    for (unsigned char c : platform::keyboardCode(*k)) {
      std::snprintf(buf, sizeof buf, " %02X", c);
      out += buf;
    }
    return out;
  }
  if (auto* m = std::get_if<platform::MouseEvent>(&ev)) {
    std::snprintf(buf, sizeof buf, "MOUSE %s %d R%d C%d",
                  m->action == platform::MouseEvent::Action::Press ? "PRESS" : "RELEASE", m->button,
                  m->row, m->col);
    return buf;
  }
  auto& r = std::get<platform::ResizeEvent>(ev);
  std::snprintf(buf, sizeof buf, "RESIZE %dx%d", r.cols, r.rows);
  return buf;
}

// Row 1: foregrounds 0-15 on black; row 2: backgrounds 0-15 under white;
// row 3: box drawing; row 4: a blinking cell.
void drawSamples(platform::CellBuffer& cells) {
  text(cells, 0, 0, wide("PROBE READY PID " + std::to_string(getpid())));
  for (int c = 0; c < 16; ++c) {
    cells.put(1, c, Cell{char32_t(U'A' + c), platform::Colour(c), platform::kBlack, false});
    cells.put(2, c, Cell{char32_t(U'a' + c), platform::kBrightWhite, platform::Colour(c), false});
  }
  text(cells, 3, 0, U"┌─┬─┐│├┼┤└┴┘═║╔╗╚╝");
  cells.put(4, 0, Cell{U'B', platform::kYellow, platform::kBlue, true});
}

}  // namespace

int main() {
  platform::NcursesTerminal terminal;
  platform::Console console(terminal);
  auto& cells = console.cells();
  drawSamples(cells);
  console.setTitle(U"PROBE TITLE");

  // The latest events, newest last, numbered so that repeats can be told apart.
  constexpr int kFirstLogRow = 6;
  constexpr std::size_t kLogRows = 18;
  std::deque<std::string> log;
  int count = 0;
  for (;;) {
    std::optional<platform::InputEvent> ev;
    try {
      ev = console.waitEvent(-1);
    } catch (const platform::SignalEnd& end) {
      terminal.restore();
      platform::end_signals::dieOf(end.signal);
    }
    if (!ev) continue;
    if (auto* k = std::get_if<platform::KeyEvent>(&*ev)) {
      const char typed = k->typed() && k->text.size() == 1 ? k->text[0] : '\0';
      if (typed == 'q') {
        terminal.restore();
        return 0;
      }
      if (typed == 'x') std::exit(255);
      if (typed == 'a') std::abort();
      if (typed == 'c') {
        platform::Cursor cursor = console.cursor();
        console.setCursor(platform::Cursor{!cursor.visible, 4, 5});
      }
      if (typed == 'b') terminal.bell();
      if (typed == 't') terminal.tone(880, 30);
      if (typed == 'r')
        for (int i = 0; i < 20; ++i) console.flush();
    }
    std::string line = std::to_string(++count) + " " + describe(*ev);
    if (auto* k = std::get_if<platform::KeyEvent>(&*ev);
        k && *k == platform::KeyEvent::character("i"))
      line += " FD " + std::to_string(terminal.inputFd()) + " PENDING " +
              (terminal.inputPending() ? "1" : "0");
    log.push_back(line);
    if (log.size() > kLogRows) log.pop_front();
    for (std::size_t i = 0; i < log.size(); ++i) {
      std::string line = log[i];
      line.resize(platform::kScreenColumns, ' ');
      text(cells, kFirstLogRow + int(i), 0, wide(line));
    }
  }
}
