// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON log, for tests: one compact object per line, keys in this order.
//   {"event":"start","slave":"/dev/pts/3","link":"/tmp/radio"}      (link null without one)
//   {"event":"block","seq":1,"bytes":"00 50 42 01 0A 0D","opcode":"0A",
//    "command":"set frequency","frequency_hz":14250000,"line":"4800 8N1",
//    "stop_bits":1,"largest_gap_ms":0,"fault":null,"state":{...}}
//   {"event":"exit","received":9,"faults":3,"state":{...}}
// where state is
//   {"vfo_a_hz":14250000,"vfo_b_hz":0,"active_vfo":"A","split":false,
//    "clarifier":false,"dial_lock":false,"memory_mode":false}
// opcode, command and frequency_hz are null when the frame does not give
// them (command also for an unknown opcode); largest_gap_ms is the longest
// time between two bytes of the frame, in whole milliseconds; fault is null
// for a block the radio carried out, else the fault texts joined by "; ".
#pragma once

#include <string>
#include <string_view>

#include "radio_state.h"
#include "receiver.h"

namespace radio {

std::string JsonStart(const std::string& slavePath, const std::string& linkPath);
std::string JsonRecord(const Record& record);
std::string JsonSummary(const Receiver& receiver);
std::string JsonState(const RadioState& state);

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace radio
