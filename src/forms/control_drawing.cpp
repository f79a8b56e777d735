// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/control_drawing.h"

#include "forms/form_geometry.h"

namespace forms {

void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, int fg, int bg,
                bool focused) {
  if (focused) std::swap(fg, bg);
  canvas.fill(r, fg, bg);
  Rect text = r;
  if (r.height >= 3) {
    canvas.box(r, fg, bg);
    text = inner(r);
  }
  canvas.text(text.top + (text.height - 1) / 2, text.left, centred(caption, text.width), fg, bg);
}

namespace {

void drawPicture(Canvas& canvas, const FormState& form, int index) {
  const ControlState& c = form.controls[size_t(index)];
  canvas.box(outerRect(form, index), c.layout.fore, c.layout.back);
  Rect in = interiorRect(form, index);
  for (int row = 0; row < c.innerRows(); ++row) {
    for (int col = 0; col < c.innerCols(); ++col) {
      const platform::Cell& cell = c.content[size_t(row * c.innerCols() + col)];
      canvas.put(in.top + row, in.left + col, cell.ch, cell.fg, cell.bg);
    }
  }
}

void drawTextBox(Canvas& canvas, const FormState& form, int index) {
  const ControlState& c = form.controls[size_t(index)];
  int fg = c.layout.fore, bg = c.layout.back;
  canvas.box(outerRect(form, index), fg, bg);
  Rect in = interiorRect(form, index);
  canvas.fill(in, fg, bg);
  const TextEditor& e = c.editor;
  const auto& rows = e.rows();
  for (int row = 0; row < in.height; ++row) {
    size_t at = size_t(e.topRow() + row);
    if (at >= rows.size()) break;
    const TextEditor::Row& r = rows[at];
    int from = r.start + e.leftCol();
    if (from >= r.end) continue;
    const std::u32string& line = e.lines()[size_t(r.line)];
    int length = std::min(r.end - from, in.width);
    canvas.text(in.top + row, in.left, line.substr(size_t(from), size_t(length)), fg, bg);
  }
}

void drawFrame(Canvas& canvas, const FormState& form, int index) {
  const ControlState& c = form.controls[size_t(index)];
  Rect r = outerRect(form, index);
  int fg = c.layout.fore, bg = c.layout.back;
  canvas.fill(r, fg, bg);
  canvas.box(r, fg, bg);
  // The caption sits on the top line between the corners, cut where the frame ends.
  canvas.text(r.top, r.left + 1, c.caption.substr(0, size_t(std::max(0, r.width - 2))), fg, bg);
}

}  // namespace

void drawControl(Canvas& canvas, const FormState& form, int index, bool focused) {
  const ControlState& c = form.controls[size_t(index)];
  switch (c.layout.kind) {
    case ControlKind::CommandButton:
      drawButton(canvas, outerRect(form, index), c.caption, c.layout.fore, c.layout.back, focused);
      break;
    case ControlKind::PictureBox:
      drawPicture(canvas, form, index);
      break;
    case ControlKind::TextBox:
      drawTextBox(canvas, form, index);
      break;
    case ControlKind::Frame:
      drawFrame(canvas, form, index);
      break;
  }
}

}  // namespace forms
