// SPDX-License-Identifier: GPL-3.0-or-later
// What the band scan shows: its three questions and the rows of the sweep,
// each padded to the width it covers, so that a row prints over the last one.
#pragma once

#include <string_view>

namespace scan {

// What the terminal's title calls the screen, before what it asks.
inline constexpr std::string_view kScreenName = "Band Scan";
inline constexpr std::string_view kPausedName = "paused";

inline constexpr std::string_view kLowerPrompt =
    " Please Enter the LOWER Frequency to Start the scan from! ";
inline constexpr std::string_view kUpperPrompt =
    " Please Enter the UPPER Frequency to End the scan from! ";
inline constexpr std::string_view kStepPrompt =
    " Please Enter the STEP Spaceing in Megahertz E.G. .01 = 10 KHz Stepping! ";

// Rows 10 to 12 while sweeping; the frequency follows the first as a number.
inline constexpr int kScanRow = 10;
inline constexpr std::string_view kScanningText = "                        Scanning Frequency>>>>>";
inline constexpr int kBlankRowWidth = 59;
inline constexpr std::string_view kSpaceBarText =
    "                Press SPACE BAR To return to the Main menu.         ";

// Blue on light grey, from the step question on.
inline constexpr int kSweepForeground = 1;
inline constexpr int kSweepBackground = 7;

// Sounded when the lower frequency lies above the upper one.
inline constexpr int kRefusalHertz = 100;
inline constexpr int kRefusalTicks = 8;

}  // namespace scan
