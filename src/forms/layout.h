// SPDX-License-Identifier: GPL-3.0-or-later
// A form's layout as data: the form's properties, its controls and its menu bar.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/cells.h"

namespace forms {

enum class ControlKind {
  CommandButton,  // caption centred; one row, or three rows with a frame
  PictureBox,     // single border, an interior printed into
  TextBox,        // multi-line, single border
  Frame,          // caption on its top line
};

// Top and Left count from 0 inside the container's interior, in cells.
struct ControlLayout {
  std::string name;
  ControlKind kind;
  std::string caption = "";    // or the initial text of a text box
  std::string container = "";  // empty: the form
  int top, left, height, width;
  platform::Colour back, fore;
  int tabIndex;
  bool visible = true;  // shown at start
};

struct MenuItemLayout {
  std::string name;
  std::string caption;  // text after a tab is the shortcut's label
  char shortcut = 0;    // Ctrl with this letter ('L' for Ctrl+L), 0 for none
};

struct MenuTitleLayout {
  std::string name;
  std::string caption;
  std::vector<MenuItemLayout> items;  // none: the title is itself a command
};

// A window's place on the screen, in screen cells from 0.
struct Rect {
  int top, left, height, width;
};

struct FormLayout {
  std::string name;
  std::string caption;
  platform::Colour back, fore;
  Rect restored;                           // where the window stands when the user restores it
  bool maximised;                          // its state when first shown
  std::vector<MenuTitleLayout> menu = {};  // none: no menu bar
  std::vector<ControlLayout> controls = {};
};

}  // namespace forms
