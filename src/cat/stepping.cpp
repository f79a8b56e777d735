// SPDX-License-Identifier: GPL-3.0-or-later
#include "cat/stepping.h"

#include "cat/cat_command.h"

namespace cat {
namespace {

// The steps are the single-precision values of these decimal fractions, so
// repeated presses do not land on exact multiples of the step.
constexpr StepButton kSteps[] = {
    {"Command8", -0.00001f}, {"Command9", -0.0001f},  {"Command10", -0.001f},
    {"Command11", -0.01f},   {"Command12", -0.1f},    {"Command13", -1.0f},
    {"Command14", -10.0f},   {"Command15", 0.00001f}, {"Command16", 0.0001f},
    {"Command17", 0.001f},   {"Command18", 0.01f},    {"Command19", 0.1f},
    {"Command20", 1.0f},     {"Command21", 10.0f},
};

constexpr ToggleButton kToggles[] = {
    {"Command22", kVfoSwap},         {"Command23", kSplitToggle},    {"Command24", kMemoryVfoSwap},
    {"Command25", kClarifierToggle}, {"Command26", kDialLockToggle},
};

}  // namespace

std::span<const StepButton> StepButtons() {
  return kSteps;
}
std::span<const ToggleButton> ToggleButtons() {
  return kToggles;
}

}  // namespace cat
