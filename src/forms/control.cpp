// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/control.h"

#include <algorithm>

#include "forms/utf8.h"

namespace forms {

// Holds what a control shows while the program runs: an editor for a text box, and a grid of
// interior cells with a print position for drawing. The grid is stored row after row, sized by
// clearContent from the layout's interior, and contentAt, blank and print all index it by that
// same width.
Control::Control(const ControlLayout& layout)
    : layout_(layout), caption_(decodeUtf8(layout.caption)), visible_(layout.visible) {
  if (layout_.kind == ControlKind::TextBox) {
    // Several lines wrap their words at the interior's right edge; one line
    // starts wholly selected, so that typing replaces it.
    editor_ = TextEditor(layout_.caption, layout_.multiLine, innerCols());
    if (!layout_.multiLine) editor_.selectAll();
    editor_.scrollTo(innerRows(), innerCols());
  }
  clearContent();
}

int Control::innerRows() const {
  // The border takes a cell on each side. The floor of 0 matters for a bordered control one row
  // high: -1 would turn into a huge size in clearContent.
  return std::max(0, layout_.height - (bordered() ? 2 : 0));
}

int Control::innerCols() const {
  return std::max(0, layout_.width - (bordered() ? 2 : 0));
}

const platform::Cell& Control::contentAt(int row, int col) const {
  return content_[size_t(row * innerCols() + col)];
}

// The print position stays where it was.
void Control::clearContent() {
  content_.assign(size_t(innerRows() * innerCols()),
                  platform::Cell{U' ', layout_.fore, layout_.back, false});
}

// The area must lie within the interior, as nothing is cut here; uncover intersects it beforehand.
void Control::blank(const Rect& area) {
  const platform::Cell blank{U' ', layout_.fore, layout_.back, false};
  for (int row = area.top; row < area.top + area.height; ++row)
    for (int col = area.left; col < area.left + area.width; ++col)
      content_[size_t(row * innerCols() + col)] = blank;
}

void Control::setPrintPosition(int currentX, int currentY) {
  currentX_ = currentX;
  currentY_ = currentY;
}

void Control::print(const std::u32string& text) {
  const int rows = innerRows(), cols = innerCols();
  for (char32_t ch : text) {
    // The column needs its own test: with 10 columns, column 10 of row 0 would be index 10, the
    // first cell of row 1.
    if (currentY_ >= 0 && currentY_ < rows && currentX_ >= 0 && currentX_ < cols) {
      content_[size_t(currentY_ * cols + currentX_)] = {ch, layout_.fore, layout_.back, false};
    }
    ++currentX_;
  }
}

void Control::endLine() {
  currentX_ = 0;
  ++currentY_;
}

}  // namespace forms
