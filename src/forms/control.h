// SPDX-License-Identifier: GPL-3.0-or-later
// One control of a form while the program runs: its layout, whether it is
// shown, and what it holds. A picture box holds the cells of its interior as
// last drawn and its print position, a text box its text.
#pragma once

#include <string>
#include <vector>

#include "forms/geometry.h"
#include "forms/layout.h"
#include "forms/text_editor.h"
#include "platform/terminal/cells.h"

namespace forms {

class Control {
 public:
  explicit Control(const ControlLayout& layout);

  const ControlLayout& layout() const { return layout_; }
  const std::string& name() const { return layout_.name; }
  ControlKind kind() const { return layout_.kind; }
  // The layout's caption, decoded once for drawing.
  const std::u32string& caption() const { return caption_; }

  // Its container's index in the form, -1 for the form itself.
  int parent() const { return parent_; }
  void setParent(int parent) { parent_ = parent; }
  // Its own flag: it shows when its containers' flags are set too.
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

  bool isPicture() const { return layout_.kind == ControlKind::PictureBox; }
  bool focusable() const {
    return layout_.kind != ControlKind::Frame && layout_.kind != ControlKind::Label;
  }
  // A picture box and a text box have a single border round their interior.
  bool bordered() const {
    return layout_.kind == ControlKind::PictureBox || layout_.kind == ControlKind::TextBox;
  }
  int innerRows() const;
  int innerCols() const;

  // A picture box's interior, row after row.
  const std::vector<platform::Cell>& content() const { return content_; }
  const platform::Cell& contentAt(int row, int col) const;
  // Blank in the box's colours: all of the interior, or the cells of `area`
  // (rows and columns of the interior).
  void clearContent();
  void blank(const Rect& area);
  int currentX() const { return currentX_; }
  int currentY() const { return currentY_; }
  void setPrintPosition(int currentX, int currentY);
  // Writes the characters at the print position in the box's colours. No
  // wrap: what falls outside the interior is lost, while the position moves on.
  void print(const std::u32string& text);
  // To the start of the next row.
  void endLine();

  // A text box's text and caret.
  TextEditor& editor() { return editor_; }
  const TextEditor& editor() const { return editor_; }

 private:
  ControlLayout layout_;
  std::u32string caption_;
  int parent_ = -1;
  bool visible_;
  int currentX_ = 0, currentY_ = 0;
  std::vector<platform::Cell> content_;
  TextEditor editor_;
};

}  // namespace forms
