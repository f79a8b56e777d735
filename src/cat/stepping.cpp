// SPDX-License-Identifier: GPL-3.0-or-later
#include "cat/stepping.h"

#include "cat/cat_command.h"
#include "cat/ft757_controls.h"

namespace cat {
namespace {

// The steps are the single-precision values of these decimal fractions, so
// repeated presses do not land on exact multiples of the step.
constexpr StepButton kSteps[] = {
    {ft757_form::Command8, -0.00001f}, {ft757_form::Command9, -0.0001f},
    {ft757_form::Command10, -0.001f},  {ft757_form::Command11, -0.01f},
    {ft757_form::Command12, -0.1f},    {ft757_form::Command13, -1.0f},
    {ft757_form::Command14, -10.0f},   {ft757_form::Command15, 0.00001f},
    {ft757_form::Command16, 0.0001f},  {ft757_form::Command17, 0.001f},
    {ft757_form::Command18, 0.01f},    {ft757_form::Command19, 0.1f},
    {ft757_form::Command20, 1.0f},     {ft757_form::Command21, 10.0f},
};

constexpr ToggleButton kToggles[] = {
    {ft757_form::Command22, kVfoSwap},        {ft757_form::Command23, kSplitToggle},
    {ft757_form::Command24, kMemoryVfoSwap},  {ft757_form::Command25, kClarifierToggle},
    {ft757_form::Command26, kDialLockToggle},
};

}  // namespace

std::span<const StepButton> stepButtons() {
  return kSteps;
}
std::span<const ToggleButton> toggleButtons() {
  return kToggles;
}

}  // namespace cat
