// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan as the main window opens it: `Command6` hands the whole text
// screen to `SCAN` (scan.h) and takes it back when the user leaves; the main
// window then tunes the radio back to its own frequency. A failure of COM2
// stops the sweep and shows on the main window.
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace scan {

class BandScan {
 public:
  // Binds `Command6` of the main window.
  BandScan(shell::Services& services, shell::Ft757& main);

 private:
  void open();

  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace scan
