// SPDX-License-Identifier: GPL-3.0-or-later
// The station the rig daemon's protocol and server serve, standing in for the
// program: it keeps every frequency it is asked to set, in order, and reads
// back the last one that went out. What becomes of a set, the mode declared
// and what happens while a set is on its way are the test's to say.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "rigctl/rigctl_protocol.h"

namespace testing_support {

class RecordingStation : public rigctl::Station {
 public:
  // It reads back `hz` until a set goes out: by default 14.25 MHz, as the
  // program after its start; none, as before anything was sent.
  explicit RecordingStation(std::optional<long> hz = 14250000) : hz(hz) {}

  std::optional<long> frequencyHz() override { return hz; }
  SetResult setFrequencyHz(long value) override {
    sets.push_back(value);
    if (duringSet) duringSet();
    if (result == SetResult::Done) hz = value;
    return result;
  }
  std::optional<rigctl::DeclaredMode> declaredMode() override { return mode; }

  std::optional<long> hz;
  // What each set comes to, and what the test makes happen while one is on the line.
  SetResult result = SetResult::Done;
  std::function<void()> duringSet;
  std::vector<long> sets;  // every one asked for, in order
  std::optional<rigctl::DeclaredMode> mode;
};

}  // namespace testing_support
