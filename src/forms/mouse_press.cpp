// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/mouse_press.h"

#include <algorithm>

#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/menu_bar.h"

namespace forms {

namespace {
using Kind = InputAction::Kind;
}  // namespace

void MousePress::forget(const FormState& form) {
  if (down_.form == &form) clear();
}

// With the menu in use, a press chooses among its items and titles, or closes it.
InputAction MousePress::pressMenu(FormState& form, Menu& menu, int row, int col) {
  if (menu.active() && menu.dropped()) {
    if (int item = itemAt(form, menu.title(), row, col); item >= 0) {
      menu.lightItem(item);
      down_ = {On::Swallow, &form};
      return {Kind::Redraw};
    }
  }
  if (int title = titleAt(form, row, col); title >= 0) {
    menu.pressTitle(form, title);
    down_ = {On::Title, &form, title};
    return {Kind::Redraw};
  }
  if (menu.active()) {
    // The press that closes a menu does nothing else.
    menu.close();
    down_ = {On::Swallow, &form};
    return {Kind::Redraw};
  }
  return {};
}

InputAction MousePress::press(FormState& form, Menu& menu, int row, int col) {
  if (InputAction a = pressMenu(form, menu, row, col); a.kind != Kind::None) return a;
  if (contains(controlBoxRect(form), row, col)) {
    menu.openControlMenu(form.maximised());
    down_ = {On::Swallow, &form};
    return {Kind::Redraw};
  }
  if (contains(maximiseRect(form), row, col)) {
    down_ = {On::Maximise, &form};
    return {};
  }
  const int control = controlAt(form, row, col);
  if (control < 0) return {};
  down_ = {On::Control, &form, control};
  Control& c = form.control(control);
  if (c.kind() == ControlKind::TextBox) {
    // A field of one line takes the caret at the column pressed, its border
    // too; a text box of several lines at the cell pressed inside it.
    Rect in = interiorRect(form, control);
    TextEditor& e = c.editor();
    if (!c.layout().multiLine) {
      e.placeCaret(0, std::max(0, col - in.left));
      e.scrollTo(in.height, in.width);
    } else if (contains(in, row, col)) {
      e.placeCaret(row - in.top, col - in.left);
    }
  }
  return canFocus(form, control) ? InputAction{Kind::Focus, control} : InputAction{Kind::Redraw};
}

InputAction MousePress::release(const FormState& form, Menu& menu, int row, int col) {
  const Down down = down_;
  down_ = {};
  if (down.form != &form) return {};
  if (down.on == On::Maximise)
    return contains(maximiseRect(form), row, col) ? InputAction{Kind::Maximise} : InputAction{};
  if (menu.active() && !menu.dropped()) {
    // A title without items acts when it is released on.
    if (down.on != On::Title || titleAt(form, row, col) != down.index) return {};
    menu.close();
    return {Kind::Menu, -1, {MenuCommand::Kind::Title, down.index, -1}};
  }
  if (menu.active()) {
    const int item = itemAt(form, menu.title(), row, col);
    if (item < 0 || item != menu.item()) return {};
    MenuCommand command{MenuCommand::Kind::Item, menu.title(), item};
    menu.close();
    return {Kind::Menu, -1, command};
  }
  if (down.on == On::Control && controlAt(form, row, col) == down.index &&
      form.control(down.index).kind() == ControlKind::CommandButton)
    return {Kind::Click, down.index};
  return {};
}

}  // namespace forms
