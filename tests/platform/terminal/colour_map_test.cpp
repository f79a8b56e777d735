// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace platform {
namespace {

TEST(ColourMap, DosColoursTakeTheirAnsiNumbers) {
  // DOS order: black blue green cyan red magenta brown grey, then the bright half.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(ansiColour(dos), ansi[dos]) << "DOS " << dos;
}

TEST(ColourMap, ModeFollowsWhatTheTerminalOffers) {
  struct Case {
    int colours, pairs;
    ColourMap::Mode mode;
  };
  const Case cases[] = {
      {256, 65536, ColourMap::Mode::Full16}, {16, 257, ColourMap::Mode::Full16},
      {16, 256, ColourMap::Mode::Pair0Grey}, {16, 64, ColourMap::Mode::Eight},
      {8, 64, ColourMap::Mode::Eight},       {8, 63, ColourMap::Mode::Mono},
      {0, 0, ColourMap::Mode::Mono},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourMap(c.colours, c.pairs).mode(), c.mode) << c.colours << "/" << c.pairs;
}

// What eight colours show for each DOS background: the bright ones as their
// dark forms, but grey and light blue as light grey, since black and blue are
// what the desktop and the panels are made of.
constexpr int kEightColourBack[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 2, 3, 4, 5, 6, 7};

// Every DOS combination must land on a pair that shows the right colours
// (pair 0 being the terminal's default, taken as grey on black), and the
// pairs defined must fit the terminal and never clash.
TEST(ColourMap, EveryCombinationShowsItsColours) {
  struct Case {
    int colours, pairs;
    int shownColours;  // how many of the 16 the mode can show
  };
  const Case cases[] = {{256, 65536, 16}, {16, 256, 16}, {8, 64, 8}};
  for (const Case& c : cases) {
    ColourMap map(c.colours, c.pairs);
    std::map<short, ColourMap::PairDef> defs;
    for (const auto& d : map.pairs()) {
      EXPECT_GT(d.pair, 0);
      EXPECT_LT(d.pair, c.pairs);
      EXPECT_TRUE(defs.emplace(d.pair, d).second) << "pair " << d.pair << " defined twice";
    }
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 16; ++bg) {
        auto s = map.style(Cell{U'x', platform::Colour(fg), platform::Colour(bg), false});
        int wantFg = c.shownColours == 16 ? fg : fg & 7;
        int wantBg = c.shownColours == 16 ? bg : kEightColourBack[bg];
        // A stand-in as dark as the text would hide it: the dark form shows instead.
        if (c.shownColours == 8 && wantBg == wantFg) wantBg = bg & 7;
        short shownFg = 7, shownBg = 0;  // pair 0
        if (s.pair != 0) {
          ASSERT_TRUE(defs.count(s.pair)) << "pair " << s.pair << " not defined";
          shownFg = defs[s.pair].fg;
          shownBg = defs[s.pair].bg;
        }
        EXPECT_EQ(shownFg, ansiColour(wantFg)) << c.colours << ": " << fg << " on " << bg;
        EXPECT_EQ(shownBg, ansiColour(wantBg)) << c.colours << ": " << fg << " on " << bg;
        EXPECT_EQ(s.bold, c.shownColours == 8 && fg >= 8) << fg << " on " << bg;
        EXPECT_FALSE(s.reverse);
      }
    }
  }
}

TEST(ColourMap, FullModeNeverUsesTheDefaultPair) {
  ColourMap map(256, 65536);
  std::set<short> used;
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 16; ++bg)
      used.insert(map.style(Cell{U'x', platform::Colour(fg), platform::Colour(bg), false}).pair);
  EXPECT_EQ(used.size(), 256u);
  EXPECT_EQ(used.count(0), 0u);
}

TEST(ColourMap, BlinkAndMonochromeAttributes) {
  struct Case {
    int colours;
    Cell cell;
    ColourMap::Style style;
  };
  const Case cases[] = {
      {256,
       Cell{U'x', platform::kLightGrey, platform::kBlack, true},
       {ColourMap(256, 65536).style(Cell{}).pair, false, true, false}},
      {0, Cell{U'x', platform::kBrightWhite, platform::kBlack, false}, {0, true, false, false}},
      {0, Cell{U'x', platform::kLightGrey, platform::kBlue, false}, {0, false, false, true}},
      {0,
       Cell{U'x', platform::kBlack, platform::kGrey, true},
       {0, false, true, false}},  // 8 shows as 0: no reverse
      {0,
       Cell{U'x', platform::kBlack, platform::kLightGrey, false, true},
       {0, false, false, true, true}},
      {8,
       Cell{U'x', platform::kBlack, platform::kCyan, false, true},
       {ColourMap(8, 64).style(Cell{U'x', platform::kBlack, platform::kCyan}).pair, false, false,
        false, true}},
  };
  for (const Case& c : cases) {
    ColourMap map(c.colours, c.colours == 8 ? 64 : c.colours ? 65536 : 0);
    EXPECT_EQ(map.style(c.cell), c.style) << int(c.cell.fg) << " on " << int(c.cell.bg);
  }
}

// The Linux console keeps a bright background's dark form and shows it
// bright through blink: every bright background differs from its dark one.
TEST(ColourMap, TheConsoleShowsBrightBackgroundsThroughBlink) {
  ColourMap map(8, 64, ColourMap::BrightBackground::Blink);
  for (int dark = 0; dark < 8; ++dark) {
    for (int fg : {0, 15}) {
      const auto onDark =
          map.style(Cell{U'x', platform::Colour(fg), platform::Colour(dark), false});
      const auto onBright =
          map.style(Cell{U'x', platform::Colour(fg), platform::Colour(dark + 8), false});
      EXPECT_FALSE(onDark.blink) << fg << " on " << dark;
      EXPECT_TRUE(onBright.blink) << fg << " on " << dark + 8;
      EXPECT_EQ(onBright.pair, onDark.pair) << fg << " on " << dark + 8;
    }
  }
}

}  // namespace
}  // namespace platform
