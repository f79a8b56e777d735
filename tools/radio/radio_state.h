// SPDX-License-Identifier: GPL-3.0-or-later
// What an FT-757 keeps that its C.A.T. commands change.
//
// The VFO swap toggles which VFO is active; both VFOs keep their contents.
// Set frequency writes the active VFO whatever the other flags say (the
// dial lock holds the tuning knob, not the C.A.T. line).
#pragma once

#include <cstdint>

#include "opcodes.h"

namespace radio {

enum class Vfo { A, B };

struct RadioState {
  std::int64_t vfoAHz = 0;
  std::int64_t vfoBHz = 0;
  Vfo active = Vfo::A;
  bool split = false;
  bool clarifier = false;
  bool dialLock = false;
  bool memoryMode = false;  // memory/VFO swap: on memory rather than the VFO

  std::int64_t activeHz() const { return active == Vfo::A ? vfoAHz : vfoBHz; }
  bool operator==(const RadioState&) const = default;
};

// Carries out one well-formed command. Toggles ignore the frequency the
// block carries.
void ApplyCommand(RadioState& state, Opcode opcode, std::int64_t frequencyHz);

}  // namespace radio
