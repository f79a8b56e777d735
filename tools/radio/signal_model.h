// SPDX-License-Identifier: GPL-3.0-or-later
// What the radio's S-meter reads at a frequency, as the count the PC's game
// port gives for it (lower is stronger: about 150 is the noise floor, 141
// and up show no signal, 112 is S9, under 76 the end stop).
//
// A few steady stations near 14.25, 7.05 and 3.7 MHz; each reads fully while
// the radio is within 300 Hz of it and fades into the floor by 1.5 kHz away,
// as it would leave a 2.4 kHz SSB filter. Elsewhere the floor wanders a
// little.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string_view>

namespace radio {

struct Station {
  std::int64_t hz;
  int reading;            // at its own frequency
  std::string_view what;  // on the S-meter scale, e.g. "S9 +20 dB"
};

std::span<const Station> Stations();

inline constexpr int kNoiseFloor = 150;
inline constexpr int kFloorJitter = 2;  // the floor wanders by up to this many counts
inline constexpr std::int64_t kFullWithinHz = 300;
inline constexpr std::int64_t kGoneByHz = 1500;

// The reading at `hz` without the floor's wander: the strongest station
// within reach, else the floor.
int SteadyReading(std::int64_t hz);

// Readings one after another, the floor wandering from one to the next.
class SignalModel {
 public:
  explicit SignalModel(std::uint32_t seed = 757) : random_(seed) {}
  int reading(std::int64_t hz);

 private:
  std::minstd_rand random_;
};

}  // namespace radio
