// SPDX-License-Identifier: GPL-3.0-or-later
#include "cat/line_failure.h"

#include "platform/signals/end_signals.h"

namespace cat {

std::string lineFailureText(const platform::DeviceFailure& failure) {
  std::string text =
      std::string(failure.what()) + " (" + failure.device() + " is " + failure.mappedTo() + ")";
  if (failure.bytesOut() == platform::BytesOut::Part)
    text += "; the radio may have taken part of a command";
  return text;
}

std::optional<platform::DeviceFailure> lineFailureOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const platform::DeviceFailure& failure) {
    // A program already asked to end by a signal does not go on: the failure
    // ends it, and nothing more is tried on the line.
    if (platform::end_signals::noted() != 0) throw;
    return failure;
  }
  return std::nullopt;
}

void showLineFailure(forms::WindowLayer& ui, const platform::DeviceFailure& failure) {
  ui.messageBox(lineFailureText(failure));
}

}  // namespace cat
