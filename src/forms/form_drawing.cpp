// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form_drawing.h"

#include <algorithm>
#include <utility>

#include "forms/form_geometry.h"
#include "forms/style.h"
#include "platform/terminal/colour_map.h"

namespace forms {

namespace {

using platform::Colour;

// Two rows go to the border, so three is the least height that leaves a row for the caption.
bool framed(const Rect& r) {
  return r.height >= 3;
}

// Where the caption goes: inside the frame of a framed button, on the middle row.
Rect captionField(const Rect& r) {
  Rect text = framed(r) ? inner(r) : r;
  // With an even number of rows the upper of the two middle ones is taken: a button 2 high uses
  // row (2 - 1) / 2 = 0, and one 6 high has 4 rows inside its frame and uses the second of them.
  return {text.top + (text.height - 1) / 2, text.left, 1, text.width};
}

// How a terminal without colours shows a blank of these colours. Bold does
// not show on a blank, so only reverse video sets cells apart.
bool showsReversed(Colour fg, Colour bg) {
  // A map for no colours at all, built at the first call and kept for the later ones.
  static const platform::ColourMap noColours(0, 0);
  return noColours.style(platform::Cell{U' ', fg, bg}).reverse;
}

// The colours of what a control stands on: its container's, or the form's.
std::pair<Colour, Colour> panelColours(const FormState& form, int index) {
  // Only the direct container counts, since its colours fill the cells around the control.
  int parent = form.control(index).parent();
  if (parent < 0) return {form.layout().fore, form.layout().back};
  const ControlLayout& p = form.control(parent).layout();
  return {p.fore, p.back};
}

// Each cell of the contents carries its own colours, while the border takes those of the layout.
// The whole interior is written, and the canvas's clip cuts what the containers hide.
void drawPicture(Canvas& canvas, const FormState& form, int index) {
  const Control& c = form.control(index);
  canvas.box(outerRect(form, index), c.layout().fore, c.layout().back);
  Rect in = interiorRect(form, index);
  for (int row = 0; row < c.innerRows(); ++row) {
    for (int col = 0; col < c.innerCols(); ++col) {
      const platform::Cell& cell = c.contentAt(row, col);
      canvas.put(in.top + row, in.left + col, cell.ch, cell.fg, cell.bg);
    }
  }
}

// A row of the editor is a stretch of one line, from r.start up to but not including r.end. The
// box shows the rows from topRow on, each from leftCol on.
void drawTextBox(Canvas& canvas, const FormState& form, int index) {
  const Control& c = form.control(index);
  const Colour fg = c.layout().fore, bg = c.layout().back;
  canvas.box(outerRect(form, index), fg, bg);
  Rect in = interiorRect(form, index);
  // Clears the interior first, since the loop writes only the cells that hold text.
  canvas.fill(in, fg, bg);
  const TextEditor& e = c.editor();
  // A selection shows with the colours swapped, as the text that typing replaces.
  const bool lit = e.selected();
  const auto& rows = e.rows();
  for (int row = 0; row < in.height; ++row) {
    size_t at = size_t(e.topRow() + row);
    if (at >= rows.size()) break;
    const TextEditor::Row& r = rows[at];
    int from = r.start + e.leftCol();
    // A row that ends left of the scrolled view has nothing to show; going on would give substr a
    // start past the row or a negative length.
    if (from >= r.end) continue;
    const std::u32string& line = e.lines()[size_t(r.line)];
    // With a row from 0 to 12, leftCol 5 and a width of 4, the text starts at 5, and min(12 - 5,
    // 4) = 4 characters are drawn.
    int length = std::min(r.end - from, in.width);
    canvas.text(in.top + row, in.left, line.substr(size_t(from), size_t(length)), lit ? bg : fg,
                lit ? fg : bg);
  }
}

void drawFrame(Canvas& canvas, const FormState& form, int index) {
  const Control& c = form.control(index);
  Rect r = outerRect(form, index);
  const Colour fg = c.layout().fore, bg = c.layout().back;
  // The fill covers the whole rectangle, so a frame has to be drawn before the controls inside it.
  canvas.fill(r, fg, bg);
  canvas.box(r, fg, bg);
  // The caption sits on the top line between the corners, cut where the frame ends.
  canvas.text(r.top, r.left + 1, c.caption().substr(0, size_t(std::max(0, r.width - 2))), fg, bg);
}

void drawLabel(Canvas& canvas, const FormState& form, int index) {
  const Control& c = form.control(index);
  Rect r = outerRect(form, index);
  const Colour fg = c.layout().fore, bg = c.layout().back;
  // Clears the rows and cells that the wrapped caption does not reach.
  canvas.fill(r, fg, bg);
  const std::vector<std::u32string> lines = wrapWords(c.caption(), r.width, r.height);
  for (size_t i = 0; i < lines.size(); ++i) canvas.text(r.top + int(i), r.left, lines[i], fg, bg);
}

}  // namespace

void drawFormFrame(Canvas& canvas, const FormState& form) {
  const Colour fg = form.layout().fore, bg = form.layout().back;
  Rect r = formRect(form);
  // Fill, border and title line overwrite one another in this order; the border drawn last would
  // wipe the title.
  canvas.fill(r, fg, bg);
  canvas.box(r, fg, bg);
  if (form.layout().border == FormBorder::Dialog) {
    if (form.caption().empty()) return;
    // Four cells are kept back so that a corner and a piece of the border stay on both sides: in a
    // width of 20 a long caption is cut to 16 and starts 2 cells in. The max keeps a narrow window
    // from giving a negative number, which would turn into a huge size.
    std::u32string shown = form.caption().substr(0, size_t(std::max(0, r.width - 4)));
    canvas.text(r.top, r.left + (r.width - int(shown.size())) / 2, shown, fg, bg);
    return;
  }
  canvas.text(r.top, controlBoxRect(form).left, style::kControlBox, fg, bg);
  canvas.text(r.top, minimiseRect(form).left, style::kMinimise, fg, bg);
  canvas.text(r.top, maximiseRect(form).left, style::kMaximise, fg, bg);
  // The caption is centred between the control box and the buttons on the right.
  int left = controlBoxRect(form).left + 3;
  // In a window 80 wide at column 0 the control box is at 1, so left is 4; minimise is at 73, so
  // width is 69. A caption of 9 characters then starts at 4 + (69 - 9) / 2 = 34.
  int width = minimiseRect(form).left - left;
  std::u32string caption = form.caption();
  if (int(caption.size()) > width) caption.resize(size_t(std::max(0, width)));
  canvas.text(r.top, left + (width - int(caption.size())) / 2, caption, fg, bg);
}

void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, Colour fg, Colour bg,
                bool focused) {
  // Swapped before anything is drawn, so that the fill, the frame and the caption all change
  // together.
  if (focused) std::swap(fg, bg);
  canvas.fill(r, fg, bg);
  if (framed(r)) canvas.box(r, fg, bg);
  Rect field = captionField(r);
  canvas.text(field.top, field.left, centred(caption, field.width), fg, bg);
}

