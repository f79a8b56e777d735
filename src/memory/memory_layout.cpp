// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_layout.h"

namespace memory {
namespace {

using forms::ControlKind;
constexpr auto kButton = ControlKind::CommandButton;

// Per column of memory buttons: the buttons' Left and Width, and the
// frequency field right after them.
struct MemoryColumn {
  int buttonLeft, buttonWidth, fieldWidth;
};
constexpr MemoryColumn kColumns[] = {{1, 12, 12}, {25, 13, 13}, {51, 13, 12}};
constexpr int kPerColumn = 9;
constexpr int kFirstRow = 4;
constexpr int kRowStep = 2;

int columnOf(int memory) {
  return (memory - 1) / kPerColumn;
}
int rowOf(int memory) {
  return kFirstRow + kRowStep * ((memory - 1) % kPerColumn);
}

forms::FormLayout makeLayout() {
  forms::FormLayout f;
  f.name = "Memory";
  f.caption = "Memory";
  f.back = 7;
  f.fore = 0;
  f.restored = {3, 15, 20, 63};
  f.maximised = true;
  // name, kind, caption, container, top, left, height, width, back, fore, tab, shown
  f.controls = {
      {"Picture1", ControlKind::PictureBox, "", "", 0, 0, 23, 78, 3, 0, 0, true},
      {"Command1", kButton, "Make New Memory File", "Picture1", 0, 1, 3, 22, 9, 0, 1, true},
      {"Command2", kButton, "Return to main window", "Picture1", 0, 25, 3, 24, 12, 0, 2, true},
      {"Command3", kButton, "Load File To Memories", "Picture1", 0, 52, 3, 23, 14, 0, 3, true},
  };
  for (int k = 1; k <= kMemories; ++k) {
    const MemoryColumn& c = kColumns[columnOf(k)];
    f.controls.push_back({MemoryButton(k), kButton, "Memory " + std::to_string(k), "Picture1",
                          rowOf(k), c.buttonLeft, 1, c.buttonWidth, 7, 0, k + 3, true});
  }
  return f;
}

}  // namespace

const forms::FormLayout& MemoryLayout() {
  static const forms::FormLayout layout = makeLayout();
  return layout;
}

std::string MemoryButton(int memory) {
  return "Command" + std::to_string(memory + 3);
}

FrequencyField FrequencyFieldOf(int memory) {
  const MemoryColumn& c = kColumns[columnOf(memory)];
  return {c.buttonLeft + c.buttonWidth, rowOf(memory), c.fieldWidth};
}

}  // namespace memory
