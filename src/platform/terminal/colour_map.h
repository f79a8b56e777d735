// SPDX-License-Identifier: GPL-3.0-or-later
// How the 16 DOS text colours are shown on a curses terminal: which colour
// pairs to define and which pair and attributes a cell gets.
//
// DOS numbers its palette blue=1, green=2, cyan=3, red=4, ... while ANSI (and
// curses) has red=1, green=2, yellow=3, blue=4, ...; the bright half is 8-15
// in both. Pair 0 cannot be redefined and shows the terminal's own default
// colours, so it is used only when the terminal has too few pairs, and then it
// stands for DOS light grey on black, which is what a terminal's default most
// often looks like.
#pragma once

#include <vector>

#include "platform/terminal/cells.h"

namespace platform {

// The ANSI/curses number of a DOS colour (0-15).
int ansiColour(int dosColour);

class ColourMap {
 public:
  enum class Mode {
    Full16,     // 16 colours and a pair for every DOS combination (pair 0 unused)
    Pair0Grey,  // 16 colours, 256 pairs: DOS 7 on 0 takes pair 0
    Eight,      // 8 colours: bright foregrounds bold, bright backgrounds as below
    Mono,       // no colour: bright as bold, a coloured background as reverse
  };

  // How eight colours show a bright background.
  enum class BrightBackground {
    // A dark colour in its place: its own dark form, except for light blue
    // and grey, whose dark forms (blue, black) are what the screens' panels
    // and desktop are made of, so that a control of those colours would
    // vanish into what it stands on; those two show as light grey.
    StandIn,
    // Its own dark form with the blink attribute, which the Linux console
    // shows as the bright form of the background (the PC's own use of it).
    Blink,
  };

  // From what the terminal offers (curses COLORS and COLOR_PAIRS; 0 without colour).
  ColourMap(int colours, int pairs, BrightBackground bright = BrightBackground::StandIn);

  Mode mode() const { return mode_; }

  struct PairDef {
    short pair;
    short fg;  // curses colour numbers
    short bg;
  };
  // The pairs to create with init_pair at start.
  std::vector<PairDef> pairs() const;

  struct Style {
    short pair = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const Style&, const Style&) = default;
  };
  Style style(const Cell& cell) const;

 private:
  short pairFor(int fg, int bg) const;
  Mode mode_;
  BrightBackground bright_;
};

}  // namespace platform
