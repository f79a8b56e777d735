// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan screen `SCAN`, opened by the main window's `Command6`: it asks
// for a range and a step, then sweeps the radio over the range until the user
// leaves; the main window then tunes the radio back to its own frequency. A
// failure of COM2 stops the sweep and shows on the main window.
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace scan {

class BandScan {
 public:
  // Binds `Command6` of the main window.
  BandScan(shell::Services& services, shell::Ft757& main);

  // The screen itself, on the text screen: the questions, then the sweeps.
  // Everything it was told is forgotten when it returns; the colours it set
  // stay.
  void SCAN();

 private:
  void open();

  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace scan
