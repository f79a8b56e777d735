// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio_state.h"

namespace radio {

// Changes one part of the state in place per opcode; the toggles flip rather than set, so
// repeating one undoes it.
void ApplyCommand(RadioState& state, Opcode opcode, std::int64_t frequencyHz) {
  switch (opcode) {
    // With VFO B active, 14250000 lands in vfoBHz and vfoAHz keeps its value.
    case Opcode::SetFrequency:
      (state.active == Vfo::A ? state.vfoAHz : state.vfoBHz) = frequencyHz;
      break;
    case Opcode::SplitToggle:
      state.split = !state.split;
      break;
    case Opcode::MemoryVfoSwap:
      state.memoryMode = !state.memoryMode;
      break;
    case Opcode::DialLockToggle:
      state.dialLock = !state.dialLock;
      break;
    case Opcode::VfoSwap:
      state.active = state.active == Vfo::A ? Vfo::B : Vfo::A;
      break;
    case Opcode::ClarifierToggle:
      state.clarifier = !state.clarifier;
      break;
  }
}

}  // namespace radio
