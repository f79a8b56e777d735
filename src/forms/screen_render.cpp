// SPDX-License-Identifier: GPL-3.0-or-later
// Composing the screen of forms: the desktop, each visible form with its frame,
// title line, menu bar and controls, the open drop-down, then the modal boxes.
#include "forms/control_drawing.h"
#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/layer_impl.h"
#include "forms/style.h"

namespace forms {

namespace {

void drawFrameAndTitle(Canvas& canvas, const FormState& form) {
  int fg = form.layout.fore, bg = form.layout.back;
  Rect r = formRect(form);
  canvas.fill(r, fg, bg);
  canvas.box(r, fg, bg);
  canvas.text(r.top, controlBoxRect(form).left, style::kControlBox, fg, bg);
  canvas.text(r.top, minimiseRect(form).left, style::kMinimise, fg, bg);
  canvas.text(r.top, maximiseRect(form).left, style::kMaximise, fg, bg);
  // The caption is centred between the control box and the buttons on the right.
  int left = controlBoxRect(form).left + 3;
  int width = minimiseRect(form).left - left;
  std::u32string caption = form.caption;
  if (int(caption.size()) > width) caption.resize(size_t(std::max(0, width)));
  canvas.text(r.top, left + (width - int(caption.size())) / 2, caption, fg, bg);
}

}  // namespace

void WindowLayerImpl::compose() {
  if (!dirty || !screenShown) return;
  dirty = false;
  platform::CellBuffer& cells = console.cells();
  cells.fill(platform::Cell{U' ', style::kDesktopFore, style::kDesktopBack, false});
  Canvas screen(cells, {0, 0, platform::kScreenRows, platform::kScreenColumns});
  const bool colours = console.terminal().showsColours();
  for (FormState* form : zOrder) {
    Canvas canvas = screen.clipped(formRect(*form));
    drawFrameAndTitle(canvas, *form);
    bool isActive = form == active();
    MenuState none;
    drawMenuTitles(canvas, *form, isActive ? menu : none);
    for (int i : form->drawOrder) {
      if (!form->shown(i)) continue;
      Canvas clipped = canvas.clipped(clipRect(*form, i));
      drawControl(clipped, *form, i, isActive && form->focus == i, colours);
    }
  }
  // The cursor stands on what takes the keys: the top box, the menu in use,
  // or the active form's focus.
  platform::Cursor cursor;
  if (FormState* form = active()) {
    drawDropDown(screen, *form, menu);
    cursor = menu.active() ? menuCursor(*form, menu) : focusCursor(*form, cells);
  }
  for (Modal* box : modals) {
    box->draw(screen);
    cursor = box->cursor();
  }
  console.setCursor(cursor);
  // The title names the focus once for each move, a window's caption first
  // when it has just come up.
  if (FocusPlace now = focusPlace(*this); now != announced) {
    console.setTitle(focusWords(*this, now.form != announced.form));
    announced = now;
  }
}

}  // namespace forms
