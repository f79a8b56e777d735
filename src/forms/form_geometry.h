// SPDX-License-Identifier: GPL-3.0-or-later
// Where a form, its menu bar and its controls stand on the screen.
#pragma once

#include "forms/form_state.h"

namespace forms {

// The whole window, frame included.
Rect formRect(const FormState& form);
Rect menuBarRect(const FormState& form);  // empty without a menu
// Inside the frame and under the menu bar: where the controls live.
Rect formInterior(const FormState& form);

// A control's own rectangle, uncut.
Rect outerRect(const FormState& form, int control);
// Where its contents (or its children) go: inside the border of a picture or text box.
Rect interiorRect(const FormState& form, int control);
// What its containers let show: the intersection of their interiors.
Rect clipRect(const FormState& form, int control);
Rect visibleRect(const FormState& form, int control);
Rect visibleInterior(const FormState& form, int control);

// The topmost shown control under a cell, -1 for none.
int controlAt(const FormState& form, int row, int col);

// The title line's buttons; a dialogue's has none (empty rectangles).
Rect controlBoxRect(const FormState& form);
Rect minimiseRect(const FormState& form);
Rect maximiseRect(const FormState& form);

}  // namespace forms
