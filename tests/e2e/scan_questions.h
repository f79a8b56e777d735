// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan's three questions answered in a real terminal, from the main window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace testing_support {

// Clicks "Band Scan Window" and answers each question once it stands on the
// screen; wrap in ASSERT_NO_FATAL_FAILURE.
inline void AnswerScanQuestions(TmuxSession& tmux, const std::string& lower,
                                const std::string& upper, const std::string& step) {
  tmux.click(18, 55);  // "Band Scan Window"
  ASSERT_TRUE(tmux.waitForText(" Please Enter the LOWER Frequency to Start the scan from! ? "))
      << joinRows(tmux.screen());
  tmux.sendText(lower);
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(" Please Enter the UPPER Frequency to End the scan from! ? "))
      << joinRows(tmux.screen());
  tmux.sendText(upper);
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(" Please Enter the STEP Spaceing in Megahertz"))
      << joinRows(tmux.screen());
  tmux.sendText(step);
  tmux.sendKeys({"Enter"});
}

}  // namespace testing_support
