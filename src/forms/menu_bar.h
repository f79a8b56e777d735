// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: where titles and drop-down items stand, how they are drawn,
// and how the keyboard moves through them. The state is the layer's; this
// module only reads and steps it.
#pragma once

#include <string>
#include <vector>

#include "forms/canvas.h"
#include "forms/form_state.h"

namespace forms {

// The title index of the control box's own menu (Restore, Maximize).
inline constexpr int kControlMenu = -2;

struct MenuState {
  int title = -1;  // -1: the bar is not in use
  // Pulled down: the title in use shows its drop-down when it has items, and
  // stays pulled down while the arrows move across the bar.
  bool dropped = false;
  int item = -1;
  bool active() const { return title != -1; }
  void close() { *this = MenuState{}; }
};

// What a menu key or click asks the layer to do once the menu has closed.
struct MenuCommand {
  enum class Kind { None, Title, Item } kind = Kind::None;
  int title = -1;
  int item = -1;
};

const std::vector<MenuItemLayout>& menuItems(const FormState& form, int title);
Rect titleRect(const FormState& form, int title);
Rect dropDownRect(const FormState& form, int title);
Rect itemRect(const FormState& form, int title, int item);
int titleAt(const FormState& form, int row, int col);  // -1 for none
int itemAt(const FormState& form, int title, int row, int col);
// The title whose caption starts with this letter (any case), -1 for none.
int titleForLetter(const FormState& form, char letter);
// The item with a Ctrl shortcut for this letter: {title, item} or {-1, -1}.
std::pair<int, int> shortcutItem(const FormState& form, char letter);

// The titles on the bar, the one in use highlighted.
void drawMenuTitles(Canvas& canvas, const FormState& form, const MenuState& menu);
void drawDropDown(Canvas& canvas, const FormState& form, const MenuState& menu);
// The hidden cursor on what is lit while the menu is in use: the first
// character of the selected item's caption in a pulled-down menu, else of the
// title's.
platform::Cursor menuCursor(const FormState& form, const MenuState& menu);

// Opens a title as Alt with its letter does: a title without items is a
// command at once.
MenuCommand openTitle(MenuState& menu, const FormState& form, int title);
// One key while the menu is in use.
MenuCommand menuKey(MenuState& menu, const FormState& form, const platform::KeyEvent& key);

}  // namespace forms
