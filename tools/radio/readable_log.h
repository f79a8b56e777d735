// SPDX-License-Identifier: GPL-3.0-or-later
// The readable log: one line per record, e.g.
//   "14.25000 MHz  set frequency  VFO A"
//   "14.25000 MHz  dial lock toggled: on"
//   "FAULT  00 5A 42 01 0A 0D  bad BCD in byte 2"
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
