// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in radio's S-meter: the reading at a frequency, as game-port counts.
#include "radio/signal_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// The stations as --help lists them, and the fade away from
// one: full within 300 Hz, the floor (150) from 1.5 kHz, straight between.
TEST(SignalModel, StationsReadTheirStrengthAndFadeIntoTheFloor) {
  const struct {
    std::int64_t hz;
    int reading;
  } cases[] = {
      {14'252'000, 104},
      {14'255'500, 122},
      {14'246'000, 134},
      {7'048'000, 82},
      {7'053'000, 118},
      {3'702'000, 110},
      {3'697'500, 126},
      // Around 14.252 MHz in 10 Hz steps, as the program tunes.
      {14'252'300, 104},
      {14'251'700, 104},
      {14'252'310, 104},  // 46 * 10 / 1200 rounds down
      {14'252'900, 127},
      {14'251'100, 127},
      {14'253'490, 149},
      {14'253'500, 150},
      {14'250'000, 150},  // where the program starts: no signal
      {0, 150},           // a radio that was never tuned
      {29'999'990, 150},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(radio::SteadyReading(c.hz), c.reading) << c.hz << " Hz";
  }
}

TEST(SignalModel, TheFloorWandersALittleAndAStationHoldsSteady) {
  radio::SignalModel model;
  std::set<int> floor, station;
  for (int i = 0; i < 500; ++i) {
    floor.insert(model.reading(14'250'000));
    station.insert(model.reading(7'048'000));
  }
  EXPECT_EQ(floor, (std::set<int>{148, 149, 150, 151, 152}));
  EXPECT_EQ(station, std::set<int>{82});
}

}  // namespace
