#include "forms/text_editor.h"

#include <algorithm>

#include "forms/utf8.h"
#include "platform/keys.h"

namespace forms {

namespace keys = platform::keys;

TextEditor::TextEditor(const std::string& text, bool multiLine) : multiLine_(multiLine) {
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

void TextEditor::selectAll() {
  selected_ = true;
  row_ = int(lines_.size()) - 1;
  col_ = int(lines_.back().size());
}

void TextEditor::dropSelection() {
  if (!selected_) return;
  selected_ = false;
  lines_.assign(1, std::u32string());
  row_ = col_ = 0;
  changed();
}

void TextEditor::placeCaret(int viewRow, int viewCol) {
  selected_ = false;
  row_ = std::clamp(top_ + viewRow, 0, int(lines_.size()) - 1);
  col_ = std::clamp(left_ + viewCol, 0, int(lines_[size_t(row_)].size()));
}

void TextEditor::scrollTo(int viewRows, int viewCols) {
  if (row_ < top_) top_ = row_;
  if (viewRows > 0 && row_ >= top_ + viewRows) top_ = row_ - viewRows + 1;
  if (col_ < left_) left_ = col_;
  // The caret may stand one past the last character, so it needs a cell of its own.
  if (viewCols > 0 && col_ >= left_ + viewCols) left_ = col_ - viewCols + 1;
}

void TextEditor::insert(char32_t ch) {
  dropSelection();
  lines_[size_t(row_)].insert(size_t(col_), 1, ch);
  ++col_;
  changed();
}

void TextEditor::newLine() {
  dropSelection();
  std::u32string& line = lines_[size_t(row_)];
  std::u32string rest = line.substr(size_t(col_));
  line.erase(size_t(col_));
  lines_.insert(lines_.begin() + row_ + 1, rest);
  ++row_;
  col_ = 0;
  changed();
}

void TextEditor::backspace() {
  if (selected_) return dropSelection();
  if (col_ > 0) {
    lines_[size_t(row_)].erase(size_t(col_ - 1), 1);
    --col_;
  } else if (row_ > 0) {
    col_ = int(lines_[size_t(row_ - 1)].size());
    lines_[size_t(row_ - 1)] += lines_[size_t(row_)];
    lines_.erase(lines_.begin() + row_);
    --row_;
  }
  changed();
}

void TextEditor::erase() {
  if (selected_) return dropSelection();
  std::u32string& line = lines_[size_t(row_)];
  if (col_ < int(line.size())) {
    line.erase(size_t(col_), 1);
  } else if (row_ + 1 < int(lines_.size())) {
    line += lines_[size_t(row_ + 1)];
    lines_.erase(lines_.begin() + row_ + 1);
  }
  changed();
}

bool TextEditor::move(unsigned char scan) {
  int lastRow = int(lines_.size()) - 1;
  auto lineLength = [&](int r) { return int(lines_[size_t(r)].size()); };
  switch (scan) {
    case keys::kScanLeft:
      if (col_ > 0) {
        --col_;
      } else if (row_ > 0) {
        --row_;
        col_ = lineLength(row_);
      }
      break;
    case keys::kScanRight:
      if (col_ < lineLength(row_)) {
        ++col_;
      } else if (row_ < lastRow) {
        ++row_;
        col_ = 0;
      }
      break;
    case keys::kScanUp:
      if (row_ > 0) --row_;
      break;
    case keys::kScanDown:
      if (row_ < lastRow) ++row_;
      break;
    case keys::kScanHome:
      col_ = 0;
      break;
    case keys::kScanEnd:
      col_ = lineLength(row_);
      break;
    default:
      return false;
  }
  col_ = std::min(col_, lineLength(row_));
  selected_ = false;
  return true;
}

bool TextEditor::key(const std::string& code) {
  if (code.size() == 2 && code[0] == '\0') {
    auto scan = static_cast<unsigned char>(code[1]);
    if (scan == keys::kScanDelete) {
      erase();
      return true;
    }
    return move(scan);
  }
  if (code.empty()) return false;
  auto first = static_cast<unsigned char>(code[0]);
  if (code.size() == 1 && (first == keys::kBackspace || first == 0x7f)) {
    backspace();
    return true;
  }
  if (code.size() == 1 && first == keys::kEnter) {
    if (!multiLine_) return false;
    newLine();
    return true;
  }
  if (first < 0x20) return false;  // Tab, Esc and Ctrl keys belong to others
  for (char32_t ch : decodeUtf8(code)) insert(ch);
  return true;
}

}  // namespace forms
