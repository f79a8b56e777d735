// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_model.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace radio {
namespace {

constexpr std::array<Station, 7> kStations = {{
    {14'252'000, 104, "S9 +20 dB"},
    {14'255'500, 122, "S6"},
    {14'246'000, 134, "S2"},
    {7'048'000, 82, "S9 +40 dB"},
    {7'053'000, 118, "S8"},
    {3'702'000, 110, "S9 +10 dB"},
    {3'697'500, 126, "S4"},
}};

// One station's reading at `hz`: its own within the passband, the floor
// beyond reach, and a straight fade in between.
int ReadingOf(const Station& s, std::int64_t hz) {
  const std::int64_t off = std::llabs(hz - s.hz);
  if (off <= kFullWithinHz) return s.reading;
  if (off >= kGoneByHz) return kNoiseFloor;
  const std::int64_t fade = (kNoiseFloor - s.reading) * (off - kFullWithinHz);
  return s.reading + static_cast<int>(fade / (kGoneByHz - kFullWithinHz));
}

}  // namespace

std::span<const Station> Stations() {
  return kStations;
}

int SteadyReading(std::int64_t hz) {
  int reading = kNoiseFloor;
  for (const Station& s : kStations) reading = std::min(reading, ReadingOf(s, hz));
  return reading;
}

int SignalModel::reading(std::int64_t hz) {
  const int steady = SteadyReading(hz);
  if (steady < kNoiseFloor) return steady;
  std::uniform_int_distribution<int> wander(-kFloorJitter, kFloorJitter);
  return kNoiseFloor + wander(random_);
}

}  // namespace radio
