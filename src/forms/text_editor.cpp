// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/text_editor.h"

#include <algorithm>

#include "forms/utf8.h"

namespace forms {

using platform::Key;

namespace {

// Where the rows of a line start when it wraps at `width`: a word that does
// not fit on the rest of a row moves to the next, the blanks after a word stay
// on its row, and a word longer than a row is cut at the width.
std::vector<int> rowStarts(const std::u32string& line, int width) {
  std::vector<int> starts{0};
  const int n = int(line.size());
  int start = 0;
  while (n - start > width) {
    int edge = start + width;
    int next;
    if (line[size_t(edge)] == U' ') {
      next = edge;
      while (next < n && line[size_t(next)] == U' ') ++next;
      if (next == n) break;  // only blanks follow: they end this row
    } else {
      int blank = edge - 1;
      while (blank >= start && line[size_t(blank)] != U' ') --blank;
      next = blank >= start ? blank + 1 : edge;
    }
    starts.push_back(next);
    start = next;
  }
  return starts;
}

}  // namespace

TextEditor::TextEditor(const std::string& text, bool multiLine, int wrapWidth)
    : multiLine_(multiLine), wrapWidth_(multiLine ? std::max(0, wrapWidth) : 0) {
  std::u32string all = decodeUtf8(text);
  lines_.emplace_back();
  for (size_t i = 0; i < all.size(); ++i) {
    if (multiLine_ && all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') {
      lines_.emplace_back();
      ++i;
    } else {
      lines_.back() += all[i];
    }
  }
}

const std::string& TextEditor::text() const {
  if (textStale_) {
    std::u32string all;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) all += U"\r\n";
      all += lines_[i];
    }
    text_ = encodeUtf8(all);
    textStale_ = false;
  }
  return text_;
}

const std::vector<TextEditor::Row>& TextEditor::rows() const {
  if (rowsStale_) {
    rows_.clear();
    for (int l = 0; l < int(lines_.size()); ++l) {
      const std::u32string& line = lines_[size_t(l)];
      std::vector<int> starts = wrapWidth_ > 0 ? rowStarts(line, wrapWidth_) : std::vector<int>{0};
      for (size_t k = 0; k < starts.size(); ++k) {
        int end = k + 1 < starts.size() ? starts[k + 1] : int(line.size());
        rows_.push_back({l, starts[k], end});
      }
    }
    rowsStale_ = false;
  }
  return rows_;
}

int TextEditor::caretRow() const {
  const std::vector<Row>& all = rows();
  // Where one row ends and the next begins, the caret stands at the next one's start.
  int found = 0;
  for (int r = 0; r < int(all.size()); ++r) {
    if (all[size_t(r)].line > line_) break;
    if (all[size_t(r)].line == line_ && all[size_t(r)].start <= index_) found = r;
  }
  return found;
}

int TextEditor::caretCol() const {
  int col = index_ - rows()[size_t(caretRow())].start;
  return wrapWidth_ > 0 ? std::min(col, wrapWidth_ - 1) : col;
}

int TextEditor::lastIndex(int row) const {
  const std::vector<Row>& all = rows();
  const Row& r = all[size_t(row)];
  bool lastOfLine = row + 1 == int(all.size()) || all[size_t(row + 1)].line != r.line;
  // Before the character that opens the next row, which is where the next row's caret stands.
  return lastOfLine ? r.end : r.end - 1;
}

void TextEditor::toRow(int row, int col) {
  const Row& r = rows()[size_t(row)];
  line_ = r.line;
  index_ = std::clamp(r.start + col, r.start, lastIndex(row));
}

void TextEditor::selectAll() {
  selected_ = true;
  line_ = int(lines_.size()) - 1;
  index_ = int(lines_.back().size());
}

void TextEditor::dropSelection() {
  if (!selected_) return;
  selected_ = false;
  lines_.assign(1, std::u32string());
  line_ = index_ = 0;
  changed();
}

void TextEditor::placeCaret(int viewRow, int viewCol) {
  selected_ = false;
  toRow(std::clamp(top_ + viewRow, 0, int(rows().size()) - 1), left_ + viewCol);
}

void TextEditor::scrollTo(int viewRows, int viewCols) {
  int row = caretRow();
  if (row < top_) top_ = row;
  if (viewRows > 0 && row >= top_ + viewRows) top_ = row - viewRows + 1;
  if (wrapWidth_ > 0) return;  // every row fits across
  int col = caretCol();
  if (col < left_) left_ = col;
  // The caret may stand one past the last character, so it needs a cell of its own.
  if (viewCols > 0 && col >= left_ + viewCols) left_ = col - viewCols + 1;
}

void TextEditor::insert(char32_t ch) {
  dropSelection();
  lines_[size_t(line_)].insert(size_t(index_), 1, ch);
  ++index_;
  changed();
}

void TextEditor::newLine() {
  dropSelection();
  std::u32string& line = lines_[size_t(line_)];
  std::u32string rest = line.substr(size_t(index_));
  line.erase(size_t(index_));
  lines_.insert(lines_.begin() + line_ + 1, rest);
  ++line_;
  index_ = 0;
  changed();
}

void TextEditor::backspace() {
  if (selected_) return dropSelection();
  if (index_ > 0) {
    lines_[size_t(line_)].erase(size_t(index_ - 1), 1);
    --index_;
  } else if (line_ > 0) {
    index_ = int(lines_[size_t(line_ - 1)].size());
    lines_[size_t(line_ - 1)] += lines_[size_t(line_)];
    lines_.erase(lines_.begin() + line_);
    --line_;
  }
  changed();
}

void TextEditor::erase() {
  if (selected_) return dropSelection();
  std::u32string& line = lines_[size_t(line_)];
  if (index_ < int(line.size())) {
    line.erase(size_t(index_), 1);
  } else if (line_ + 1 < int(lines_.size())) {
    line += lines_[size_t(line_ + 1)];
    lines_.erase(lines_.begin() + line_ + 1);
  }
  changed();
}

bool TextEditor::move(Key key) {
  int lastLine = int(lines_.size()) - 1;
  int lineLength = int(lines_[size_t(line_)].size());
  int row = caretRow();
  switch (key) {
    case Key::Left:
      if (index_ > 0) {
        --index_;
      } else if (line_ > 0) {
        --line_;
        index_ = int(lines_[size_t(line_)].size());
      }
      break;
    case Key::Right:
      if (index_ < lineLength) {
        ++index_;
      } else if (line_ < lastLine) {
        ++line_;
        index_ = 0;
      }
      break;
    case Key::Up:
      if (row > 0) toRow(row - 1, caretCol());
      break;
    case Key::Down:
      if (row + 1 < int(rows().size())) toRow(row + 1, caretCol());
      break;
    case Key::Home:
      toRow(row, 0);
      break;
    case Key::End:
      index_ = lastIndex(row);
      break;
    default:
      return false;
  }
  selected_ = false;
  return true;
}

bool TextEditor::key(const platform::KeyEvent& key) {
  if (key.is(Key::Delete)) {
    erase();
    return true;
  }
  if (key.is(Key::Backspace)) {
    backspace();
    return true;
  }
  if (key.is(Key::Enter)) {
    if (!multiLine_) return false;
    newLine();
    return true;
  }
  // Tab, Esc, function keys and Ctrl and Alt keys belong to others.
  if (!key.typed()) return key.modifiers == 0 && move(key.key);
  for (char32_t ch : decodeUtf8(key.text)) insert(ch);
  return true;
}

}  // namespace forms
