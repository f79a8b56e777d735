// SPDX-License-Identifier: GPL-3.0-or-later
// The scale as a table: seventeen ranges from the end stop down to no signal,
// each with its bar. Printed after 16 blanks, the equals signs stand under the
// scale digits 1 to 9 and the asterisks under the +10 .. +60 marks.
#include "smeter/scale.h"

#include <array>
#include <limits>

namespace smeter {
namespace {

struct ScaleRange {
  float from;  // the lowest reading of the range
  std::string_view bar;
};

constexpr float kNoLowerBound = -std::numeric_limits<float>::infinity();

// Ordered by `from`; a range ends where the next begins.
constexpr std::array<ScaleRange, 17> kScale = {{
    {kNoLowerBound, "= = = = = = = = =  *  *  *  *  *  * Signal is END STOP    "},
    {76, "= = = = = = = = =  *  *  *  *  *  *                         "},   // S9 +60 dB
    {77, "= = = = = = = = =  *  *  *  *  *                            "},   // S9 +50 dB
    {80, "= = = = = = = = =  *  *  *  *                               "},   // S9 +40 dB
    {85, "= = = = = = = = =  *  *  *                                  "},   // S9 +30 dB
    {102, "= = = = = = = = =  *  *                                     "},  // S9 +20 dB
    {108, "= = = = = = = = =  *                                        "},  // S9 +10 dB
    {112, "= = = = = = = = =                                           "},  // S9
    {117, "= = = = = = = =                                             "},  // S8
    {119, "= = = = = = =                                               "},  // S7
    {121, "= = = = = =                                                 "},  // S6
    {123, "= = = = =                                                   "},  // S5
    {125, "= = = =                                                     "},  // S4
    {127, "= = =                                                       "},  // S3
    {132, "= =                                                         "},  // S2
    {137, "=                                                           "},  // S1
    {141, "     NO SIGNAL!                                             "},
}};

// The end-stop bar is two characters short of the others, so that a pass that
// shows it leaves the last two columns of the bar row as they were.
constexpr bool barsHaveTheirWidths() {
  if (kScale[0].bar.size() != 58) return false;
  for (std::size_t i = 1; i < kScale.size(); ++i) {
    if (kScale[i].bar.size() != 60 || !(kScale[i - 1].from < kScale[i].from)) return false;
  }
  return true;
}
static_assert(barsHaveTheirWidths());

}  // namespace

std::string_view barText(float reading) {
  for (auto range = kScale.rbegin(); range != kScale.rend(); ++range) {
    if (reading >= range->from) return range->bar;
  }
  return kScale.front().bar;  // only a reading that is not a number comes here
}

}  // namespace smeter
