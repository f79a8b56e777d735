// SPDX-License-Identifier: GPL-3.0-or-later
// What a form holds while the program runs: its controls' visibility, picture
// contents and print positions, text box contents, focus, handlers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/geometry.h"
#include "forms/text_editor.h"
#include "forms/window_layer.h"
#include "platform/terminal/cells.h"

namespace forms {

// A menu entry's caption as drawn: the text before the tab, and the shortcut label after it.
struct MenuItemText {
  std::u32string caption, label;
};

struct MenuTitleText {
  std::u32string caption;
  std::vector<MenuItemText> items;  // beside the layout's items, in their order
};

struct ControlState {
  ControlLayout layout;
  std::u32string caption;  // the layout's, decoded once
  int parent = -1;         // index of the container, -1 for the form
  bool visible = true;
  bool paintPending = false;
  // Picture box: its interior as last drawn, and the print position.
  int currentX = 0, currentY = 0;
  std::vector<platform::Cell> content;
  // Text box.
  TextEditor editor;

  bool isPicture() const { return layout.kind == ControlKind::PictureBox; }
  bool focusable() const { return layout.kind != ControlKind::Frame; }
  bool bordered() const {
    return layout.kind == ControlKind::PictureBox || layout.kind == ControlKind::TextBox;
  }
  int innerRows() const { return std::max(0, layout.height - (bordered() ? 2 : 0)); }
  int innerCols() const { return std::max(0, layout.width - (bordered() ? 2 : 0)); }
  void clearContent();
};

// A form's private state, which the layer's modules share.
struct FormState {
  explicit FormState(FormLayout l);

  FormLayout layout;
  // The layout's captions decoded once, for drawing.
  std::u32string caption;
  std::vector<MenuTitleText> menuText;  // beside the layout's menu titles
  std::map<std::pair<std::string, Event>, Handler> handlers;
  std::map<int, std::function<std::string()>> describers;  // by control
  std::vector<ControlState> controls;
  std::vector<int> drawOrder;  // containers before what they hold, siblings in table order
  bool loaded = false;
  bool visible = false;
  bool maximised = true;
  int focus = -1;
  int pendingGotFocus = -1;
  WindowLayerImpl* layer = nullptr;  // the layer that knows this form, if any

  // -1 when no control has that name.
  int find(const std::string& name) const;
  // Throws std::invalid_argument for a name the layout does not hold.
  int require(const std::string& name) const;
  ControlState& control(const std::string& name) { return controls[size_t(require(name))]; }
  // Its own flag and every container's.
  bool shown(int index) const;
  // The form itself, one of its controls, or a menu title or item.
  bool names(const std::string& target) const;
  const Handler* handler(const std::string& target, Event event) const;
};

}  // namespace forms
