// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/sweep.h"

#include <string>

#include "scan/scan_pause.h"
#include "scan/scan_texts.h"

namespace scan {
namespace {

void ShowScanRows(platform::TextScreen& screen, float ScanFreq) {
  screen.locate(kScanRow, 1);
  screen.print({kScanningText, ScanFreq}, true);
  screen.print({std::string(kBlankRowWidth, ' ')}, true);
  screen.print({kSpaceBarText}, true);
  // The next block's wire time is a wait the screen does not see: the rows
  // must stand on the terminal through it, in a sweep of one frequency too.
  screen.present();
}

// One pass over the range on a cleared screen; true when the space bar stopped
// it. The key is read after each block, so a pause leaves the frequency just
// sent unshown. While the terminal is too small to show the sweep (and the
// space bar with it), the sweep holds: the radio is never swept unseen.
bool SweepOnce(platform::TextScreen& screen, cat::CatLink& link, const ScanRange& range) {
  screen.clear();
  screen.name({kScreenName, kSpaceBarText});
  for (float frequency = SweepStart(range); SweepGoesOn(range, frequency);
       frequency += range.step) {
    screen.waitUntilOnShow();
    float ScanFreq = frequency;
    link.SendCatCommand(ScanFreq, cat::kSetFrequency);
    if (screen.pollKey() == " ") return true;
    ShowScanRows(screen, ScanFreq);
  }
  return false;
}

}  // namespace

void SweepUntilLeft(platform::TextScreen& screen, cat::CatLink& link, const ScanRange& range) {
  for (;;) {
    if (!SweepOnce(screen, link, range)) continue;  // the end of the range: from the start again
    if (WaitInPause(screen) == PauseChoice::Leave) return;
  }
}

}  // namespace scan
