// SPDX-License-Identifier: GPL-3.0-or-later
// The events the window layer raises, and the handlers bound to them.
#pragma once

#include <functional>

namespace forms {

// Load: a form, once, when it is loaded. Click: a button, a menu item or a
// title without items, by mouse, keyboard or shortcut. Paint: a picture box
// whose contents must be drawn again. GotFocus: a control that receives the
// input focus.
enum class Event { Load, Click, Paint, GotFocus };

// What runs for one event of one target; an event without a handler does nothing.
using Handler = std::function<void()>;

}  // namespace forms
