// SPDX-License-Identifier: GPL-3.0-or-later
// The readable log: one line per record, with the line settings it came with
// and the longest time between two of its bytes, e.g.
//   "14.25000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)"
//   "14.25000 MHz  dial lock toggled: on  (4800 8N2, gap 52 ms)"
//   "FAULT  00 5A 42 01 0A 0D  bad BCD in byte 2  (4800 8N1, gap 0 ms)"
// framed by a start line and a closing summary of the state.
#pragma once

#include <string>

#include "radio_state.h"
#include "receiver.h"

namespace radio {

std::string ReadableStart(const std::string& slavePath, const std::string& linkPath);
std::string ReadableRecord(const Record& record);
std::string ReadableSummary(const Receiver& receiver);

// "VFO A 14.25000 MHz, VFO B 0.00000 MHz, active VFO A, split off, ...".
std::string ReadableState(const RadioState& state);

}  // namespace radio
