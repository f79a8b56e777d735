// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_dialogue.h"

#include "cat/radio_range.h"
#include "scan/scan_texts.h"

namespace scan {
namespace {

// Runs the questions as one loop in which any refused frequency starts a new round with a fresh
// range. Transmittable accepts both limits themselves.
bool Transmittable(float frequency) {
  return !(frequency > cat::kHighestFrequency) && !(frequency < cat::kLowestFrequency);
}

}  // namespace

ScanRange AskScanRange(platform::TextScreen& screen, platform::Speaker& speaker) {
  for (;;) {
    screen.clear();
    ScanRange range;
    range.lower = screen.askNumber(kLowerPrompt);
    if (!Transmittable(range.lower)) continue;
    screen.print({}, true);
    range.upper = screen.askNumber(kUpperPrompt);
    // Tested before the range, so an upper below 0.5 sounds the tone too.
    if (range.lower > range.upper) {
      speaker.sound(kRefusalHertz, kRefusalTicks);
      continue;
    }
    if (!Transmittable(range.upper)) continue;
    screen.print({}, true);
    // The step is returned untested, because its sign chooses the sweep's direction in
    // scan_range.cpp and zero is allowed too.
    range.step = screen.askNumber(kStepPrompt);
    return range;
  }
}

}  // namespace scan
