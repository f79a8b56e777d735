// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer's public face: each call goes to its working state; the
// dialogue boxes are built here, afresh for every call.
#include "forms/window_layer.h"

#include "forms/form_geometry.h"
#include "forms/input_box.h"
#include "forms/layer_impl.h"
#include "forms/message_box.h"
#include "platform/failures/failure.h"

namespace forms {

// Turns calls on a Form into work on its FormState: show, hide, setVisible, setPrintPosition and
// print first pass the form through adopt(), then act on the state it returns. Input enters
// through step(), one turn per call; run() loops on a condition that stays false, so it is left
// only by an exception. The console holds a composer that captures this, set in the constructor
// and taken off in the destructor. The rectangle queries read the state through stateOf() instead
// of adopting the form.
WindowLayer::WindowLayer(platform::Console& console)
    : console_(console), impl_(std::make_unique<WindowLayerImpl>(console)) {
  console_.setComposer([this] { impl_->compose(); });
}
WindowLayer::~WindowLayer() {
  // The composer calls through impl_, and members are destroyed after this body, so it has to come
  // off here, while impl_ still exists.
  console_.setComposer(nullptr);
}

void WindowLayer::run() {
  impl_->runUntil([] { return false; });
  throw platform::ProgramEnd{0};  // never reached: the loop above has no end of its own
}

void WindowLayer::show(Form& form) {
  impl_->show(impl_->adopt(form));
}
void WindowLayer::hide(Form& form) {
  impl_->hide(impl_->adopt(form));
}
void WindowLayer::setVisible(Form& form, const std::string& control, bool visible) {
  impl_->setVisible(impl_->adopt(form), control, visible);
}

void WindowLayer::setPrintPosition(Form& form, const std::string& picture, int currentX,
                                   int currentY) {
  ControlState& c = impl_->adopt(form).control(picture);
  c.currentX = currentX;
  c.currentY = currentY;
}

void WindowLayer::print(Form& form, const std::string& picture, const platform::PrintItems& items,
                        bool lineEnd) {
  impl_->print(impl_->adopt(form), picture, items, lineEnd);
}

std::string WindowLayer::inputBox(const std::string& prompt, const std::string& title,
                                  const std::string& defaultText) {
  InputBox box(prompt, title, defaultText);
  // The box lives in this stack frame; its result is read once the modal run has returned and
  // before the box goes.
  impl_->runModal(box);
  return box.result();
}

void WindowLayer::messageBox(const std::string& message) {
  MessageBox box(message);
  impl_->runModal(box);
}

void WindowLayer::hideScreen() {
  impl_->hideScreen();
}
void WindowLayer::showScreen() {
  impl_->showScreen();
}
bool WindowLayer::formsShowing() const {
  return impl_->screenShown && !impl_->zOrder.empty();
}
void WindowLayer::end(int code) {
  throw platform::ProgramEnd{code};
}
void WindowLayer::clearAway() {
  impl_->clearAway();
}
bool WindowLayer::step(int timeoutMs) {
  return impl_->step(timeoutMs);
}

void WindowLayer::runUntilIdle() {
  while (impl_->step(0)) {
  }
  console_.flush();
}

std::optional<Rect> WindowLayer::screenRect(const Form& form, const std::string& control) const {
  const FormState& s = WindowLayerImpl::stateOf(form);
  if (!s.visible || !impl_->screenShown) return std::nullopt;
  int i = s.find(control);
  if (i >= 0) {
    if (!s.shown(i)) return std::nullopt;
    // A control that counts as shown can still have no visible cells; that gives nullopt too, so a
    // caller never gets an empty rectangle.
    Rect r = visibleRect(s, i);
    if (isEmpty(r)) return std::nullopt;
    return r;
  }
  const MenuState& m = impl_->menu;
  // A name that is no control may be an item of the dropped menu, which is looked up only while
  // this form is the active one.
  if (impl_->active() == &s && m.active() && m.dropped) {
    const auto& items = menuItems(s, m.title);
    for (int k = 0; k < int(items.size()); ++k)
      if (items[size_t(k)].name == control) return itemRect(s, m.title, k);
  }
  return std::nullopt;
}

std::optional<Rect> WindowLayer::menuTitleRect(const Form& form, const std::string& title) const {
  const FormState& s = WindowLayerImpl::stateOf(form);
  if (!s.visible || !impl_->screenShown) return std::nullopt;
  for (int t = 0; t < int(s.layout.menu.size()); ++t)
    if (s.layout.menu[size_t(t)].name == title) return titleRect(s, t);
  return std::nullopt;
}

}  // namespace forms
