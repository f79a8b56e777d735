// SPDX-License-Identifier: GPL-3.0-or-later
#include "smeter/smeter.h"

#include "smeter/panel.h"
#include "smeter/panel_texts.h"

namespace smeter {

void SMETER(platform::TextScreen& screen, platform::GamePort& gamePort) {
  screen.clear();
  screen.name({kTitleRow, kPrompt});
  Panel panel;
  // No pause between passes: the port's read takes its timing window, and
  // the terminal is sent only what changed, a frame at a time.
  for (;;) {
    panel.print(screen, static_cast<float>(gamePort.read(0)));
    screen.color(kPlainColours.fg, kPlainColours.bg);
    if (!screen.pollKey().empty()) break;
  }
  screen.color(kPlainColours.fg, kPlainColours.bg);
}

}  // namespace smeter