// Works out the field and the centring just as drawButton does; a change to one without the other
// would put the cursor beside the caption. It knows nothing of clipping, so focusCursor checks
// that the cell shows.
platform::Cursor buttonCursor(const Rect& r, const std::u32string& caption) {
  Rect field = captionField(r);
  std::u32string shown = centred(caption, field.width);
  size_t first = shown.find_first_not_of(U' ');
  // With no caption, or only blanks, nothing is found and the field's first cell is taken.
  int col = field.left + (first == std::u32string::npos ? 0 : int(first));
  return {false, field.top, col};
}

void drawControl(Canvas& canvas, const FormState& form, int index, bool focused, bool colours) {
  const Control& c = form.control(index);
  switch (c.kind()) {
    case ControlKind::CommandButton: {
      Rect r = outerRect(form, index);
      drawButton(canvas, r, c.caption(), c.layout().fore, c.layout().back, focused);
      // Colours or a frame already set the button apart, so only a frameless one on a terminal
      // without colours goes on.
      if (colours || framed(r)) break;
      // The focused button's colours are swapped.
      bool reversed = showsReversed(c.layout().fore, c.layout().back) != focused;
      auto [panelFore, panelBack] = panelColours(form, index);
      // Compared with the panel, not with other buttons: the same button may need the line only
      // while it has the focus, or only while it has not.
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
    case ControlKind::Label:
      drawLabel(canvas, form, index);
      break;
  }
}

}  // namespace forms
