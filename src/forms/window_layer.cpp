// The window layer's operations: showing and hiding forms and controls,
// printing into picture boxes, the dialogue boxes, the screen of forms.
#include "forms/window_layer.h"

#include <algorithm>
#include <stdexcept>

#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/input_box.h"
#include "forms/layer_impl.h"
#include "forms/message_box.h"
#include "forms/utf8.h"
#include "platform/failure.h"

namespace forms {

struct WindowLayer::Impl : WindowLayerImpl {
  using WindowLayerImpl::WindowLayerImpl;
};

WindowLayerImpl::~WindowLayerImpl() {
  for (FormState* f : known) f->layer = nullptr;
}

FormState& WindowLayerImpl::adopt(Form& form) {
  FormState& s = stateOf(form);
  if (s.layer != this) {
    if (s.layer) s.layer->forget(s);
    s.layer = this;
    known.push_back(&s);
  }
  return s;
}

void WindowLayerImpl::forget(FormState& form) {
  std::erase(known, &form);
  std::erase(zOrder, &form);
  if (press.form == &form) press = {};
  form.layer = nullptr;
}

FormState* WindowLayerImpl::active() const {
  return zOrder.empty() ? nullptr : zOrder.back();
}

void WindowLayerImpl::load(FormState& form) {
  if (form.loaded) return;
  form.loaded = true;
  raise(form, form.layout.name, Event::Load);
}

void WindowLayerImpl::show(FormState& form) {
  load(form);
  menu.close();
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
  if (!canFocus(form, form.focus)) form.focus = nextInTabOrder(form, -1, +1);
  if (form.focus >= 0) form.pendingGotFocus = form.focus;
  console.setFormsShowing(screenShown);
  render();
}

void WindowLayerImpl::hide(FormState& form) {
  load(form);
  if (!form.visible) return;
  if (active() == &form) menu.close();
  form.visible = false;
  std::erase(zOrder, &form);
  uncover(formRect(form));
  if (zOrder.empty()) console.setFormsShowing(false);
  render();
}

void WindowLayerImpl::setVisible(FormState& form, const std::string& control, bool visible) {
  ControlState& c = form.control(control);
  if (c.visible == visible) return;  // showing a shown control changes nothing
  std::vector<bool> before(form.controls.size());
  for (size_t i = 0; i < before.size(); ++i) before[i] = form.shown(int(i));
  c.visible = visible;
  for (size_t i = 0; i < before.size(); ++i) {
    bool now = form.shown(int(i));
    ControlState& ci = form.controls[i];
    if (!before[i] && now && ci.isPicture()) {
      ci.clearContent();
      ci.paintPending = true;
    }
    if (before[i] && !now && form.focus == int(i)) form.focus = -1;
  }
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
  if (!screenShown) return;
  menu.close();
  press = {};
  screenShown = false;
  console.cells().fill(platform::Cell{});
  console.setCursor({});
  console.setFormsShowing(false);
}

void WindowLayerImpl::showScreen() {
  if (!modals.empty()) throw platform::Failure(platform::message::kModalFormDisplayed);
  // The screen of forms needs the 80-column text screen.
  if (platform::kScreenColumns != 80)
    throw platform::Failure(platform::message::kInvalidScreenMode);
  if (screenShown) return;
  screenShown = true;
  for (FormState* f : zOrder) clearAndMarkShown(*f);
  console.setFormsShowing(!zOrder.empty());
  render();
}

void WindowLayerImpl::clearAway() {
  menu.close();
  press = {};
  screenShown = false;
  console.cells().fill(platform::Cell{});
  console.setCursor({});
  console.setFormsShowing(false);
}

void WindowLayerImpl::setMaximised(FormState& form, bool maximised) {
  if (form.maximised == maximised) return;
  Rect before = formRect(form);
  form.maximised = maximised;
  uncover(before);
  clearAndMarkShown(form);
  render();
}

// WindowLayer forwards to its state.

WindowLayer::WindowLayer(platform::Console& console)
    : console_(console), impl_(std::make_unique<Impl>(console)) {}
WindowLayer::~WindowLayer() = default;

void WindowLayer::run(Form& startup) {
  show(startup);
  for (;;) impl_->step(-1);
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
  const FormState& s = Impl::stateOf(form);
  if (!s.visible || !impl_->screenShown) return std::nullopt;
  int i = s.find(control);
  if (i >= 0) {
    if (!s.shown(i)) return std::nullopt;
    Rect r = visibleRect(s, i);
    if (isEmpty(r)) return std::nullopt;
    return r;
  }
  const MenuState& m = impl_->menu;
  if (impl_->active() == &s && m.active() && m.dropped) {
    const auto& items = menuItems(s, m.title);
    for (int k = 0; k < int(items.size()); ++k)
      if (items[size_t(k)].name == control) return itemRect(s, m.title, k);
  }
  return std::nullopt;
}

std::optional<Rect> WindowLayer::menuTitleRect(const Form& form, const std::string& title) const {
  const FormState& s = Impl::stateOf(form);
  if (!s.visible || !impl_->screenShown) return std::nullopt;
  for (int t = 0; t < int(s.layout.menu.size()); ++t)
    if (s.layout.menu[size_t(t)].name == title) return titleRect(s, t);
  return std::nullopt;
}

}  // namespace forms
