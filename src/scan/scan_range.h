// SPDX-License-Identifier: GPL-3.0-or-later
// What the user asked the band scan for, and which way a sweep runs over it.
#pragma once

namespace scan {

// Frequencies in MHz, as typed; lower is not above upper, both in the
// transmittable range. The step may be anything, zero and negative included.
struct ScanRange {
  float lower = 0;
  float upper = 0;
  float step = 0;
};

// A step of zero or more sweeps up from the lower frequency; a negative one
// sweeps down from the upper, so that it too covers the range.
float SweepStart(const ScanRange& range);
// Whether the sweep goes on at `frequency`, a running sum of steps from the start.
bool SweepGoesOn(const ScanRange& range, float frequency);

}  // namespace scan
