// SPDX-License-Identifier: GPL-3.0-or-later
// Paint and GotFocus raised by the layer on its own. Inside a handler they are
// only marked; servePending runs them when the loop is idle, so a handler
// never sees another handler run in the middle of its statements.
#include "forms/form_geometry.h"
#include "forms/layer_impl.h"

namespace forms {

void WindowLayerImpl::clearAndMarkShown(FormState& form) {
  for (int i = 0; i < int(form.controls.size()); ++i) {
    ControlState& c = form.controls[size_t(i)];
    if (!c.isPicture() || !form.shown(i)) continue;
    c.clearContent();
    c.paintPending = true;
  }
}

void WindowLayerImpl::uncover(const Rect& area) {
  for (FormState* form : zOrder) {
    for (int i = 0; i < int(form->controls.size()); ++i) {
      ControlState& c = form->controls[size_t(i)];
      if (!c.isPicture() || !form->shown(i)) continue;
      Rect cut = intersect(visibleInterior(*form, i), area);
      if (isEmpty(cut)) continue;
      Rect in = interiorRect(*form, i);
      platform::Cell blank{U' ', std::uint8_t(c.layout.fore), std::uint8_t(c.layout.back), false};
      for (int row = cut.top; row < cut.top + cut.height; ++row)
        for (int col = cut.left; col < cut.left + cut.width; ++col)
          c.content[size_t((row - in.top) * c.innerCols() + (col - in.left))] = blank;
      c.paintPending = true;
    }
  }
}

bool WindowLayerImpl::servePending() {
  if (!screenShown) return false;
  // Bottom form first, so the active one's handlers have the last word.
  std::vector<FormState*> forms = zOrder;
  for (FormState* form : forms) {
    if (!form->visible) continue;
    int focus = form->pendingGotFocus;
    form->pendingGotFocus = -1;
    if (focus >= 0 && focus == form->focus) {
      raise(*form, form->controls[size_t(focus)].layout.name, Event::GotFocus);
      return true;
    }
    for (int i = 0; i < int(form->controls.size()); ++i) {
      ControlState& c = form->controls[size_t(i)];
      if (!c.paintPending) continue;
      c.paintPending = false;
      if (!form->shown(i)) continue;
      raise(*form, c.layout.name, Event::Paint);
      return true;
    }
  }
  return false;
}

void WindowLayerImpl::raise(FormState& form, const std::string& target, Event event) {
  const Handler* h = form.handler(target, event);
  if (!h) return;
  Handler run = *h;  // a copy: the form may be rebuilt while its handler runs
  struct Running {
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
  } guard(running);
  run();
  render();
}

void WindowLayerImpl::setFocus(FormState& form, int control, bool now) {
  if (form.focus == control) return;
  form.focus = control;
  render();
  if (control < 0) return;
  if (now) {
    raise(form, form.controls[size_t(control)].layout.name, Event::GotFocus);
  } else {
    form.pendingGotFocus = control;
  }
}

}  // namespace forms
