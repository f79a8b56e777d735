// The editing model of a text box and of the input box's entry field: lines of
// text, a caret, an optional whole-text selection, and the scroll offsets of a
// view onto it. It knows nothing of the screen.
#pragma once

#include <string>
#include <vector>

namespace forms {

class TextEditor {
 public:
  explicit TextEditor(const std::string& text = "", bool multiLine = true);

  // Applies one PC key code. Returns false when the key is not an editing key
  // (Tab, Esc, Enter on a single line, function keys), so the caller may use it.
  bool key(const std::string& code);

  void selectAll();
  bool selected() const { return selected_; }
  // Puts the caret at a view cell (row and column inside the view).
  void placeCaret(int viewRow, int viewCol);

  // Scrolls the view of this size so that the caret lies inside it.
  void scrollTo(int viewRows, int viewCols);

  const std::vector<std::u32string>& lines() const { return lines_; }
  int caretRow() const { return row_; }
  int caretCol() const { return col_; }
  int topRow() const { return top_; }
  int leftCol() const { return left_; }
  // The whole text, lines joined by CR LF as a multi-line text box gives it.
  const std::string& text() const;

 private:
  void insert(char32_t ch);
  void newLine();
  void backspace();
  void erase();
  bool move(unsigned char scan);
  void dropSelection();
  void changed() { textStale_ = true; }

  std::vector<std::u32string> lines_;
  bool multiLine_;
  int row_ = 0, col_ = 0;
  int top_ = 0, left_ = 0;
  bool selected_ = false;
  mutable std::string text_;
  mutable bool textStale_ = true;
};

}  // namespace forms
