// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window's layout: three buttons along the top and 27 memory
// buttons in three columns, all inside one picture box, no menu bar; and the
// field beside each memory button where its frequency is printed.
#pragma once

#include "forms/layout.h"

namespace memory {

inline constexpr int kMemories = 27;

const forms::FormLayout& memoryLayout();

// Where memory k's frequency stands inside Picture1, beside its button
// (memory_form::memoryButton(k)): its print position and the columns up to
// the next column of buttons or the edge.
struct FrequencyField {
  int currentX, currentY, width;
};
FrequencyField frequencyFieldOf(int memory);

}  // namespace memory
