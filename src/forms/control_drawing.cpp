// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/control_drawing.h"

#include <utility>

#include "forms/form_geometry.h"
#include "platform/terminal/colour_map.h"

namespace forms {

namespace {

// Paints a control from the form's state into the canvas, without changing the form. drawControl
// picks the routine by kind; outerRect and interiorRect give the place, and the canvas cuts what
// lies outside its clip. drawButton and buttonCursor share captionField and centred, so the cursor
// lands on the caption as drawn.
bool framed(const Rect& r) {
  return r.height >= 3;
}

// Where the caption goes: inside the frame of a framed button, on the middle row.
Rect captionField(const Rect& r) {
  Rect text = framed(r) ? inner(r) : r;
  // With an even height the upper of the two middle rows is taken: height 2 gives an offset of (2
  // - 1) / 2 = 0.
  return {text.top + (text.height - 1) / 2, text.left, 1, text.width};
}

// How a terminal without colours shows a blank of these colours. Bold does
// not show on a blank, so only reverse video sets cells apart.
bool showsReversed(int fg, int bg) {
  static const platform::ColourMap noColours(0, 0);
  return noColours.style(platform::Cell{U' ', std::uint8_t(fg), std::uint8_t(bg)}).reverse;
}

// The colours of what a control stands on: its container's, or the form's.
std::pair<int, int> panelColours(const FormState& form, int index) {
  int parent = form.controls[size_t(index)].parent;
  // A negative parent means that the control stands directly on the form.
  if (parent < 0) return {form.layout.fore, form.layout.back};
  const ControlLayout& p = form.controls[size_t(parent)].layout;
  return {p.fore, p.back};
}

void drawPicture(Canvas& canvas, const FormState& form, int index) {
  const ControlState& c = form.controls[size_t(index)];
  canvas.box(outerRect(form, index), c.layout.fore, c.layout.back);
  Rect in = interiorRect(form, index);
  for (int row = 0; row < c.innerRows(); ++row) {
    for (int col = 0; col < c.innerCols(); ++col) {
      // The content is stored row by row, innerCols() cells to a row, and each cell brings its own
      // colours.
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
  // The whole interior is blanked first, because the loop below writes nothing for short rows or
  // for rows past the end of the text.
  canvas.fill(in, fg, bg);
  const TextEditor& e = c.editor;
  const auto& rows = e.rows();
  for (int row = 0; row < in.height; ++row) {
    size_t at = size_t(e.topRow() + row);
    if (at >= rows.size()) break;
    const TextEditor::Row& r = rows[at];
    // A row is a stretch of a line, given by offsets into it. With start 20, end 50, leftCol 5 and
    // a width of 10, drawing begins at offset 25 and takes min(50 - 25, 10) = 10 characters.
    int from = r.start + e.leftCol();
    // The row is scrolled out to the left. Going on could make the length negative, which the cast
    // to size_t would turn into a huge count.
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

void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, int fg, int bg,
                bool focused) {
  // Swapped before anything is drawn, so the fill, the frame and the caption all take the focus
  // colours.
  if (focused) std::swap(fg, bg);
  canvas.fill(r, fg, bg);
  if (framed(r)) canvas.box(r, fg, bg);
  Rect field = captionField(r);
  canvas.text(field.top, field.left, centred(caption, field.width), fg, bg);
}

platform::Cursor buttonCursor(const Rect& r, const std::u32string& caption) {
  Rect field = captionField(r);
  std::u32string shown = centred(caption, field.width);
  size_t first = shown.find_first_not_of(U' ');
  // For "OK" in a field of 10 starting at column 20, centred puts 4 blanks in front and the cursor
  // goes to column 24. A caption of blanks alone has no first character and leaves it at column
  // 20.
  int col = field.left + (first == std::u32string::npos ? 0 : int(first));
  return {false, field.top, col};
}

void drawControl(Canvas& canvas, const FormState& form, int index, bool focused, bool colours) {
  const ControlState& c = form.controls[size_t(index)];
  switch (c.layout.kind) {
    case ControlKind::CommandButton: {
      Rect r = outerRect(form, index);
      drawButton(canvas, r, c.caption, c.layout.fore, c.layout.back, focused);
      if (colours || framed(r)) break;
      // The focused button's colours are swapped.
      bool reversed = showsReversed(c.layout.fore, c.layout.back) != focused;
      auto [panelFore, panelBack] = panelColours(form, index);
      // Equal values mean that blanks of the button and of the panel look the same. The underline
      // has to follow drawButton, since put stores each cell with its underline off.
      if (reversed == showsReversed(panelFore, panelBack)) canvas.underline(r);
      break;
    }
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
