// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/curses_drawing.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/terminal/glyph_map.h"
#include "platform/terminal/too_small_notice.h"

namespace platform {

// Keeps the last frame presented and a copy of what was last drawn, and gives curses only the
// cells where the two differ. Both present and redrawAll end in draw, which paints the cells or,
// on a terminal under 80 x 25, the notice. While shownValid_ is false the copy counts for nothing
// and every cell is drawn.
bool CursesDrawing::tooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void CursesDrawing::present(const CellBuffer& cells, const Cursor& cursor) {
  latest_ = cells;
  latestCursor_ = cursor;
  draw();
}

void CursesDrawing::drawCell(int row, int col, const Cell& cell) {
  Glyph g = glyphFor(cell.ch, session_.charset);
  ColourMap::Style s = session_.colours.style(cell);
  attr_t attrs = (s.bold ? A_BOLD : 0) | (s.blink ? A_BLINK : 0) | (s.reverse ? A_REVERSE : 0) |
                 (s.underline ? A_UNDERLINE : 0);
  wchar_t text[CCHARW_MAX] = {L'?', 0};
  if (g.kind == Glyph::Kind::Line) {
    attr_t lineAttrs = 0;
    short linePair = 0;
    // A line glyph brings its character and attributes from curses' table; its pair is dropped for
    // the cell's own.
    getcchar(NCURSES_WACS(g.acs), text, &lineAttrs, &linePair, nullptr);
    attrs |= lineAttrs;
  } else if (wcwidth(wchar_t(g.ch)) == 1) {
    text[0] = wchar_t(g.ch);  // a character of two cells or none would shift the row
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, s.pair, nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void CursesDrawing::draw() {
  if (tooSmall()) {
    // The notice is drawn once; until redrawAll clears noticeShown_, frames presented on a small
    // terminal are only stored.
    if (!noticeShown_) showNotice();
    return;
  }
  bool changed = !shownValid_ || latestCursor_ != shownCursor_;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = latest_.at(r, c);
      if (shownValid_ && shown_.at(r, c) == cell) continue;
      drawCell(r, c, cell);
      changed = true;
    }
  }
  if (!changed) return;  // the same frame again sends nothing
  shown_ = latest_;
  shownValid_ = true;
  shownCursor_ = latestCursor_;
  // Hidden or not, the cursor goes where the program put it: a screen reader
  // follows it to the focus.
  leaveok(stdscr, FALSE);
  // A cursor outside the screen is held at its edge: row 30 becomes 24, column -1 becomes 0.
  wmove(stdscr, std::clamp(latestCursor_.row, 0, kScreenRows - 1),
        std::clamp(latestCursor_.col, 0, kScreenColumns - 1));
  curs_set(latestCursor_.visible ? 1 : 0);
  wrefresh(stdscr);
}

void CursesDrawing::showNotice() {
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, session_.colours.style(Cell{}).pair, nullptr);
  const std::vector<std::string> notice = tooSmallNotice(COLS, LINES);
  for (int row = 0; row < int(notice.size()); ++row)
    mvwaddnstr(stdscr, row, 0, notice[size_t(row)].c_str(), COLS);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  leaveok(stdscr, TRUE);
  curs_set(0);
  wrefresh(stdscr);
  noticeShown_ = true;
  // The notice has overwritten the cells, so the next frame that fits must be drawn whole.
  shownValid_ = false;
}

void CursesDrawing::redrawAll() {
  noticeShown_ = false;
  shownValid_ = false;
  werase(stdscr);
  clearok(curscr, TRUE);  // what the terminal shows is not known any more
  draw();
}

}  // namespace platform
