// The band scan screen `SCAN`, opened by the main window's `Command6`.
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace scan {

class BandScan {
 public:
  BandScan(shell::Services& services, shell::Ft757& main);

 private:
  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace scan
