// SPDX-License-Identifier: GPL-3.0-or-later
// The main window `Ft757`: its frequency state, the command step every control
// uses to talk to the radio, the frequency display, and the wiring of its own
// events. The screens it opens (memory, help, signal meter, band scan) bind
// the controls that open them themselves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "cat/frequency_slots.h"
#include "shell/services.h"

namespace shell {

class Ft757 {
 public:
  explicit Ft757(Services& services);

  forms::Form& form() { return form_; }

  // Sends `Opcode` with the current frequency (clamped in its slot), then
  // redraws the display. A failure of COM2 goes on to the caller.
  void SendMainCommand();
  // Stores the opcode, then sends.
  void SendMainCommand(std::uint8_t opcode);
  void ShowFrequency();
  // Makes the direct-entry slot current with this frequency and sends it, as
  // an accepted typed entry does.
  void tuneDirect(float frequency);

  // One action of the user's that talks to the radio, run as the window's
  // own controls run theirs: should COM2 fail it, Freq, FreqIndex and Opcode
  // go back to what they were before it (so the display, the window and the
  // radio agree), the failure's message shows in a box, and the user goes on.
  void userCommand(const std::function<void()>& action);

  // A frequency from outside the program (station software), taken as the
  // window's own as tuneDirect takes it, on whatever screen is in front; the
  // display shows it as soon as it is in view. Held (nothing sent) while a
  // screen that drives the radio itself holds it off. Should COM2 fail it,
  // the window keeps what it had, and no box is shown: the caller tells its
  // own.
  enum class OutsideTune { Done, Held, LineFailed };
  OutsideTune tuneFromOutside(float frequency);
  // Held by a screen that drives the radio itself (the band scan) for as
  // long as it runs.
  class OutsideHold {
   public:
    explicit OutsideHold(Ft757& main) : held_(main.outsideHeld_) { ++held_; }
    ~OutsideHold() { --held_; }
    OutsideHold(const OutsideHold&) = delete;
    OutsideHold& operator=(const OutsideHold&) = delete;

   private:
    int& held_;
  };

  // The program ended from outside (a signal, the terminal gone) as the exit
  // ends it: the dial lock toggle goes out once more, as long as start-up's
  // own has gone out (otherwise the dial is as the program found it). A
  // failure of the line is the caller's; a second call sends nothing.
  void endFromOutside();

  // The current frequency: the slot of `Freq` that `FreqIndex` selects.
  float& current() { return slots_.current(); }
  const std::array<float, 7>& Freq() const { return slots_.freq; }
  float FreqIndex() const { return slots_.index; }

 private:
  void bindEvents();
  void load();
  void exit();
  void directEntry();

  Services& services_;
  forms::WindowLayer& ui_;
  forms::Form form_;
  cat::FrequencySlots<7> slots_;  // Freq, FreqIndex and Opcode
  int outsideHeld_ = 0;
  bool dialLockToggled_ = false;  // start-up's toggle is out, the exit's not yet
};

}  // namespace shell
