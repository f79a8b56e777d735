// SPDX-License-Identifier: GPL-3.0-or-later
// The form object: the layout turned into control states, and its accessors.
#include <functional>
#include <stdexcept>

#include "forms/form_state.h"
#include "forms/layer_impl.h"
#include "forms/utf8.h"

namespace forms {

namespace {

MenuItemText itemText(const MenuItemLayout& item) {
  std::u32string caption = decodeUtf8(item.caption);
  size_t tab = caption.find(U'\t');
  if (tab == std::u32string::npos) return {caption, {}};
  return {caption.substr(0, tab), caption.substr(tab + 1)};
}

MenuTitleText titleText(const MenuTitleLayout& title) {
  MenuTitleText text{decodeUtf8(title.caption), {}};
  for (const MenuItemLayout& item : title.items) text.items.push_back(itemText(item));
  return text;
}

}  // namespace

void ControlState::clearContent() {
  content.assign(size_t(innerRows() * innerCols()),
                 platform::Cell{U' ', std::uint8_t(layout.fore), std::uint8_t(layout.back), false});
}

FormState::FormState(FormLayout l)
    : layout(std::move(l)), caption(decodeUtf8(layout.caption)), maximised(layout.maximised) {
  for (const MenuTitleLayout& title : layout.menu) menuText.push_back(titleText(title));
  for (const ControlLayout& c : layout.controls) {
    ControlState s;
    s.layout = c;
    s.caption = decodeUtf8(c.caption);
    s.visible = c.visible;
    // A text box wraps its words at its interior's right edge.
    if (c.kind == ControlKind::TextBox) s.editor = TextEditor(c.caption, true, s.innerCols());
    s.clearContent();
    controls.push_back(std::move(s));
  }
  for (ControlState& c : controls) {
    if (c.layout.container.empty()) continue;
    c.parent = require(c.layout.container);
  }
  std::function<void(int)> addChildren = [&](int parent) {
    for (int i = 0; i < int(controls.size()); ++i) {
      if (controls[size_t(i)].parent != parent) continue;
      drawOrder.push_back(i);
      addChildren(i);
    }
  };
  addChildren(-1);
}

int FormState::find(const std::string& name) const {
  for (int i = 0; i < int(controls.size()); ++i)
    if (controls[size_t(i)].layout.name == name) return i;
  return -1;
}

int FormState::require(const std::string& name) const {
  int i = find(name);
  if (i < 0) throw std::invalid_argument("form " + layout.name + " has no control " + name);
  return i;
}

bool FormState::shown(int index) const {
  for (int i = index; i >= 0; i = controls[size_t(i)].parent)
    if (!controls[size_t(i)].visible) return false;
  return true;
}

bool FormState::names(const std::string& target) const {
  if (target == layout.name || find(target) >= 0) return true;
  for (const MenuTitleLayout& title : layout.menu) {
    if (title.name == target) return true;
    for (const MenuItemLayout& item : title.items)
      if (item.name == target) return true;
  }
  return false;
}

const Handler* FormState::handler(const std::string& target, Event event) const {
  auto it = handlers.find({target, event});
  return it == handlers.end() ? nullptr : &it->second;
}

Form::Form(FormLayout layout) : state_(std::make_unique<FormState>(std::move(layout))) {}

Form::~Form() {
  if (state_->layer) state_->layer->forget(*state_);
}

namespace {

const char* eventName(Event event) {
  switch (event) {
    case Event::Load:
      return "Load";
    case Event::Click:
      return "Click";
    case Event::Paint:
      return "Paint";
    case Event::GotFocus:
      return "GotFocus";
  }
  return "?";
}

}  // namespace

void Form::on(const std::string& target, Event event, Handler handler) {
  // A misspelt name would leave a handler that never runs: refuse it at once.
  if (!state_->names(target))
    throw std::invalid_argument("form " + name() + " has nothing called " + target);
  // Two modules wiring the same event would silently undo one another.
  if (!state_->handlers.try_emplace({target, event}, std::move(handler)).second)
    throw std::logic_error("form " + name() + ": " + eventName(event) + " of " + target +
                           " is bound twice");
}

void Form::describe(const std::string& control, std::function<std::string()> words) {
  if (!state_->describers.try_emplace(state_->require(control), std::move(words)).second)
    throw std::logic_error("form " + name() + ": " + control + " is described twice");
}

const FormLayout& Form::layout() const {
  return state_->layout;
}
const std::string& Form::name() const {
  return state_->layout.name;
}
bool Form::loaded() const {
  return state_->loaded;
}
bool Form::visible() const {
  return state_->visible;
}
bool Form::controlVisible(const std::string& control) const {
  return state_->shown(state_->require(control));
}

const std::string& Form::text(const std::string& control) const {
  return state_->controls[size_t(state_->require(control))].editor.text();
}

int Form::currentX(const std::string& picture) const {
  return state_->controls[size_t(state_->require(picture))].currentX;
}

int Form::currentY(const std::string& picture) const {
  return state_->controls[size_t(state_->require(picture))].currentY;
}

}  // namespace forms
