// SPDX-License-Identifier: GPL-3.0-or-later
// The editing model of a text box and of the input box's entry field: lines of
// text, a caret, an optional whole-text selection, and a view onto it. A text
// box's view wraps its lines between words at the view's width and scrolls up
// and down; the entry field's view is one line that scrolls sideways. It knows
// nothing of the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/keys.h"

namespace forms {

class TextEditor {
 public:
  // With a wrap width (above 0) the lines break into rows of that many columns.
  explicit TextEditor(const std::string& text = "", bool multiLine = true, int wrapWidth = 0);

  // Applies one key. Returns false when the key is not an editing key (Tab,
  // Esc, Enter on a single line, function keys), so the caller may use it.
  // Up and Down move by row, Home and End to the row's ends.
  bool key(const platform::KeyEvent& key);

  void selectAll();
  bool selected() const { return selected_; }
  // Puts the caret at a view cell (row and column inside the view).
  void placeCaret(int viewRow, int viewCol);

  // Scrolls the view of this size so that the caret lies inside it; a wrapped
  // view only scrolls up and down.
  void scrollTo(int viewRows, int viewCols);

  // A row of the view: the characters [start, end) of one line. A wrapped row
  // keeps the blanks after its last word, even those past the right edge.
  struct Row {
    int line, start, end;
  };
  // Every line's rows, in order: one row a line unless the view wraps.
  const std::vector<Row>& rows() const;

  const std::vector<std::u32string>& lines() const { return lines_; }
  // The caret in the text: its line and the characters before it in that line.
  int caretLine() const { return line_; }
  int caretIndex() const { return index_; }
  // The caret in the rows: a caret past the right edge of a wrapped row shows
  // in its last column.
  int caretRow() const;
  int caretCol() const;
  int topRow() const { return top_; }
  int leftCol() const { return left_; }
  // The whole text, lines joined by CR LF as a multi-line text box gives it;
  // the breaks of a wrapped view are no part of it.
  const std::string& text() const;

 private:
  void insert(char32_t ch);
  void newLine();
  void backspace();
  void erase();
  bool move(platform::Key key);
  void toRow(int row, int col);
  int lastIndex(int row) const;  // the farthest the caret goes on a row
  void dropSelection();
  void changed() { textStale_ = rowsStale_ = true; }

  std::vector<std::u32string> lines_;
  bool multiLine_;
  int wrapWidth_;
  int line_ = 0, index_ = 0;
  int top_ = 0, left_ = 0;
  bool selected_ = false;
  mutable std::string text_;
  mutable bool textStale_ = true;
  mutable std::vector<Row> rows_;
  mutable bool rowsStale_ = true;
};

}  // namespace forms
