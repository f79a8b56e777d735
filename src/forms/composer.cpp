// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/composer.h"

#include "forms/focus.h"
#include "forms/form_drawing.h"
#include "forms/form_geometry.h"
#include "forms/menu_bar.h"
#include "forms/style.h"

namespace forms {

namespace {

// Its frame, its menu bar with `litTitle` lit, and its shown controls, the
// focus among them when `focused`.
void drawForm(Canvas& screen, const FormState& form, int litTitle, bool focused, bool colours) {
  Canvas canvas = screen.clipped(formRect(form));
  drawFormFrame(canvas, form);
  drawMenuTitles(canvas, form, litTitle);
  for (int i : form.drawOrder()) {
    if (!form.shown(i)) continue;
    Canvas clipped = canvas.clipped(clipRect(form, i));
    drawControl(clipped, form, i, focused && form.focus() == i, colours);
  }
}

}  // namespace

void Composer::compose(platform::Console& console, const Desktop& desktop, const Menu& menu,
                       const ModalStack& boxes) {
  if (!changed_) return;
  changed_ = false;
  platform::CellBuffer& cells = console.cells();
  cells.fill(platform::Cell{U' ', style::kDesktopFore, style::kDesktopBack, false});
  Canvas screen(cells, {0, 0, platform::kScreenRows, platform::kScreenColumns});
  const bool colours = console.terminal().showsColours();
  const FormState* front = desktop.front();
  for (const FormState* form : desktop.order()) {
    const bool inFront = form == front;
    drawForm(screen, *form, inFront ? menu.title() : -1, inFront, colours);
  }
  // The cursor stands on what takes the keys: the top box, the menu in use,
  // or the focus of the form in front.
  platform::Cursor cursor;
  if (front) {
    drawDropDown(screen, *front, menu);
    cursor = menu.active() ? menuCursor(*front, menu) : focusCursor(*front, cells);
  }
  for (const FormState* box : boxes.boxes()) {
    drawForm(screen, *box, -1, true, colours);
    cursor = focusCursor(*box, cells);
  }
  console.setCursor(cursor);
  // The title names the focus once for each move, a window's caption first
  // when it has just come up.
  if (FocusPlace now = focusPlace(front, menu, boxes); now != named_) {
    console.setTitle(focusWords(front, menu, boxes, now.form != named_.form));
    named_ = now;
  }
}

}  // namespace forms
