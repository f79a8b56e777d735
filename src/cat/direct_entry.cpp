// SPDX-License-Identifier: GPL-3.0-or-later
#include "cat/direct_entry.h"

#include <string>

#include "cat/radio_range.h"
#include "platform/failures/failure.h"
#include "platform/files/files.h"
#include "platform/numbers/number_read.h"

namespace cat {
namespace {

constexpr const char* kPrompt = "Enter the frequency you want to go to!";
constexpr const char* kTitle = " QSY FREQUENCY ";

std::string askAcceptableText(forms::WindowLayer& ui, platform::Speaker& speaker) {
  for (;;) {
    speaker.beep();
    std::string text = ui.inputBox(kPrompt, kTitle, "");
    if (text.empty()) continue;
    // A double against the range's singles widened: 29.999991 is refused.
    double value = platform::TextToNumber(text);
    if (value > kHighestFrequencyAsDouble || value < kLowestFrequencyAsDouble) continue;
    return text;
  }
}

// The typed text goes to the file unchanged, and the frequency is what the
// file reader makes of it: for "1 4.25" that is 1, though the test saw 14.25.
float passThroughFile(const std::string& text) {
  {
    platform::OutputFile out{std::string(kQsyFile)};
    out.write(text + "\r\n");
    out.close();
  }
  platform::InputFile in{std::string(kQsyFile)};
  float value = platform::ReadNumberField(in, platform::LoneLineFeed::InField);
  in.close();
  return value;
}

}  // namespace

std::optional<float> runDirectEntry(forms::WindowLayer& ui, platform::Speaker& speaker) {
  std::string text = askAcceptableText(ui, speaker);
  try {
    return passThroughFile(text);
  } catch (const platform::Failure& failure) {
    ui.messageBox(failure.what());
    return std::nullopt;
  }
}

}  // namespace cat
