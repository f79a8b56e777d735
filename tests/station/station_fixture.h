// SPDX-License-Identifier: GPL-3.0-or-later
// What every station-software test starts from: the program with its rig
// daemon on a port of its own, in a real terminal, COM2 on a pty, past its
// two start-up blocks; and an X server of its own for the station program.
// Once the station program has ended, the program quits as a user quits it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/x_display.h"
#include "support/rigctld_fixture.h"

namespace testing_support {

class StationFixture : public testing_support::RigctldFixture {
 protected:
  explicit StationFixture(const std::string& label) : RigctldFixture(label) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RigctldFixture::SetUp());
    x_ = std::make_unique<harness::XDisplay>(dir_.path());
  }

  std::unique_ptr<harness::XDisplay> x_;
};

}  // namespace testing_support
