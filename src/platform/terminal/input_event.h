// SPDX-License-Identifier: GPL-3.0-or-later
// Input as the program receives it: keys (keys.h), mouse presses and releases, resizes.
#pragma once

#include <variant>

#include "platform/terminal/keys.h"

namespace platform {

struct MouseEvent {
  enum class Action { Press, Release };
  Action action = Action::Press;
  int row = 0;  // screen cell, 0-based
  int col = 0;
  int button = 1;  // 1 left, 2 middle, 3 right
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct ResizeEvent {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent>;

}  // namespace platform
