// SPDX-License-Identifier: GPL-3.0-or-later
// What the window layer does to forms: loading, showing and hiding forms and
// controls, printing into picture boxes, handing the screen over and back.
#include <algorithm>
#include <stdexcept>

#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/layer_impl.h"
#include "forms/utf8.h"
#include "platform/failures/failure.h"

namespace forms {

// Carries out the operations on forms: each changes the state first and then asks for a redraw
// through render, which only marks the screen. The layer and its forms point at each other, and
// adopt, forget and this destructor clear both directions, so either side may be destroyed first.
// show and hide keep zOrder in step with each form's visible flag, the last entry being the active
// form.
WindowLayerImpl::~WindowLayerImpl() {
  for (FormState* f : known) f->layer = nullptr;
}

FormState& WindowLayerImpl::adopt(Form& form) {
  FormState& s = stateOf(form);
  if (s.layer != this) {
    // A form belongs to one layer at a time. forget sets the form's layer to null, so it has to
    // come before the assignment below.
    if (s.layer) s.layer->forget(s);
    s.layer = this;
    known.push_back(&s);
  }
  return s;
}

void WindowLayerImpl::forget(FormState& form) {
  std::erase(known, &form);
  std::erase(zOrder, &form);
  // A press waiting for its release also points at the form and would outlive it.
  if (press.form == &form) press = {};
  form.layer = nullptr;
}

FormState* WindowLayerImpl::active() const {
  return zOrder.empty() ? nullptr : zOrder.back();
}

void WindowLayerImpl::load(FormState& form) {
  if (form.loaded) return;
  // Set before the event is raised, so that a Load handler which shows its own form does not raise
  // Load again.
  form.loaded = true;
  raise(form, form.layout.name, Event::Load);
}

void WindowLayerImpl::show(FormState& form) {
  load(form);
  menu.close();
  // Tested after load, because a Load handler may already have shown the form, and a second entry
  // in zOrder must not arise.
  if (form.visible) {
    // Already showing: only brought to the front.
    std::erase(zOrder, &form);
    zOrder.push_back(&form);
    render();
    return;
  }
  form.visible = true;
  zOrder.push_back(&form);
  clearAndMarkShown(form);
  // A focus kept from an earlier showing stays if it is still possible; otherwise the first
  // control in tab order gets it.
  if (!canFocus(form, form.focus)) form.focus = nextInTabOrder(form, -1, +1);
  if (form.focus >= 0) form.pendingGotFocus = form.focus;
  render();
}

void WindowLayerImpl::hide(FormState& form) {
  // Hiding a form that was never loaded still loads it, even though nothing is on the screen to
  // remove.
  load(form);
  if (!form.visible) return;
  if (active() == &form) menu.close();
  form.visible = false;
  std::erase(zOrder, &form);
  uncover(formRect(form));
  render();
}

void WindowLayerImpl::setVisible(FormState& form, const std::string& control, bool visible) {
  ControlState& c = form.control(control);
  if (c.visible == visible) return;  // showing a shown control changes nothing
  std::vector<bool> before(form.controls.size());
  for (size_t i = 0; i < before.size(); ++i) before[i] = form.shown(int(i));
  c.visible = visible;
  for (size_t i = 0; i < before.size(); ++i) {
    ControlState& ci = form.controls[i];
    if (!before[i] && form.shown(int(i)) && ci.isPicture()) {
      ci.clearContent();
      ci.paintPending = true;
    }
  }
  // A focus hidden goes on as Tab would take it; a form left without one
  // gives it to the first control in tab order that shows. Its GotFocus
  // runs when the loop is next idle, after the running handler.
  if (!canFocus(form, form.focus)) setFocus(form, nextInTabOrder(form, form.focus, +1), false);
  render();
}

void WindowLayerImpl::print(FormState& form, const std::string& picture,
                            const platform::PrintItems& items, bool lineEnd) {
  ControlState& c = form.control(picture);
  if (!c.isPicture()) throw std::invalid_argument(picture + " is not a picture box");
  int rows = c.innerRows(), cols = c.innerCols();
  for (const platform::PrintItem& item : items) {
    for (char32_t ch : decodeUtf8(item.text)) {
      // No wrap: what falls outside the interior is lost, the position moves on.
      if (c.currentY >= 0 && c.currentY < rows && c.currentX >= 0 && c.currentX < cols) {
        // With 10 columns, position X 3, Y 2 is cell 23.
        platform::Cell& cell = c.content[size_t(c.currentY * cols + c.currentX)];
        cell = {ch, std::uint8_t(c.layout.fore), std::uint8_t(c.layout.back), false};
      }
      ++c.currentX;
    }
  }
  if (lineEnd) {
    c.currentX = 0;
    ++c.currentY;
  }
  render();
}

void WindowLayerImpl::hideScreen() {
  if (screenShown) clearAway();
}

void WindowLayerImpl::showScreen() {
  // Comes before the screenShown test, so an open modal box makes this fail even when the screen
  // is already showing.
  if (!modals.empty()) throw platform::Failure(platform::message::kModalFormDisplayed);
  // The screen of forms needs the 80-column text screen.
  if (platform::kScreenColumns != 80)
    throw platform::Failure(platform::message::kInvalidScreenMode);
  if (screenShown) return;
  screenShown = true;
  for (FormState* f : zOrder) clearAndMarkShown(*f);
  render();
}

void WindowLayerImpl::clearAway() {
  menu.close();
  press = {};
  screenShown = false;
  console.cells().fill(platform::Cell{});
  console.setCursor({});
  // Whatever takes the screen names itself; the forms, back, are named anew.
  console.setTitle({});
  announced = {};
}

void WindowLayerImpl::setMaximised(FormState& form, bool maximised) {
  if (form.maximised == maximised) return;
  // formRect depends on the maximised flag, so the old area has to be taken before the flag
  // changes.
  Rect before = formRect(form);
  form.maximised = maximised;
  uncover(before);
  clearAndMarkShown(form);
  render();
}

}  // namespace forms
