// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop: one input event at a time, each handler run to completion;
// pending Paint and GotFocus only when no input is waiting.
#include <cctype>

#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/layer_impl.h"

namespace forms {

using platform::Key;

// Takes one input event per step and routes it to the top modal, the menu or the focused control.
// Input is polled without waiting first, so what is queued goes ahead of deferred handlers; an
// idle step serves at most one of those before it waits. The result is false only when no event
// came and nothing was pending.
bool WindowLayerImpl::step(int timeoutMs) {
  auto event = console.waitEvent(0);
  if (!event) {
    if (servePending()) return true;
    if (timeoutMs == 0) return false;
    event = console.waitEvent(timeoutMs);
    if (!event) return false;
  }
  dispatch(*event);
  return true;
}

// The condition is tested before each step, so one that already holds consumes no input.
void WindowLayerImpl::runUntil(const std::function<bool()>& done) {
  while (!done()) step(-1);
}

void WindowLayerImpl::dispatch(const platform::InputEvent& event) {
  if (!screenShown) return;  // the screen belongs to a text loop
  if (auto* key = std::get_if<platform::KeyEvent>(&event)) {
    if (!modals.empty()) {
      // The modal added last takes the key, and the return below keeps it from the form's
      // shortcuts, menu and controls.
      modals.back()->key(*key);
      render();
      return;
    }
    onKey(*key);
  } else if (auto* mouse = std::get_if<platform::MouseEvent>(&event)) {
    if (!modals.empty()) {
      modals.back()->mouse(*mouse);
      render();
      return;
    }
    onMouse(*mouse);
  } else {
    render();
    console.flush();
  }
}

void WindowLayerImpl::runMenuCommand(FormState& form, const MenuCommand& command) {
  render();  // the closed drop-down's cells come back before the handler runs
  if (command.kind == MenuCommand::Kind::Title) {
    raise(form, form.layout.menu[size_t(command.title)].name, Event::Click);
  } else if (command.kind == MenuCommand::Kind::Item) {
    // Handled before the title is used as an index into the layout's menu. Item 1 maximises the
    // form, any other item undoes it.
    if (command.title == kControlMenu) {
      setMaximised(form, command.item == 1);
      return;
    }
    raise(form, form.layout.menu[size_t(command.title)].items[size_t(command.item)].name,
          Event::Click);
  }
}

void WindowLayerImpl::onKey(const platform::KeyEvent& key) {
  FormState* form = active();
  if (!form) return;
  // A Ctrl shortcut clicks its item whatever has the focus, even with the menu open.
  if (char letter = key.with(platform::kCtrl); letter > '@' && letter <= '_') {
    auto [title, item] = shortcutItem(*form, letter);
    // A letter without a matching item falls through, so the open menu or the focused text box can
    // still get the key.
    if (title >= 0) {
      menu.close();
      runMenuCommand(*form, {MenuCommand::Kind::Item, title, item});
      return;
    }
  }
  // An open menu takes every key that is not a matching shortcut, even one that yields no command
  // to run.
  if (menu.active()) {
    MenuCommand c = menuKey(menu, *form, key);
    render();
    runMenuCommand(*form, c);
    return;
  }
  if (key.is(Key::F10) && !form->layout.menu.empty()) {
    menu = MenuState{0, false, -1};
    render();
    return;
  }
  // The cast matters because isalpha is undefined for negative char values.
  if (char letter = key.with(platform::kAlt); std::isalpha(static_cast<unsigned char>(letter))) {
    int title = titleForLetter(*form, letter);
    if (title >= 0) {
      MenuCommand c = openTitle(menu, *form, title);
      render();
      runMenuCommand(*form, c);
      return;
    }
  }
  if (key.is(Key::Tab) || key.is(Key::Tab, platform::kShift)) {
    // Plain Tab has no modifiers and goes forward; Shift+Tab goes back.
    int next = nextInTabOrder(*form, form->focus, key.modifiers == 0 ? +1 : -1);
    if (next >= 0) setFocus(*form, next, true);
    return;
  }
  if (form->focus < 0) return;
  ControlState& c = form->controls[size_t(form->focus)];
  if (c.layout.kind == ControlKind::CommandButton) {
    if (key.is(Key::Enter) || key.typed(" ")) raise(*form, c.layout.name, Event::Click);
  } else if (c.layout.kind == ControlKind::TextBox) {
    // A key the editor does not accept causes neither scrolling nor a redraw. After an accepted
    // one the editor is given the interior's current size to scroll by.
    if (c.editor.key(key)) {
      Rect in = interiorRect(*form, form->focus);
      c.editor.scrollTo(in.height, in.width);
      render();
    }
  }
}

}  // namespace forms
