// The memory window `Memory`: 27 memory channels recalled to the radio, and the
// dialogues that make and load memory files. Opened from the main window's
// `Command1` and "Create Memory File" (Ctrl+C).
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace memory {

class MemoryWindow {
 public:
  MemoryWindow(shell::Services& services, shell::Ft757& main);

 private:
  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace memory
