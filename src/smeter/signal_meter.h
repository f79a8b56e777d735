// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter as the main window opens it: `Command5` hands the whole
// text screen to `SMETER` and takes it back when a key has been pressed.
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace smeter {

class SignalMeter {
 public:
  SignalMeter(shell::Services& services, shell::Ft757& main);

 private:
  void run();

  shell::Services& services_;
};

}  // namespace smeter
