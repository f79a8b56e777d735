// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_window.h"

#include <algorithm>
#include <string>

#include "cat/cat_command.h"
#include "cat/ft757_controls.h"
#include "cat/line_failure.h"
#include "memory/memory_controls.h"
#include "memory/memory_dialogues.h"
#include "memory/memory_layout.h"

namespace memory {

using forms::Event;

MemoryWindow::MemoryWindow(shell::Services& services, shell::Ft757& main)
    : services_(services), ui_(services.ui), main_(main), form_(memoryLayout()) {
  bindEvents();
}

void MemoryWindow::bindEvents() {
  main_.form().on(ft757_form::Command1, Event::Click, [this] { open(); });
  main_.form().on(ft757_form::memMAKEMEMFILE, Event::Click, [this] { open(); });

  form_.on(memory_form::Picture1, Event::Paint, [this] { paintList(); });
  form_.on(memory_form::Command1, Event::Click, [this] { runCreateDialogue(ui_); });
  form_.on(memory_form::Command2, Event::Click, [this] { returnToMain(); });
  form_.on(memory_form::Command3, Event::Click, [this] { loadFile(); });
  for (int k = 1; k <= kMemories; ++k)
    form_.on(memory_form::memoryButton(k), Event::Click, [this, k] { recall(k); });

  // A screen reader hears a memory button with the frequency shown beside it.
  form_.describe(memory_form::Picture1, [] { return "Memory list"; });
  for (int k = 1; k <= kMemories; ++k) {
    form_.describe(memory_form::memoryButton(k), [this, k] {
      return "Memory " + std::to_string(k) + ", " + frequencyText(k) + " MHz, button";
    });
  }
}

void MemoryWindow::open() {
  ui_.hide(main_.form());
  ui_.show(form_);
}

void MemoryWindow::returnToMain() {
  ui_.hide(form_);
  ui_.show(main_.form());
}

// Should COM2 fail the recall, the memory keeps the value it had before the
// send's clamp, and MemIndex and MemOpcode theirs.
void MemoryWindow::recall(int memory) {
  cat::userCommand(ui_, mem_, [this, memory] {
    mem_.opcode = cat::kSetFrequency;
    mem_.index = float(memory);
    commandStep();
  });
}

void MemoryWindow::commandStep() {
  services_.link.SendCatCommand(mem_.current(), mem_.opcode);
  paintList();
}

std::string MemoryWindow::frequencyText(int memory) const {
  return platform::PrintItem(mem_.freq[size_t(memory)]).text;
}

// Each value is padded to its field, so a shorter value never leaves digits
// of the one before it standing.
void MemoryWindow::paintList() {
  for (int k = 1; k <= kMemories; ++k) {
    const FrequencyField field = frequencyFieldOf(k);
    std::string text = frequencyText(k);
    if (int(text.size()) < field.width) text.resize(size_t(field.width), ' ');
    ui_.setPrintPosition(form_, memory_form::Picture1, field.currentX, field.currentY);
    ui_.print(form_, memory_form::Picture1, {text});
  }
}

// The bank is read whole before any memory takes a value from it.
void MemoryWindow::loadFile() {
  if (auto bank = runLoadDialogue(ui_))
    std::copy(bank->begin(), bank->end(), mem_.freq.begin() + 1);
}

}  // namespace memory
