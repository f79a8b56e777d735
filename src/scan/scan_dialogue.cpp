// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_dialogue.h"

#include <string_view>

#include "cat/radio_range.h"
#include "scan/scan_texts.h"

namespace scan {
namespace {

// Builds the scan range from typed answers: each frequency must pass the range test, whose limits
// themselves are accepted, and a refusal restarts the loop with a fresh range.
bool Transmittable(float frequency) {
  return !(frequency > cat::kHighestFrequency) && !(frequency < cat::kLowestFrequency);
}

float Ask(platform::TextScreen& screen, std::string_view prompt) {
  // Named before asking, so the title already carries the question while the answer is awaited.
  screen.name({kScreenName, prompt});
  return screen.askNumber(prompt);
}

}  // namespace

ScanRange AskScanRange(platform::TextScreen& screen, platform::Speaker& speaker) {
  for (;;) {
    screen.clear();
    ScanRange range;
    range.lower = Ask(screen, kLowerPrompt);
    if (!Transmittable(range.lower)) continue;
    screen.print({}, true);
    range.upper = Ask(screen, kUpperPrompt);
    // Tested before the range, so an upper below 0.5 sounds the tone too.
    if (range.lower > range.upper) {
      speaker.sound(kRefusalHertz, kRefusalTicks);
      continue;
    }
    if (!Transmittable(range.upper)) continue;
    screen.print({}, true);
    // The step is returned as typed, zero or negative included; only the two frequencies are
    // tested.
    range.step = Ask(screen, kStepPrompt);
    return range;
  }
}

}  // namespace scan
