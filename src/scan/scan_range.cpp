// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_range.h"

namespace scan {

// The step's sign picks both the starting end and the opposite bound, which still belongs to the
// sweep.
float SweepStart(const ScanRange& range) {
  return range.step < 0 ? range.upper : range.lower;
}

bool SweepGoesOn(const ScanRange& range, float frequency) {
  return range.step < 0 ? !(frequency < range.lower) : !(frequency > range.upper);
}

}  // namespace scan
