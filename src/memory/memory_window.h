// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window `Memory`: 27 memory channels recalled to the radio, and the
// dialogues that make and load memory files. Opened from the main window's
// `Command1` and "Create Memory File" (Ctrl+C). It keeps its own frequencies
// and never touches the main window's.
#pragma once

#include <string>

#include "cat/frequency_slots.h"
#include "forms/window_layer.h"
#include "shell/main_window.h"
#include "shell/services.h"

namespace memory {

class MemoryWindow {
 public:
  MemoryWindow(shell::Services& services, shell::Ft757& main);

 private:
  void bindEvents();
  void open();
  void returnToMain();
  void recall(int memory);
  // Sends the memory that `MemIndex` selects with `MemOpcode` (clamped in
  // place), then prints the list again.
  void commandStep();
  void paintList();
  // Memory k's frequency as the list prints it.
  std::string frequencyText(int memory) const;
  void loadFile();

  shell::Services& services_;
  forms::WindowLayer& ui_;
  shell::Ft757& main_;
  forms::Form form_;
  // MemFreq (entries 1 to 27; 0 is never used), MemIndex and MemOpcode.
  cat::FrequencySlots<28> mem_;
};

}  // namespace memory
