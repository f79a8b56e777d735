// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter's panel (panel_texts.h) as print statements, built once a
// run: passes come hundreds of times a second, and only the bar and the
// reading ever change, so they are built again only when the reading does.
#pragma once

#include <optional>
#include <vector>

#include "platform/screen/print_item.h"
#include "platform/screen/text_screen.h"
#include "smeter/panel_texts.h"

namespace smeter {

class Panel {
 public:
  Panel();

  // The panel rows from kPanelRow with the bar and the reading for
  // `reading`, then the prompt on kPromptRow, each in its colours.
  void print(platform::TextScreen& screen, float reading);

 private:
  struct Statement {
    PanelLine line;
    platform::PrintItems items;
  };

  void follow(float reading);

  std::vector<Statement> statements_;
  platform::PrintItems prompt_{kPrompt};
  std::optional<float> shown_;  // the reading the statements carry
};

}  // namespace smeter
