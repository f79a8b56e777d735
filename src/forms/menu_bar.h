// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar on the screen: where its titles and a drop-down's items stand,
// which entry a letter or a Ctrl shortcut names, and how they are drawn.
#pragma once

#include <utility>
#include <vector>

#include "forms/canvas.h"
#include "forms/form_state.h"
#include "forms/menu.h"
#include "platform/terminal/cells.h"

namespace forms {

// A title's items; the control box's menu has its own.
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

// The titles on the bar, `lit` (-1 for none) highlighted.
void drawMenuTitles(Canvas& canvas, const FormState& form, int lit);
void drawDropDown(Canvas& canvas, const FormState& form, const Menu& menu);
// The hidden cursor on what is lit while the menu is in use: the first
// character of the selected item's caption in a pulled-down menu, else of the
// title's.
platform::Cursor menuCursor(const FormState& form, const Menu& menu);

}  // namespace forms
