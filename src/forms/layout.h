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
  TextBox,        // single border; several lines that wrap, or one that scrolls sideways
  Frame,          // caption on its top line
  Label,          // caption broken between words over its rows; takes no focus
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
  // A text box of one line starts with its text wholly selected, and leaves
  // Enter to the form.
  bool multiLine = true;
  // A button that Enter clicks while the focus is on no button (isDefault),
  // and one that Esc clicks wherever the focus is (isCancel).
  bool isDefault = false;
  bool isCancel = false;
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

enum class FormBorder {
  Sizable,  // the title line carries the control box, minimise and maximise
  Dialog,   // a single frame, the caption centred on its top line
};

struct FormLayout {
  std::string name;
  std::string caption;
  platform::Colour back, fore;
  Rect restored;                           // where the window stands when the user restores it
  bool maximised;                          // its state when first shown
  std::vector<MenuTitleLayout> menu = {};  // none: no menu bar
  std::vector<ControlLayout> controls = {};
  FormBorder border = FormBorder::Sizable;
  // A label whose first character the hidden cursor stands on in place of
  // the focus, so that a reader that says the cursor's row says it: the
  // message of a box whose only control answers it.
  std::string cursorOn = "";
};

}  // namespace forms
