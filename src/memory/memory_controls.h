// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the memory window `Memory` and of its controls. Some are the
// same texts as names on the main window (cat/ft757_controls.h), where they
// are other controls: each form's are in its namespace.
#pragma once

#include <string>

namespace memory_form {

inline constexpr const char* Memory = "Memory";  // the form itself

inline constexpr const char* Picture1 = "Picture1";  // the memory list, holding every button
inline constexpr const char* Command1 = "Command1";  // "Make New Memory File"
inline constexpr const char* Command2 = "Command2";  // "Return to main window"
inline constexpr const char* Command3 = "Command3";  // "Load File To Memories"

// The button that recalls memory k (1 to 27), "Memory k": Command4 to Command30.
inline std::string memoryButton(int memory) {
  return "Command" + std::to_string(memory + 3);
}

}  // namespace memory_form
