// The help topics of the main window: the five items of its "Help" menu and
// "About", shown in the help panel `Picture4`, and "CLOSE HELP".
#pragma once

#include "shell/main_window.h"
#include "shell/services.h"

namespace help {

class HelpTopics {
 public:
  HelpTopics(shell::Services& services, shell::Ft757& main);

 private:
  shell::Services& services_;
  shell::Ft757& main_;
};

}  // namespace help
