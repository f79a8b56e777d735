// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver.h"

#include "frame_check.h"

namespace radio {

// Turns the line's bytes into numbered records. A frame ended by a pause comes before those the
// new bytes complete. receive, pause and finish all hand the splitter's frames to take, which
// alone changes the state and counters.
std::vector<Record> Receiver::receive(std::span<const std::uint8_t> bytes, const LineSettings& line,
                                      Clock::time_point at) {
  std::vector<Record> records;
  // A frame a pause ended came with the settings it had then.
  if (std::optional<Record> paused = pause(at)) records.push_back(std::move(*paused));
  line_ = line;
  for (const Frame& frame : splitter_.feed(bytes, at)) records.push_back(take(frame));
  return records;
}

std::optional<Record> Receiver::pause(Clock::time_point now) {
  const std::optional<Frame> waiting = splitter_.pause(now);
  if (!waiting) return std::nullopt;
  return take(*waiting);
}

std::optional<Record> Receiver::finish() {
  const std::optional<Frame> rest = splitter_.finish();
  if (!rest) return std::nullopt;
  return take(*rest);
}

Record Receiver::take(const Frame& frame) {
  FrameReading reading = ReadFrame(frame);
  // Added before the check below, so a well-formed block sent with wrong line settings is not
  // carried out either.
  if (std::optional<std::string> fault = LineSettingsFault(line_)) {
    reading.faults.push_back(std::move(*fault));
  }
  if (reading.faults.empty()) ApplyCommand(state_, *reading.opcode, *reading.frequencyHz);

  // Faulty frames are numbered too: after two good and one bad, received_ is 3 and faults_ is 1.
  ++received_;
  if (!reading.faults.empty()) ++faults_;
  return Record{received_, frame.bytes,      reading.opcodeByte, reading.frequencyHz,
                line_,     frame.largestGap, reading.faults,     state_};
}

}  // namespace radio
