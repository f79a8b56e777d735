// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_window.h"

#include <algorithm>
#include <cmath>

#include "cat/cat_command.h"
#include "memory/memory_dialogues.h"
#include "memory/memory_layout.h"

namespace memory {

using forms::Event;

MemoryWindow::MemoryWindow(shell::Services& services, shell::Ft757& main)
    : services_(services), ui_(services.ui), main_(main), form_(MemoryLayout()) {
  bindEvents();
}

void MemoryWindow::bindEvents() {
  main_.form().on("Command1", Event::Click, [this] { open(); });
  main_.form().on("memMAKEMEMFILE", Event::Click, [this] { open(); });

  form_.on("Picture1", Event::Paint, [this] { paintList(); });
  form_.on("Command1", Event::Click, [this] { RunCreateDialogue(ui_); });
  form_.on("Command2", Event::Click, [this] { returnToMain(); });
  form_.on("Command3", Event::Click, [this] { loadFile(); });
  for (int k = 1; k <= kMemories; ++k)
    form_.on(MemoryButton(k), Event::Click, [this, k] { recall(k); });
}

void MemoryWindow::open() {
  ui_.hide(main_.form());
  ui_.show(form_);
}

void MemoryWindow::returnToMain() {
  ui_.hide(form_);
  ui_.show(main_.form());
}

void MemoryWindow::recall(int memory) {
  memOpcode_ = std::string(1, char(cat::kSetFrequency));
  memIndex_ = float(memory);
  commandStep();
}

void MemoryWindow::commandStep() {
  // MemIndex is a single; it selects an entry after rounding to the nearest whole number.
  const long entry = std::clamp(std::lround(memIndex_), 0L, long(memFreq_.size()) - 1);
  const auto opcode = memOpcode_.empty() ? std::uint8_t(0) : std::uint8_t(memOpcode_[0]);
  services_.link.SendCatCommand(memFreq_[size_t(entry)], opcode);
  paintList();
}

// Each value is padded to its field, so a shorter value never leaves digits
// of the one before it standing.
void MemoryWindow::paintList() {
  for (int k = 1; k <= kMemories; ++k) {
    const FrequencyField field = FrequencyFieldOf(k);
    std::string text = platform::PrintItem(memFreq_[size_t(k)]).text;
    if (int(text.size()) < field.width) text.resize(size_t(field.width), ' ');
    ui_.setPrintPosition(form_, "Picture1", field.currentX, field.currentY);
    ui_.print(form_, "Picture1", {text});
  }
}

// The bank is read whole before any memory takes a value from it.
void MemoryWindow::loadFile() {
  if (auto bank = RunLoadDialogue(ui_)) std::copy(bank->begin(), bank->end(), memFreq_.begin() + 1);
}

}  // namespace memory
