// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_pause.h"

#include <string>

#include "scan/scan_texts.h"

namespace scan {

// Names the screen as paused once, then blocks for one key at a time until a key maps to a choice.
PauseChoice WaitInPause(platform::TextScreen& screen) {
  screen.name({kScreenName, kPausedName});
  for (;;) {
    const std::string key = screen.waitKey();
    if (key == "S" || key == "s") return PauseChoice::Leave;
    if (key == " ") return PauseChoice::SweepAgain;
  }
}

}  // namespace scan
