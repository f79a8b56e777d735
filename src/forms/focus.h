// SPDX-License-Identifier: GPL-3.0-or-later
// Tab order: which control Tab and Shift+Tab move the focus to, and where the
// terminal's cursor shows the focus.
#pragma once

#include "forms/form_state.h"
#include "platform/terminal/cells.h"

namespace forms {

// Whether the control may hold the focus now: shown, and not a frame or a label.
bool canFocus(const FormState& form, int control);

// The next control in tab order after `from` (direction +1) or before it (-1),
// wrapping around; from -1 starts at the ends. -1 when none can take the focus.
int nextInTabOrder(const FormState& form, int from, int direction);

// The cursor on the focused control, for the eye and for screen readers: on a
// button its caption's first character, hidden (the swapped colours mark it);
// in a text box the insertion point, shown; on a picture box, shown since
// nothing else marks it, the first cell of its interior that `shown` (the
// screen as drawn) holds text in, neither a blank nor a border, so that a
// reader that says the cursor's row says that text (its first interior cell
// when it holds none). Hidden at the form's corner when nothing that shows
// has the focus. A form that names a label for it (FormLayout::cursorOn)
// has it hidden on the label's first character instead.
platform::Cursor focusCursor(const FormState& form, const platform::CellBuffer& shown);

}  // namespace forms
