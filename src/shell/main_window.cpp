// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include "cat/direct_entry.h"
#include "cat/ft757_controls.h"
#include "cat/line_failure.h"
#include "cat/stepping.h"
#include "platform/failures/failure.h"
#include "platform/screen/print_item.h"
#include "shell/ft757_layout.h"

namespace shell {

using forms::Event;

namespace {
// Runs the main window: its handlers that talk to the radio all end in SendMainCommand, which
// sends an opcode with the frequency of the selected slot and then redraws the display. A tuning
// handler therefore changes the slot first and sends second. Start-up and exit each send the dial
// lock toggle, and dialLockToggled_ tells whether start-up's is still to be undone.
constexpr int kStartSlot = 5;
constexpr int kDirectEntrySlot = 6;
constexpr float kStartFrequency = 14.25f;
}  // namespace

Ft757::Ft757(Services& services) : services_(services), ui_(services.ui), form_(ft757Layout()) {
  bindEvents();
}

void Ft757::SendMainCommand() {
  services_.link.SendCatCommand(current(), slots_.opcode);
  ShowFrequency();
}

void Ft757::SendMainCommand(std::uint8_t opcode) {
  slots_.opcode = opcode;
  SendMainCommand();
}

void Ft757::ShowFrequency() {
  // Each print starts again at the top left, and the trailing blanks cover what a longer number
  // left behind.
  ui_.setPrintPosition(form_, ft757_form::Picture2, 0, 0);
  ui_.print(form_, ft757_form::Picture2, {"Frequency is ", current(), " MHz      "});
}

void Ft757::load() {
  slots_.freq[kStartSlot] = kStartFrequency;
  slots_.index = kStartSlot;
  SendMainCommand(cat::kSetFrequency);
  SendMainCommand(cat::kDialLockToggle);
  // Set only once the send has returned; if it throws, EndFromOutside sends no toggle.
  dialLockToggled_ = true;
}

// With the line down the program ends as on any failure it cannot go on
// from, and the shell is told what the missing toggle leaves behind.
void Ft757::exit() {
  try {
    SendMainCommand(cat::kDialLockToggle);
  } catch (const platform::DeviceFailure& failure) {
    throw failure.withNote("the radio's dial may still be locked");
  }
  dialLockToggled_ = false;
  ui_.end(0);
}

void Ft757::endFromOutside() {
  if (!dialLockToggled_) return;
  dialLockToggled_ = false;
  SendMainCommand(cat::kDialLockToggle);
}

void Ft757::directEntry() {
  auto value = cat::runDirectEntry(ui_, services_.speaker);
  if (!value) return;  // the file could not be passed through; nothing is sent
  userCommand([this, value] { tuneDirect(*value); });
}

void Ft757::tuneDirect(float frequency) {
  slots_.index = kDirectEntrySlot;
  current() = frequency;
  SendMainCommand(cat::kSetFrequency);
}

void Ft757::userCommand(const std::function<void()>& action) {
  cat::userCommand(ui_, slots_, action);
}

Ft757::OutsideTune Ft757::tuneFromOutside(float frequency) {
  if (outsideHeld_ > 0) return OutsideTune::Held;
  if (cat::tryCommand(slots_, [this, frequency] { tuneDirect(frequency); }))
    return OutsideTune::LineFailed;
  return OutsideTune::Done;
}

void Ft757::bindEvents() {
  form_.on(ft757_form::Ft757, Event::Load, [this] { load(); });
  form_.on(ft757_form::Picture2, Event::Paint, [this] { ShowFrequency(); });
  form_.on(ft757_form::Command2, Event::Click, [this] { exit(); });
  form_.on(ft757_form::menEXIT, Event::Click, [this] { exit(); });

  for (const cat::StepButton& b : cat::stepButtons()) {
    float step = b.step;
    form_.on(b.control, Event::Click, [this, step] {
      userCommand([this, step] {
        current() += step;  // rounded once in single precision; the send clamps
        SendMainCommand(cat::kSetFrequency);
      });
    });
  }
  for (const cat::ToggleButton& t : cat::toggleButtons()) {
    std::uint8_t opcode = t.opcode;
    form_.on(t.control, Event::Click,
             [this, opcode] { userCommand([this, opcode] { SendMainCommand(opcode); }); });
  }

  form_.on(ft757_form::Command27, Event::Click, [this] { directEntry(); });
  form_.on(ft757_form::menDIRECT, Event::Click, [this] { directEntry(); });

  // menLOADMEM and Text1's GotFocus have no handler: they do nothing.

  // What a screen reader is told of the controls without a caption.
  form_.describe(ft757_form::Picture1, [] { return "Main panel"; });
  form_.describe(ft757_form::Picture2, [this] {
    return "Frequency display, " + platform::PrintItem(current()).text + " MHz";
  });
  form_.describe(ft757_form::Text1, [] { return "Note Pad, edit"; });
}

}  // namespace shell
