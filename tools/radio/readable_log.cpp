// SPDX-License-Identifier: GPL-3.0-or-later
#include "readable_log.h"

#include "log_text.h"

namespace radio {
namespace {

// Turns records and the radio's state into single lines of text, adding no newline of its own.
// ReadableRecord chooses between a fault line with the raw bytes and a success line worded by
// Action, while ReadableSummary ends with the text ReadableState builds. Nothing is kept between
// calls.
const char* OnOff(bool on) {
  return on ? "on" : "off";
}
const char* VfoName(Vfo vfo) {
  return vfo == Vfo::A ? "VFO A" : "VFO B";
}

// What a carried-out command did, read from the state after it.
std::string Action(Opcode opcode, const RadioState& s) {
  // The state already includes the command, so a toggle prints its new value: with split off
  // beforehand, the text is "split toggled: on".
  switch (opcode) {
    case Opcode::SetFrequency:
      return std::string("set frequency  ") + VfoName(s.active);
    case Opcode::SplitToggle:
      return std::string("split toggled: ") + OnOff(s.split);
    case Opcode::MemoryVfoSwap:
      return std::string("memory/VFO swapped: ") + (s.memoryMode ? "memory" : "VFO");
    case Opcode::DialLockToggle:
      return std::string("dial lock toggled: ") + OnOff(s.dialLock);
    case Opcode::VfoSwap:
      return std::string("VFO swapped: ") + VfoName(s.active) + " active";
    case Opcode::ClarifierToggle:
      return std::string("clarifier toggled: ") + OnOff(s.clarifier);
  }
  // Reached by an opcode value without a case above; running off the end here would be undefined
  // behaviour.
  return "";
}

}  // namespace

std::string ReadableStart(const std::string& slavePath, const std::string& linkPath) {
  std::string line = "ft757-radio listening on " + slavePath;
  // An empty path leaves the parenthesis out.
  if (!linkPath.empty()) line += " (link " + linkPath + ")";
  return line;
}

std::string ReadableRecord(const Record& record) {
  const std::string line = "  (" + LineSettingsText(record.line) + ", gap " +
                           std::to_string(GapMs(record.largestGap)) + " ms)";
  // Must come before the dereferences below: opcodeByte and frequencyHz are optional, and only a
  // record without faults is relied on to hold both.
  if (!record.faults.empty()) {
    return "FAULT  " + HexBytes(record.bytes) + "  " + JoinFaults(record.faults) + line;
  }
  // A record without faults is always a known opcode with a frequency.
  return MegahertzText(*record.frequencyHz) + " MHz  " +
         Action(*OpcodeFromByte(*record.opcodeByte), record.state) + line;
}

std::string ReadableState(const RadioState& s) {
  return "VFO A " + MegahertzText(s.vfoAHz) + " MHz, VFO B " + MegahertzText(s.vfoBHz) +
         " MHz, active " + VfoName(s.active) + ", split " + OnOff(s.split) + ", clarifier " +
         OnOff(s.clarifier) + ", dial lock " + OnOff(s.dialLock) +
         ", memory/VFO: " + (s.memoryMode ? "memory" : "VFO");
}

std::string ReadableSummary(const Receiver& receiver) {
  return "end: " + std::to_string(receiver.received()) + " blocks received, " +
         std::to_string(receiver.faults()) + " faults; " + ReadableState(receiver.state());
}

}  // namespace radio
