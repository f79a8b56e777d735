// SPDX-License-Identifier: GPL-3.0-or-later
// COM2 in rfc2217: form against far ends that misbehave: each is given up on
// within the 2 s a connect may take, and a session reset for good ends at the
// next command, once its one reconnect is refused.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cat/cat_command.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "support/scripted_far_end.h"

namespace {

using testing_support::ScriptedFarEnd;
using Clock = std::chrono::steady_clock;

const std::vector<std::uint8_t> kBlock = {0x00, 0x50, 0x42, 0x01, 0x0A};

// The 2 s of the connect, and a margin for a loaded machine.
constexpr auto kConnectLimit = std::chrono::milliseconds(2900);

class FarEndThatNeverAgrees : public testing::TestWithParam<testing_support::FarEndRefusal> {};

TEST_P(FarEndThatNeverAgrees, IsAnUnavailableDeviceWithinTheConnectLimit) {
  ScriptedFarEnd far(GetParam().script);
  platform::SerialPort port(far.endpoint(), cat::kCom2OpenString);
  const auto started = Clock::now();
  std::string message;
  try {
    port.send(kBlock);
  } catch (const platform::Failure& f) {
    message = f.what();
  }
  const auto took = Clock::now() - started;
  EXPECT_EQ(message, "Device unavailable");
  EXPECT_LT(took, kConnectLimit) << std::chrono::duration<double>(took).count() << " s";
  // It waited for the far end, rather than giving up at once.
  EXPECT_GT(took, std::chrono::milliseconds(1500));
}

// The flood's answers fill the connection late in the connect: they may not
// be waited for past the connect's own limit.
INSTANTIATE_TEST_SUITE_P(Scripts, FarEndThatNeverAgrees,
                         testing::ValuesIn(testing_support::kFarEndRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FarEndReset, EndsTheNextCommandWithAnIoErrorOnceItsReconnectIsRefused) {
  ScriptedFarEnd far(ScriptedFarEnd::Script::ResetAfterSession);
  platform::SerialPort port(far.endpoint(), cat::kCom2OpenString);
  port.send(kBlock);
  ASSERT_TRUE(far.sessionUp());
  far.reset();
  std::string message;
  try {
    port.send(kBlock);
  } catch (const platform::Failure& f) {
    message = f.what();
  }
  EXPECT_EQ(message, "Device I/O error");
}

}  // namespace
