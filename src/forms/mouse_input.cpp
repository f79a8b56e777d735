// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse: a press picks what lies under it (a menu title or item, a title
// line button, a control) and a release on the same thing clicks it.
#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/layer_impl.h"

namespace forms {

using platform::MouseEvent;
using Kind = WindowLayerImpl::Press::Kind;

void WindowLayerImpl::onMouse(const MouseEvent& event) {
  FormState* form = active();
  if (event.button != 1 || !form) return;
  if (event.action == MouseEvent::Action::Press) {
    onPress(*form, event.row, event.col);
  } else {
    onRelease(*form, event.row, event.col);
  }
}

// With the menu in use, a press chooses among its items and titles, or closes it.
bool WindowLayerImpl::onMenuPress(FormState& form, int row, int col) {
  if (menu.active() && menu.dropped) {
    int item = itemAt(form, menu.title, row, col);
    if (item >= 0) {
      menu.item = item;
      press = {Kind::Swallow, &form, -1};
      return true;
    }
  }
  if (int title = titleAt(form, row, col); title >= 0) {
    bool items = !menuItems(form, title).empty();
    menu = MenuState{title, items, items ? 0 : -1};
    press = {Kind::Title, &form, title};
    return true;
  }
  if (menu.active()) {
    // The press that closes a menu does nothing else.
    menu.close();
    press = {Kind::Swallow, &form, -1};
    return true;
  }
  return false;
}

void WindowLayerImpl::onPress(FormState& form, int row, int col) {
  if (onMenuPress(form, row, col)) {
    render();
    return;
  }
  if (contains(controlBoxRect(form), row, col)) {
    menu = MenuState{kControlMenu, true, form.maximised ? 0 : 1};
    press = {Kind::Swallow, &form, -1};
    render();
    return;
  }
  if (contains(maximiseRect(form), row, col)) {
    press = {Kind::Maximise, &form, -1};
    return;
  }
  int control = controlAt(form, row, col);
  if (control < 0) return;
  press = {Kind::Control, &form, control};
  ControlState& c = form.controls[size_t(control)];
  if (c.layout.kind == ControlKind::TextBox) {
    Rect in = interiorRect(form, control);
    if (contains(in, row, col)) c.editor.placeCaret(row - in.top, col - in.left);
  }
  if (canFocus(form, control)) setFocus(form, control, true);
  render();
}

void WindowLayerImpl::onRelease(FormState& form, int row, int col) {
  Press p = press;
  press = {};
  if (p.form != &form) return;
  if (p.kind == Kind::Maximise) {
    if (contains(maximiseRect(form), row, col)) setMaximised(form, !form.maximised);
  } else if (menu.active() && !menu.dropped) {
    // A title without items acts when it is released on.
    if (p.kind == Kind::Title && titleAt(form, row, col) == p.index) {
      menu.close();
      runMenuCommand(form, {MenuCommand::Kind::Title, p.index, -1});
    }
  } else if (menu.active()) {
    int item = itemAt(form, menu.title, row, col);
    if (item >= 0 && item == menu.item) {
      MenuCommand c{MenuCommand::Kind::Item, menu.title, item};
      menu.close();
      runMenuCommand(form, c);
    }
  } else if (p.kind == Kind::Control && controlAt(form, row, col) == p.index &&
             form.controls[size_t(p.index)].layout.kind == ControlKind::CommandButton) {
    raise(form, form.controls[size_t(p.index)].layout.name, Event::Click);
  }
}

}  // namespace forms
