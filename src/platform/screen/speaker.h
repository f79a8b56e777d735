// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker: the console bell and a tone of a given pitch and length.
// What was drawn before a sound is on the screen when it sounds.
#pragma once

#include "platform/screen/console.h"

namespace platform {

class Speaker {
 public:
  explicit Speaker(Console& console) : console_(console) {}

  void beep();
  // A tone of 37..32767 Hz for 0..65535 clock ticks (18.2 a second); anything
  // else fails with "Illegal function call".
  void sound(int hertz, double ticks);

 private:
  Console& console_;
};

}  // namespace platform
