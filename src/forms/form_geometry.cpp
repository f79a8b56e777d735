// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form_geometry.h"

#include "platform/terminal/cells.h"

namespace forms {

namespace {

bool hasTitleButtons(const FormState& form) {
  return form.layout().border == FormBorder::Sizable;
}

// A button of the title line, `fromRight` cells before the window's right edge.
Rect titleButton(const FormState& form, int fromRight) {
  // A dialogue gets an empty rectangle, which callers can take without asking for the border
  // first.
  if (!hasTitleButtons(form)) return {0, 0, 0, 0};
  Rect r = formRect(form);
  // In a window 80 wide at column 0, maximise (4 from the right) covers columns 76 to 78 and
  // minimise (7) columns 73 to 75, side by side and clear of the corner at 79.
  return {r.top, r.left + r.width - fromRight, 1, 3};
}

}  // namespace

Rect formRect(const FormState& form) {
  // The restored rectangle in the layout is left alone, so the form finds its old place again when
  // it is no longer maximised.
  if (form.maximised()) return {0, 0, platform::kScreenRows, platform::kScreenColumns};
  return form.layout().restored;
}

Rect menuBarRect(const FormState& form) {
  if (form.layout().menu.empty()) return {0, 0, 0, 0};
  Rect r = formRect(form);
  // The row under the top border, without the border cells at either end.
  return {r.top + 1, r.left + 1, 1, r.width - 2};
}

Rect formInterior(const FormState& form) {
  Rect r = inner(formRect(form));
  // The menu bar takes the first row inside the frame, so the controls' origin moves down by one
  // and the height shrinks with it.
  if (!form.layout().menu.empty()) {
    ++r.top;
    --r.height;
  }
  return r;
}

// Layout positions count from the container's interior. This calls interiorRect for the parent,
// which calls back here, up to a control that stands on the form itself.
Rect outerRect(const FormState& form, int control) {
  const Control& c = form.control(control);
  Rect origin = c.parent() < 0 ? formInterior(form) : interiorRect(form, c.parent());
  const ControlLayout& l = c.layout();
  // With the origin at row 2, column 1, a control laid out at top 3, left 5 stands at row 5,
  // column 6. The size is not cut to the container.
  return {origin.top + l.top, origin.left + l.left, l.height, l.width};
}

Rect interiorRect(const FormState& form, int control) {
  Rect r = outerRect(form, control);
  return form.control(control).bordered() ? inner(r) : r;
}

// The control's own rectangle takes no part in this; visibleRect and visibleInterior add it.
// Containers are cut one by another, so a box deep inside shows no more than the narrowest of them
// lets through.
Rect clipRect(const FormState& form, int control) {
  int parent = form.control(control).parent();
  if (parent < 0) return formInterior(form);
  return intersect(clipRect(form, parent), interiorRect(form, parent));
}

Rect visibleRect(const FormState& form, int control) {
  return intersect(outerRect(form, control), clipRect(form, control));
}

Rect visibleInterior(const FormState& form, int control) {
  return intersect(interiorRect(form, control), clipRect(form, control));
}

int controlAt(const FormState& form, int row, int col) {
  const std::vector<int>& order = form.drawOrder();
  // Goes backwards because what is drawn later lies on top. Children come after their container in
  // the draw order, so a button is found before the frame it stands in.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (form.shown(*it) && contains(visibleRect(form, *it), row, col)) return *it;
  }
  return -1;
}

Rect controlBoxRect(const FormState& form) {
  if (!hasTitleButtons(form)) return {0, 0, 0, 0};
  Rect r = formRect(form);
  // One cell in from the left edge, so that the corner stays.
  return {r.top, r.left + 1, 1, 3};
}

Rect minimiseRect(const FormState& form) {
  return titleButton(form, 7);
}

Rect maximiseRect(const FormState& form) {
  return titleButton(form, 4);
}

}  // namespace forms
