// SPDX-License-Identifier: GPL-3.0-or-later
// What a form holds while the program runs: its controls, the focus, the
// handlers and words bound to it, and whether it is loaded, shown and
// maximised. The window layer keeps it behind each Form.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/control.h"
#include "forms/event.h"
#include "forms/layout.h"

namespace forms {

class WindowLayer;

// A menu entry's caption as drawn: the text before the tab, and the shortcut label after it.
struct MenuItemText {
  std::u32string caption, label;
};

struct MenuTitleText {
  std::u32string caption;
  std::vector<MenuItemText> items;  // beside the layout's items, in their order
};

class FormState {
 public:
  explicit FormState(FormLayout layout);

  const FormLayout& layout() const { return layout_; }
  const std::string& name() const { return layout_.name; }
  // The layout's captions, decoded once for drawing.
  const std::u32string& caption() const { return caption_; }
  const std::vector<MenuTitleText>& menuText() const { return menuText_; }

  // Binds a handler to (target, event): a control, a menu entry, or the form
  // by its own name. A name the form does not have throws
  // std::invalid_argument, a second binding std::logic_error.
  void bind(const std::string& target, Event event, Handler handler);
  const Handler* handler(const std::string& target, Event event) const;
  // What a screen reader is told the control is; a second throws std::logic_error.
  void describe(const std::string& control, std::function<std::string()> words);
  const std::function<std::string()>* describer(int control) const;

  int controlCount() const { return int(controls_.size()); }
  Control& control(int index) { return controls_[size_t(index)]; }
  const Control& control(int index) const { return controls_[size_t(index)]; }
  // Throws std::invalid_argument for a name the layout does not hold.
  Control& control(const std::string& name) { return control(require(name)); }
  const Control& control(const std::string& name) const { return control(require(name)); }
  // -1 when no control has that name.
  int find(const std::string& name) const;
  int require(const std::string& name) const;
  // Containers before what they hold, siblings in table order.
  const std::vector<int>& drawOrder() const { return drawOrder_; }
  // Its own flag and every container's.
  bool shown(int index) const;
  // Sets a control's own flag. Returns the picture boxes it brings into view.
  std::vector<int> setControlVisible(int index, bool visible);

  bool loaded() const { return loaded_; }
  void setLoaded() { loaded_ = true; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  bool maximised() const { return maximised_; }
  void setMaximised(bool maximised) { maximised_ = maximised; }
  // The control that has the focus, -1 for none.
  int focus() const { return focus_; }
  void setFocus(int control) { focus_ = control; }

  // The layer that knows the form, if one does: it is told when the form goes.
  WindowLayer* layer() const { return layer_; }
  void setLayer(WindowLayer* layer) { layer_ = layer; }

 private:
  // The form itself, one of its controls, or a menu title or item.
  bool names(const std::string& target) const;

  FormLayout layout_;
  std::u32string caption_;
  std::vector<MenuTitleText> menuText_;  // beside the layout's menu titles
  std::map<std::pair<std::string, Event>, Handler> handlers_;
  std::map<int, std::function<std::string()>> describers_;  // by control
  std::vector<Control> controls_;
  std::vector<int> drawOrder_;
  bool loaded_ = false;
  bool visible_ = false;
  bool maximised_;
  int focus_ = -1;
  WindowLayer* layer_ = nullptr;
};

}  // namespace forms
