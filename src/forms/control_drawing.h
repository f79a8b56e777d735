// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the four kinds of control into their place on the screen.
#pragma once

#include <string>

#include "forms/canvas.h"
#include "forms/form_state.h"

namespace forms {

// A command button: the caption centred on its middle row; three rows and more
// get a frame. The focused button is drawn with its colours swapped.
void drawButton(Canvas& canvas, const Rect& r, const std::u32string& caption, int fg, int bg,
                bool focused);

// One control of a form, cut by the canvas's clip.
void drawControl(Canvas& canvas, const FormState& form, int index, bool focused);

}  // namespace forms
