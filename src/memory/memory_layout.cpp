// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_layout.h"

#include "memory/memory_controls.h"

namespace memory {
namespace {

using forms::ControlKind;
constexpr auto kButton = ControlKind::CommandButton;

// Per column of memory buttons: the buttons' Left and Width, and the
// frequency field right after them.
struct MemoryColumn {
  int buttonLeft, buttonWidth, fieldWidth;
};
// Left, width and field add up to the next column's left: 1 + 12 + 12 = 25, then 25 + 13 + 13 =
// 51. The last ends at 76, within the picture's width of 78. Change one number and its neighbours
// must follow.
constexpr MemoryColumn kColumns[] = {{1, 12, 12}, {25, 13, 13}, {51, 13, 12}};
// Three columns of nine hold exactly kMemories; a larger count would index past kColumns.
constexpr int kPerColumn = 9;
constexpr int kFirstRow = 4;
constexpr int kRowStep = 2;

// Memories count from 1, so 9 gives column 0 and 10 gives column 1. Nothing checks the range: the
// caller must pass 1 to kMemories.
int columnOf(int memory) {
  return (memory - 1) / kPerColumn;
}
// Rows start again in each column: memories 1, 10 and 19 stand at 4, memories 9, 18 and 27 at 20.
int rowOf(int memory) {
  return kFirstRow + kRowStep * ((memory - 1) % kPerColumn);
}

forms::FormLayout makeLayout() {
  using namespace memory_form;
  using enum platform::Colour;
  forms::FormLayout f;
  f.name = Memory;
  f.caption = "Memory";
  f.back = kLightGrey;
  f.fore = kBlack;
  f.restored = {3, 15, 20, 63};
  f.maximised = true;
  // Every control is shown at start unless it says otherwise; one without a
  // container stands on the form.
  f.controls = {
      {.name = Picture1,
       .kind = ControlKind::PictureBox,
       .top = 0,
       .left = 0,
       .height = 23,
       .width = 78,
       .back = kCyan,
       .fore = kBlack,
       .tabIndex = 0},
      {.name = Command1,
       .kind = kButton,
       .caption = "Make New Memory File",
       .container = Picture1,
       .top = 0,
       .left = 1,
       .height = 3,
       .width = 22,
       .back = kLightBlue,
       .fore = kBlack,
       .tabIndex = 1},
      {.name = Command2,
       .kind = kButton,
       .caption = "Return to main window",
       .container = Picture1,
       .top = 0,
       .left = 25,
       .height = 3,
       .width = 24,
       .back = kLightRed,
       .fore = kBlack,
       .tabIndex = 2},
      {.name = Command3,
       .kind = kButton,
       .caption = "Load File To Memories",
       .container = Picture1,
       .top = 0,
       .left = 52,
       .height = 3,
       .width = 23,
       .back = kYellow,
       .fore = kBlack,
       .tabIndex = 3},
  };
  // Tab indexes run on from the top buttons' 1 to 3, so memory 1 gets 4 and memory 27 gets 30.
  for (int k = 1; k <= kMemories; ++k) {
    const MemoryColumn& c = kColumns[columnOf(k)];
    f.controls.push_back({.name = memoryButton(k),
                          .kind = kButton,
                          .caption = "Memory " + std::to_string(k),
                          .container = Picture1,
                          .top = rowOf(k),
                          .left = c.buttonLeft,
                          .height = 1,
                          .width = c.buttonWidth,
                          .back = kLightGrey,
                          .fore = kBlack,
                          .tabIndex = k + 3});
  }
  return f;
}

}  // namespace

// Built on the first call and kept, so the reference stays good for later callers.
const forms::FormLayout& memoryLayout() {
  static const forms::FormLayout layout = makeLayout();
  return layout;
}

// Uses the same column and row sums as makeLayout, which keeps text and button on one line: memory
// 14 gives {38, 12, 13}.
FrequencyField frequencyFieldOf(int memory) {
  const MemoryColumn& c = kColumns[columnOf(memory)];
  return {c.buttonLeft + c.buttonWidth, rowOf(memory), c.fieldWidth};
}

}  // namespace memory
