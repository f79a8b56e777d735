// SPDX-License-Identifier: GPL-3.0-or-later
// The help topics of the main window: the five items of its "Help" menu and
// the menu-bar title "About" each fill `HelpLines` with their topic and show
// it in the help panel `Picture4`; "CLOSE HELP" gives the main panel back.
#pragma once

#include <string>

#include "help/topic_texts.h"
#include "shell/main_window.h"
#include "shell/services.h"

namespace help {

class HelpTopics {
 public:
  HelpTopics(shell::Services& services, shell::Ft757& main);

  // Hides the main panel `Picture1`, shows the help panel and "CLOSE HELP",
  // and prints `HelpLines` into the panel from row 1 without clearing it.
  void ShowHelpPanel();

 private:
  void showTopic(const HelpTopic& topic);
  void closeHelp();
  // "Help", the topic's caption and its text, for a screen reader.
  std::string spoken() const;

  forms::WindowLayer& ui_;
  forms::Form& form_;
  // `HelpLines`: the last topic chosen; fifteen empty texts before the first.
  HelpLineTable helpLines_{};
  const HelpTopic* shown_ = nullptr;  // the last topic chosen
};

}  // namespace help
