// SPDX-License-Identifier: GPL-3.0-or-later
// Small text forms shared by the readable log and the JSON log.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace radio {

// Bytes as two upper-case hex digits each, blank-separated: "00 50 42 01 0A 0D".
std::string HexBytes(std::span<const std::uint8_t> bytes);

// One byte as two upper-case hex digits: "0A".
std::string HexByte(std::uint8_t byte);

// Hz as MHz with five decimals, the radio's 10 Hz resolution: "14.25000".
std::string MegahertzText(std::int64_t hz);

// The fault texts of one record, joined by "; ".
std::string JoinFaults(const std::vector<std::string>& faults);

// A time between two bytes in whole milliseconds, cut: 52.9 ms is 52.
long long GapMs(std::chrono::steady_clock::duration gap);

}  // namespace radio
