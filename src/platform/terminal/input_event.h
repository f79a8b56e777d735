// SPDX-License-Identifier: GPL-3.0-or-later
// Input as the program receives it: PC key codes, mouse presses and releases, resizes.
#pragma once

#include <string>
#include <variant>

namespace platform {

// A key as the PC keyboard buffer held it: one character, or for an extended
// key two characters, NUL and the scan code (see keys.h).
struct KeyEvent {
  std::string code;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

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
