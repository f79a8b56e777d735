// SPDX-License-Identifier: GPL-3.0-or-later
// A command that COM2 fails once the session has begun (the device gone, an
// I/O error, the network's far end gone, the port held by another program):
// what the user is told, and the one way every window takes it. The command
// is given up; what the window keeps for the radio goes back to what it was
// before the action, so that the display, the window and the radio agree;
// and the session goes on. The next command opens the port afresh.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "forms/window_layer.h"
#include "platform/failures/failure.h"

namespace cat {

// "Device unavailable (COM2 is /dev/ttyUSB0)"; for a block cut short on its
// way, followed by "; the radio may have taken part of a command".
std::string lineFailureText(const platform::DeviceFailure& failure);

// Runs `command`, and gives back the failure of COM2 that ended it, if one
// did. Every other failure goes on its way, and so does that one once a
// signal has asked the program to end.
std::optional<platform::DeviceFailure> lineFailureOf(const std::function<void()>& command);

// Shows the failure's text in a message box and returns once the user has
// closed it.
void showLineFailure(forms::WindowLayer& ui, const platform::DeviceFailure& failure);

// Runs one action of a window whose state for the radio is `state` (its
// frequencies, index and opcode). Should COM2 fail it, `state` goes back to
// what it was before the action, and the failure is given back.
template <typename State>
std::optional<platform::DeviceFailure> tryCommand(State& state,
                                                  const std::function<void()>& action) {
  const State before = state;
  std::optional<platform::DeviceFailure> failure = lineFailureOf(action);
  if (failure) state = before;
  return failure;
}

// The same for an action of the user's: a failure's text shows in a message
// box, and the user goes on.
template <typename State>
void userCommand(forms::WindowLayer& ui, State& state, const std::function<void()>& action) {
  if (std::optional<platform::DeviceFailure> failure = tryCommand(state, action))
    showLineFailure(ui, *failure);
}

}  // namespace cat
