// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form_geometry.h"

#include "platform/terminal/cells.h"

namespace forms {

// Works out screen rectangles afresh from the form's state, so a change of the maximised flag
// counts from the next call. Positions are recursive: outerRect adds a control's offsets to its
// container's interior, which comes from that container's outerRect, up to formInterior. The
// clipping functions climb the same chain, and controlAt tests the clipped results.
Rect formRect(const FormState& form) {
  if (form.maximised) return {0, 0, platform::kScreenRows, platform::kScreenColumns};
  return form.layout.restored;
}

Rect menuBarRect(const FormState& form) {
  if (form.layout.menu.empty()) return {0, 0, 0, 0};
  Rect r = formRect(form);
  return {r.top + 1, r.left + 1, 1, r.width - 2};
}

Rect formInterior(const FormState& form) {
  Rect r = inner(formRect(form));
  if (!form.layout.menu.empty()) {
    ++r.top;
    --r.height;
  }
  return r;
}

Rect outerRect(const FormState& form, int control) {
  const ControlState& c = form.controls[size_t(control)];
  Rect origin = c.parent < 0 ? formInterior(form) : interiorRect(form, c.parent);
  // On a form at row 2 with a menu bar the interior starts at row 4, so a control with top 3
  // stands on row 7.
  return {origin.top + c.layout.top, origin.left + c.layout.left, c.layout.height, c.layout.width};
}

Rect interiorRect(const FormState& form, int control) {
  Rect r = outerRect(form, control);
  return form.controls[size_t(control)].bordered() ? inner(r) : r;
}

Rect clipRect(const FormState& form, int control) {
  int parent = form.controls[size_t(control)].parent;
  if (parent < 0) return formInterior(form);
  // The parent's own clip is included because a parent may itself stick out of its container.
  return intersect(clipRect(form, parent), interiorRect(form, parent));
}

Rect visibleRect(const FormState& form, int control) {
  return intersect(outerRect(form, control), clipRect(form, control));
}

Rect visibleInterior(const FormState& form, int control) {
  return intersect(interiorRect(form, control), clipRect(form, control));
}

int controlAt(const FormState& form, int row, int col) {
  // Goes backwards through the draw order, so what is drawn last is found first and a child wins
  // over its container.
  for (auto it = form.drawOrder.rbegin(); it != form.drawOrder.rend(); ++it) {
    if (form.shown(*it) && contains(visibleRect(form, *it), row, col)) return *it;
  }
  return -1;
}

Rect controlBoxRect(const FormState& form) {
  Rect r = formRect(form);
  return {r.top, r.left + 1, 1, 3};
}

Rect minimiseRect(const FormState& form) {
  Rect r = formRect(form);
  // On a window 80 wide at column 0 this covers columns 73 to 75, and maximiseRect covers 76 to
  // 78.
  return {r.top, r.left + r.width - 7, 1, 3};
}

Rect maximiseRect(const FormState& form) {
  Rect r = formRect(form);
  return {r.top, r.left + r.width - 4, 1, 3};
}

}  // namespace forms
