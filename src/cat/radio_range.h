// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's range, the one place its limits are written: 0.5 MHz up to the
// single nearest 29.99999 MHz, bounds included. Each check takes the limits in
// the precision it works in: the command step and the band scan compare
// singles, the direct entry a double, the rig daemon whole 10 Hz steps.
#pragma once

namespace cat {

// In MHz, as singles: what a block may carry.
inline constexpr float kLowestFrequency = 0.5f;
inline constexpr float kHighestFrequency = 29.99999f;  // exactly 29.999990463256836

// The same singles widened to doubles, for a value read as a double.
inline constexpr double kLowestFrequencyAsDouble = kLowestFrequency;
inline constexpr double kHighestFrequencyAsDouble = kHighestFrequency;

// In Hz, as the blocks carry it: whole steps of 10 Hz, the top cut (not
// rounded) to its step, as the eight digits of a block cut it.
inline constexpr long kStepHz = 10;
inline constexpr long kLowestHz = static_cast<long>(kLowestFrequencyAsDouble * 1e6);  // 500000
inline constexpr long kHighestHz =
    static_cast<long>(kHighestFrequencyAsDouble * 1e6 / kStepHz) * kStepHz;  // 29999990

}  // namespace cat
