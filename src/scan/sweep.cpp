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
}

// One pass over the range on a cleared screen; true when the space bar stopped
// it. The key is read after each block, so a pause leaves the frequency just
// sent unshown.
bool SweepOnce(platform::TextScreen& screen, cat::CatLink& link, const ScanRange& range) {
  screen.clear();
  for (float frequency = SweepStart(range); SweepGoesOn(range, frequency);
       frequency += range.step) {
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
