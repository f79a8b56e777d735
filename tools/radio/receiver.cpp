// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver.h"

#include "frame_check.h"

namespace radio {

// Bytes pass through the splitter, and each completed frame goes to take(), which checks it,
// applies it and numbers it. The splitter, state and counters persist between calls, so call order
// matters.
std::vector<Record> Receiver::receive(std::span<const std::uint8_t> bytes,
                                      const LineSettings& line) {
  std::vector<Record> records;
  for (const Frame& frame : splitter_.feed(bytes)) records.push_back(take(frame, line));
  return records;
}

std::optional<Record> Receiver::finish(const LineSettings& line) {
  const std::optional<Frame> rest = splitter_.finish();
  if (!rest) return std::nullopt;
  return take(*rest, line);
}

Record Receiver::take(const Frame& frame, const LineSettings& line) {
  FrameReading reading = ReadFrame(frame);
  if (std::optional<std::string> fault = LineSettingsFault(line)) {
    reading.faults.push_back(std::move(*fault));
  }
  // Runs before the record copies state_, so the record shows the command's result.
  if (reading.faults.empty()) ApplyCommand(state_, *reading.opcode, *reading.frequencyHz);

  ++received_;
  // Counts frames, not messages: two faults in one frame add one.
  if (!reading.faults.empty()) ++faults_;
  return Record{received_,      frame.bytes, reading.opcodeByte, reading.frequencyHz, line,
                reading.faults, state_};
}

}  // namespace radio
