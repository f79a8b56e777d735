// The signal meter screen `SMETER`, opened by the main window's `Command5`.
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace smeter {

class SignalMeter {
 public:
  SignalMeter(shell::Services& services, shell::Ft757& main);

 private:
  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace smeter
