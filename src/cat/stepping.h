// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's step and toggle buttons, as data.
#pragma once

#include <cstdint>
#include <span>

namespace cat {

// A step button moves the current frequency by `step` MHz (negative: down).
struct StepButton {
  const char* control;
  float step;
};

// A toggle button sends its opcode with the current frequency, unchanged.
struct ToggleButton {
  const char* control;
  std::uint8_t opcode;
};

std::span<const StepButton> stepButtons();
std::span<const ToggleButton> toggleButtons();

}  // namespace cat
