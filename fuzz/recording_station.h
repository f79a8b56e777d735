// SPDX-License-Identifier: GPL-3.0-or-later
// The station the fuzz targets serve: it keeps every frequency it was asked
// to set, and reads back the last one, as the program does; the mode is the
// one declared, if any.
#pragma once

#include <optional>
#include <vector>

#include "rigctl/rigctl_protocol.h"

namespace fuzzing {

class RecordingStation : public rigctl::Station {
 public:
  std::optional<long> frequencyHz() override { return last_; }
  SetResult setFrequencyHz(long hz) override {
    asked.push_back(hz);
    last_ = hz;
    return SetResult::Done;
  }
  std::optional<rigctl::DeclaredMode> declaredMode() override { return mode; }
  std::vector<long> asked;
  std::optional<rigctl::DeclaredMode> mode;

 private:
  std::optional<long> last_;
};

}  // namespace fuzzing
