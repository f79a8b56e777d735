// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/keyboard.h"

#include <cctype>

#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/menu_bar.h"

namespace forms {

namespace {

using platform::Key;
using Kind = InputAction::Kind;

// The shown button the layout gives this part, -1 for none.
int buttonWith(const FormState& form, bool ControlLayout::*part) {
  for (int i = 0; i < form.controlCount(); ++i) {
    const Control& c = form.control(i);
    if (c.kind() == ControlKind::CommandButton && c.layout().*part && form.shown(i)) return i;
  }
  return -1;
}

InputAction click(int control) {
  return control < 0 ? InputAction{} : InputAction{Kind::Click, control};
}

// The focused control's own keys, and what no control takes.
InputAction controlKey(FormState& form, const platform::KeyEvent& key) {
  if (key.is(Key::Escape)) return click(buttonWith(form, &ControlLayout::isCancel));
  const int focus = form.focus();
  if (focus < 0) return {};
  Control& c = form.control(focus);
  if (c.kind() == ControlKind::CommandButton) {
    if (key.is(Key::Enter) || key.typed(" ")) return click(focus);
  } else if (c.kind() == ControlKind::TextBox) {
    if (c.editor().key(key)) {
      Rect in = interiorRect(form, focus);
      c.editor().scrollTo(in.height, in.width);
      return {Kind::Redraw};
    }
  }
  if (key.is(Key::Enter)) return click(buttonWith(form, &ControlLayout::isDefault));
  return {};
}

}  // namespace

InputAction keyAction(FormState& form, Menu& menu, const platform::KeyEvent& key) {
  if (char letter = key.with(platform::kCtrl); letter > '@' && letter <= '_') {
    auto [title, item] = shortcutItem(form, letter);
    if (title >= 0) {
      menu.close();
      return {Kind::Menu, -1, {MenuCommand::Kind::Item, title, item}};
    }
  }
  if (menu.active()) return {Kind::Menu, -1, menu.key(form, key)};
  if (key.is(Key::F10) && !form.layout().menu.empty()) {
    menu.openBar();
    return {Kind::Redraw};
  }
  if (char letter = key.with(platform::kAlt); std::isalpha(static_cast<unsigned char>(letter))) {
    if (int title = titleForLetter(form, letter); title >= 0)
      return {Kind::Menu, -1, menu.openTitle(form, title)};
  }
  if (key.is(Key::Tab) || key.is(Key::Tab, platform::kShift)) {
    int next = nextInTabOrder(form, form.focus(), key.modifiers == 0 ? +1 : -1);
    return next < 0 ? InputAction{} : InputAction{Kind::Focus, next};
  }
  return controlKey(form, key);
}

}  // namespace forms
