// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form_state.h"

#include <stdexcept>

#include "forms/utf8.h"

namespace forms {

namespace {

// The layout writes an item's caption and label as one string with a tab between them: "Open", a
// tab and "Ctrl+O" give the caption "Open" and the label "Ctrl+O". Only the first tab splits;
// without one the label is empty.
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
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when an event is added and not named here.
  return "?";
}

}  // namespace

// The argument has been moved from, so caption_ and maximised_ read layout_ instead. Members are
// initialised in the order they are declared, so layout_ has to be declared ahead of them.
FormState::FormState(FormLayout layout)
    : layout_(std::move(layout)),
      caption_(decodeUtf8(layout_.caption)),
      maximised_(layout_.maximised) {
  for (const MenuTitleLayout& title : layout_.menu) menuText_.push_back(titleText(title));
  for (const ControlLayout& c : layout_.controls) controls_.emplace_back(c);
  // A second pass, because a container may stand after its contents in the layout and can be found
  // only once all controls exist. A container name that no control has throws
  // std::invalid_argument.
  for (Control& c : controls_) {
    if (!c.layout().container.empty()) c.setParent(require(c.layout().container));
  }
  // Puts each control before its children, and brothers in layout order: with 0 a frame, 1 a label
  // on the form and 2 a button in the frame, the order is 0, 2, 1. Drawing and controlAt rely on
  // this. It is a std::function because the lambda calls itself.
  std::function<void(int)> addChildren = [&](int parent) {
    for (int i = 0; i < controlCount(); ++i) {
      if (controls_[size_t(i)].parent() != parent) continue;
      drawOrder_.push_back(i);
      addChildren(i);
    }
  };
  // Parent -1 stands for the form itself.
  addChildren(-1);
}

// The name may be the form's, a control's or a menu entry's. When the event is already bound, the
// earlier handler stays in place and this one is refused.
void FormState::bind(const std::string& target, Event event, Handler handler) {
  // A misspelt name would leave a handler that never runs: refuse it at once.
  if (!names(target))
    throw std::invalid_argument("form " + name() + " has nothing called " + target);
  // Two modules wiring the same event would silently undo one another.
  if (!handlers_.try_emplace({target, event}, std::move(handler)).second)
    throw std::logic_error("form " + name() + ": " + eventName(event) + " of " + target +
                           " is bound twice");
}

// The pointer leads into the form's own table and is null when nothing is bound.
const Handler* FormState::handler(const std::string& target, Event event) const {
  auto it = handlers_.find({target, event});
  return it == handlers_.end() ? nullptr : &it->second;
}

void FormState::describe(const std::string& control, std::function<std::string()> words) {
  // Kept by the control's index, which describer looks up. Only controls can be described: require
  // throws for a menu entry or the form's own name.
  if (!describers_.try_emplace(require(control), std::move(words)).second)
    throw std::logic_error("form " + name() + ": " + control + " is described twice");
}

const std::function<std::string()>* FormState::describer(int control) const {
  auto it = describers_.find(control);
  return it == describers_.end() ? nullptr : &it->second;
}

// Goes through the controls in layout order, so the first of two with the same name is found.
int FormState::find(const std::string& name) const {
  for (int i = 0; i < controlCount(); ++i)
    if (controls_[size_t(i)].name() == name) return i;
  return -1;
}

int FormState::require(const std::string& name) const {
  int i = find(name);
  if (i < 0) throw std::invalid_argument("form " + layout_.name + " has no control " + name);
  return i;
}

// Walks from the control up through its containers; one hidden container hides all that is in it.
// A negative index skips the loop and gives true, so callers must rule it out first, as canFocus
// does.
bool FormState::shown(int index) const {
  for (int i = index; i >= 0; i = controls_[size_t(i)].parent())
    if (!controls_[size_t(i)].visible()) return false;
  return true;
}

// Returns the picture boxes that were not shown before and are now. Showing a frame can bring in
// boxes whose own flag did not change: a visible picture in a hidden frame is returned when the
// frame is shown. Hiding a control returns an empty list.
std::vector<int> FormState::setControlVisible(int index, bool visible) {
  std::vector<bool> before(controls_.size());
  // Has to be taken before the flag changes, for all controls, since the change reaches everything
  // inside this one.
  for (size_t i = 0; i < before.size(); ++i) before[i] = shown(int(i));
  controls_[size_t(index)].setVisible(visible);
  std::vector<int> cameIntoView;
  for (size_t i = 0; i < before.size(); ++i)
    if (!before[i] && shown(int(i)) && controls_[i].isPicture()) cameIntoView.push_back(int(i));
  return cameIntoView;
}

// Covers whatever a handler may be bound to: the form, its controls, the menu titles and their
// items.
bool FormState::names(const std::string& target) const {
  if (target == layout_.name || find(target) >= 0) return true;
  for (const MenuTitleLayout& title : layout_.menu) {
    if (title.name == target) return true;
    for (const MenuItemLayout& item : title.items)
      if (item.name == target) return true;
  }
  return false;
}

}  // namespace forms
