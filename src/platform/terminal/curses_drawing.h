// SPDX-License-Identifier: GPL-3.0-or-later
// The program's cells on the terminal through curses. Only what changed
// since the last frame is sent; while the terminal is smaller than the
// screen, a notice asking for more room stands in for it.
#pragma once

#include "platform/terminal/cells.h"
#include "platform/terminal/curses_session.h"

namespace platform {

class CursesDrawing {
 public:
  explicit CursesDrawing(const CursesSession& session) : session_(session) {}

  bool tooSmall() const;
  void present(const CellBuffer& cells, const Cursor& cursor);
  // Draws the last frame again in full: what the terminal shows is not known
  // any more (after a resize).
  void redrawAll();

 private:
  void draw();
  void drawCell(int row, int col, const Cell& cell);
  void showNotice();

  const CursesSession& session_;
  CellBuffer latest_;  // the last buffer presented by the program
  Cursor latestCursor_;
  CellBuffer shown_;  // what the terminal shows, valid when shownValid_
  Cursor shownCursor_;
  bool shownValid_ = false;
  bool noticeShown_ = false;
};

}  // namespace platform
