// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_dialogues.h"

#include <string>

#include "platform/failures/failure.h"
#include "platform/numbers/number_text.h"

namespace memory {
namespace {

// Asks for a bank's name and its frequencies and writes them to a file, or asks for a name and
// reads a bank back. Both paths stop at an empty name, before touching a file, and turn a
// platform::Failure into a message box.
constexpr const char* kNamePrompt =
    "Please Enter the Name you would like the new bank of 20 memory frequencies to be called!";
constexpr const char* kNameTitle = "INPUT FILE NAME";
constexpr const char* kNameDefault = "Enter file name here ->";
constexpr const char* kFrequencyPrompt = "ENTER FREQUENCY NOW";
constexpr const char* kFrequencyDefault = "EG...14.2505";
constexpr const char* kOpenPrompt = "FILE NAME TO OPEN?";
constexpr const char* kOpenTitle = "FREQUENCY ALLOCATION TO MEMORIES";

void writeBank(forms::WindowLayer& ui, const std::string& name) {
  BankWriter bank(name);
  for (int k = 1; k <= kMemories; ++k) {
    // Titled " 1" to " 27"; a cancelled prompt is an empty line.
    bank.writeEntry(
        ui.inputBox(kFrequencyPrompt, platform::numberText(float(k)), kFrequencyDefault));
  }
  // Reached only after the last prompt; a Failure thrown earlier skips it and leaves the new bank
  // unfinished.
  bank.finish();
}

}  // namespace

void runCreateDialogue(forms::WindowLayer& ui) {
  const std::string name = ui.inputBox(kNamePrompt, kNameTitle, kNameDefault);
  if (name.empty()) return;
  try {
    writeBank(ui, name);
  } catch (const platform::Failure& failure) {
    ui.messageBox(failure.what());
  }
}

std::optional<Bank> runLoadDialogue(forms::WindowLayer& ui) {
  const std::string name = ui.inputBox(kOpenPrompt, kOpenTitle, "");
  if (name.empty()) return std::nullopt;
  try {
    return readBank(name);
  } catch (const platform::Failure& failure) {
    ui.messageBox(failure.what());
    // The caller gets the same empty result as for a cancelled prompt; the message has already
    // been shown.
    return std::nullopt;
  }
}

}  // namespace memory
