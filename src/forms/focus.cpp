// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/focus.h"

#include <algorithm>
#include <vector>

#include "forms/form_drawing.h"
#include "forms/form_geometry.h"

namespace forms {

// The index is tested first, so -1 (no control) gives false and never reaches form.control.
bool canFocus(const FormState& form, int control) {
  return control >= 0 && form.control(control).focusable() && form.shown(control);
}

// The list holds the controls that can take the focus and `from` itself even when it cannot, so a
// control that has just been hidden still marks the place the search goes on from.
int nextInTabOrder(const FormState& form, int from, int direction) {
  std::vector<int> order;
  for (int i = 0; i < form.controlCount(); ++i)
    if (canFocus(form, i) || i == from) order.push_back(i);
  // Controls with the same tabIndex keep the order of their indices, which a plain sort would not
  // promise.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return form.control(a).layout().tabIndex < form.control(b).layout().tabIndex;
  });
  int n = int(order.size());
  if (n == 0) return -1;
  auto at = std::find(order.begin(), order.end(), from);
  // When `from` is not in the list, the start lies just outside it, so that the first step lands
  // on an end: -1 + 1 = 0 going forward, n - 1 going back.
  int start = at == order.end() ? (direction > 0 ? -1 : n) : int(at - order.begin());
  // The n-th step comes back to the start, so a control that is the only one able to take the
  // focus is returned again.
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the added n: with n = 3, start
    // 0 and direction -1, -1 % 3 is -1, and (-1 + 3) % 3 gives 2, the last entry.
    int k = ((start + direction * step) % n + n) % n;
    if (canFocus(form, order[size_t(k)])) return order[size_t(k)];
  }
  return -1;
}

namespace {

platform::Cursor topLeft(const Rect& r, bool visible) {
  return {visible, r.top, r.left};
}

platform::Cursor textBoxCursor(const FormState& form, int index) {
  const TextEditor& e = form.control(index).editor();
  Rect in = interiorRect(form, index);
  // The caret counts rows of the text and topRow is the first one showing, so the difference is
  // the row within the box; the columns go the same way.
  int row = in.top + e.caretRow() - e.topRow();
  int col = in.left + e.caretCol() - e.leftCol();
  Rect shown = visibleInterior(form, index);
  // The caret may be scrolled out of the box or cut off by a container; the cursor must not show
  // on a cell that belongs to something else.
  if (!contains(shown, row, col)) return topLeft(shown, false);
  return {true, row, col};
}

// Box drawing: the borders and frames of the boxes.
bool isLine(char32_t ch) {
  return ch >= 0x2500 && ch <= 0x257f;
}

platform::Cursor firstText(const Rect& in, const platform::CellBuffer& shown) {
  for (int row = in.top; row < in.top + in.height; ++row) {
    for (int col = in.left; col < in.left + in.width; ++col) {
      const char32_t ch = shown.at(row, col).ch;
      if (ch != U' ' && !isLine(ch)) return {true, row, col};
    }
  }
  return topLeft(in, true);
}

}  // namespace

platform::Cursor focusCursor(const FormState& form, const platform::CellBuffer& shown) {
  // A label named by the layout goes before everything else, even when no control can take the
  // focus; require throws if the form has no control of that name.
  if (!form.layout().cursorOn.empty())
    return topLeft(outerRect(form, form.require(form.layout().cursorOn)), false);
  const Rect corner = formRect(form);
  const int focus = form.focus();
  if (!canFocus(form, focus)) return topLeft(corner, false);
  const Control& c = form.control(focus);
  const Rect onScreen = visibleRect(form, focus);
  if (isEmpty(onScreen)) return topLeft(corner, false);
  switch (c.kind()) {
    case ControlKind::CommandButton: {
      platform::Cursor at = buttonCursor(outerRect(form, focus), c.caption());
      // A container can cut the button so that its caption's first character is out of view while
      // other cells still show.
      return contains(onScreen, at.row, at.col) ? at : topLeft(onScreen, false);
    }
    case ControlKind::TextBox:
      return textBoxCursor(form, focus);
    case ControlKind::PictureBox: {
      // firstText reads the screen's cells at these positions, so the rectangle is cut to the
      // screen first.
      Rect in = intersect(visibleInterior(form, focus),
                          {0, 0, platform::kScreenRows, platform::kScreenColumns});
      // The interior can be cut away entirely while part of the border still shows.
      return isEmpty(in) ? topLeft(onScreen, true) : firstText(in, shown);
    }
    case ControlKind::Frame:
    case ControlKind::Label:
      break;
  }
  return topLeft(onScreen, false);
}

}  // namespace forms
