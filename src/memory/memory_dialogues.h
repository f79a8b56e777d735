// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window's two file dialogues. A file that fails them (a name that
// cannot be opened or created, a short bank, a full disk) has its message
// shown in a message box and ends the dialogue, never the program.
#pragma once

#include <optional>

#include "forms/window_layer.h"
#include "memory/memory_file.h"

namespace memory {

// "Make New Memory File": asks for a file name (cancelled or empty: nothing
// happens), then for the 27 frequencies, each written as typed as one line of
// the new bank. The old file of that name stays whole until the last line.
void runCreateDialogue(forms::WindowLayer& ui);

// "Load File To Memories": asks for a file name and reads the bank from it;
// nothing when cancelled, empty, or the file fails.
std::optional<Bank> runLoadDialogue(forms::WindowLayer& ui);

}  // namespace memory
