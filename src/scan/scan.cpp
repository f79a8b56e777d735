// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan.h"

#include <string>
#include <string_view>

#include "cat/radio_range.h"

namespace scan {
namespace {

// What the screen shows: its three questions and the rows of the sweep, each
// padded to the width it covers, so that a row prints over the last one.

// What the terminal's title calls the screen, before what it asks.
constexpr std::string_view kScreenName = "Band Scan";
constexpr std::string_view kPausedName = "paused";

constexpr std::string_view kLowerPrompt =
    " Please Enter the LOWER Frequency to Start the scan from! ";
constexpr std::string_view kUpperPrompt =
    " Please Enter the UPPER Frequency to End the scan from! ";
constexpr std::string_view kStepPrompt =
    " Please Enter the STEP Spaceing in Megahertz E.G. .01 = 10 KHz Stepping! ";

// Rows 10 to 12 while sweeping; the frequency follows the first as a number.
constexpr int kScanRow = 10;
constexpr std::string_view kScanningText = "                        Scanning Frequency>>>>>";
constexpr int kBlankRowWidth = 59;
constexpr std::string_view kSpaceBarText =
    "                Press SPACE BAR To return to the Main menu.         ";

// Blue on light grey, from the step question on.
constexpr platform::Colour kSweepForeground = platform::kBlue;
constexpr platform::Colour kSweepBackground = platform::kLightGrey;

// Sounded when the lower frequency lies above the upper one.
constexpr int kRefusalHertz = 100;
constexpr int kRefusalTicks = 8;

// Frequencies in MHz, as typed; lower is not above upper, both in the
// transmittable range. The step may be anything, zero and negative included.
struct ScanRange {
  float lower = 0;
  float upper = 0;
  float step = 0;
};

bool transmittable(float frequency) {
  return !(frequency > cat::kHighestFrequency) && !(frequency < cat::kLowestFrequency);
}

float ask(platform::TextScreen& screen, std::string_view prompt) {
  screen.name({kScreenName, prompt});
  return screen.askNumber(prompt);
}

// Asks until both frequencies lie in the transmittable range and the lower is
// not above the upper, then asks for the step. A refused frequency clears the
// screen and asks for both again, lower first; a lower above the upper also
// sounds the refusal tone.
ScanRange askScanRange(platform::TextScreen& screen, platform::Speaker& speaker) {
  for (;;) {
    screen.clear();
    ScanRange range;
    range.lower = ask(screen, kLowerPrompt);
    if (!transmittable(range.lower)) continue;
    screen.print({}, true);
    range.upper = ask(screen, kUpperPrompt);
    // Tested before the range, so an upper below 0.5 sounds the tone too.
    if (range.lower > range.upper) {
      speaker.sound(kRefusalHertz, kRefusalTicks);
      continue;
    }
    if (!transmittable(range.upper)) continue;
    screen.print({}, true);
    range.step = ask(screen, kStepPrompt);
    return range;
  }
}

// A step of zero or more sweeps up from the lower frequency; a negative one
// sweeps down from the upper, so that it too covers the range.
float sweepStart(const ScanRange& range) {
  return range.step < 0 ? range.upper : range.lower;
}

// Whether the sweep goes on at `frequency`, a running sum of steps from the start.
bool sweepGoesOn(const ScanRange& range, float frequency) {
  return range.step < 0 ? !(frequency < range.lower) : !(frequency > range.upper);
}

void showScanRows(platform::TextScreen& screen, float ScanFreq) {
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
bool sweepOnce(platform::TextScreen& screen, cat::CatLink& link, const ScanRange& range) {
  screen.clear();
  screen.name({kScreenName, kSpaceBarText});
  for (float frequency = sweepStart(range); sweepGoesOn(range, frequency);
       frequency += range.step) {
    screen.waitUntilOnShow();
    float ScanFreq = frequency;
    link.SendCatCommand(ScanFreq, cat::kSetFrequency);
    if (screen.pollKey() == " ") return true;
    showScanRows(screen, ScanFreq);
  }
  return false;
}

// The pause: nothing is sent and the screen stays as it is until "S" or "s"
// (leave, true) or the space bar (a new sweep); every other key is dropped.
// The wait takes no processor time.
bool leftInPause(platform::TextScreen& screen) {
  screen.name({kScreenName, kPausedName});
  for (;;) {
    const std::string key = screen.waitKey();
    if (key == "S" || key == "s") return true;
    if (key == " ") return false;
  }
}

}  // namespace

void SCAN(platform::TextScreen& screen, platform::Speaker& speaker, cat::CatLink& link) {
  const ScanRange range = askScanRange(screen, speaker);
  screen.color(kSweepForeground, kSweepBackground);
  for (;;) {
    if (!sweepOnce(screen, link, range)) continue;  // the end of the range: from the start again
    if (leftInPause(screen)) return;
  }
}

}  // namespace scan
