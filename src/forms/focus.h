// SPDX-License-Identifier: GPL-3.0-or-later
// Tab order: which control Tab and Shift+Tab move the focus to.
#pragma once

#include "forms/form_state.h"

namespace forms {

// Whether the control may hold the focus now: shown, and not a frame.
bool canFocus(const FormState& form, int control);

// The next control in tab order after `from` (direction +1) or before it (-1),
// wrapping around; from -1 starts at the ends. -1 when none can take the focus.
int nextInTabOrder(const FormState& form, int from, int direction);

}  // namespace forms
