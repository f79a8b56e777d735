// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/colour_map.h"

namespace platform {
namespace {

// DOS colour -> ANSI colour, for the dark half; the bright half adds 8 to both.
constexpr int kDosToAnsi[8] = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown (ANSI yellow)
    7,  // light grey (ANSI white)
};

// The dark colour each bright background (8-15) stands in with, on eight colours.
constexpr int kStandIn[8] = {
    7,  // grey: light grey, not the black it would vanish into
    7,  // light blue: light grey, not the blue of the panels
    2,  // light green
    3,  // light cyan
    4,  // light red
    5,  // light magenta
    6,  // yellow
    7,  // bright white
};

constexpr int kFull16Pairs = 1 + 16 * 16;
constexpr int kPair0Pairs = 16 * 16;
constexpr int kEightPairs = 8 * 8;
constexpr int kGreyOnBlackIndex = 7;

ColourMap::Mode chooseMode(int colours, int pairs) {
  if (colours >= 16 && pairs >= kFull16Pairs) return ColourMap::Mode::Full16;
  if (colours >= 16 && pairs >= kPair0Pairs) return ColourMap::Mode::Pair0Grey;
  if (colours >= 8 && pairs >= kEightPairs) return ColourMap::Mode::Eight;
  return ColourMap::Mode::Mono;
}

}  // namespace

int ansiColour(int dosColour) {
  return kDosToAnsi[dosColour & 7] + (dosColour & 8);
}

ColourMap::ColourMap(int colours, int pairs, BrightBackground bright)
    : mode_(chooseMode(colours, pairs)), bright_(bright) {}

short ColourMap::pairFor(int fg, int bg) const {
  switch (mode_) {
    case Mode::Full16:
      return short(1 + fg + 16 * bg);
    case Mode::Mono:
      return 0;
    case Mode::Pair0Grey:
    case Mode::Eight:
      break;
  }
  int base = mode_ == Mode::Eight ? 8 : 16;
  int index = fg + base * bg;
  // Grey on black and black on black trade places, so grey on black gets pair 0.
  if (index == kGreyOnBlackIndex) return 0;
  if (index == 0) return kGreyOnBlackIndex;
  return short(index);
}

std::vector<ColourMap::PairDef> ColourMap::pairs() const {
  std::vector<PairDef> out;
  int base = 0;
  switch (mode_) {
    case Mode::Mono:
      return out;
    case Mode::Eight:
      base = 8;
      break;
    case Mode::Full16:
    case Mode::Pair0Grey:
      base = 16;
      break;
  }
  for (int bg = 0; bg < base; ++bg) {
    for (int fg = 0; fg < base; ++fg) {
      short pair = pairFor(fg, bg);
      if (pair != 0) out.push_back({pair, short(ansiColour(fg)), short(ansiColour(bg))});
    }
  }
  return out;
}

ColourMap::Style ColourMap::style(const Cell& cell) const {
  int fg = cell.fg & 15;
  int bg = cell.bg & 15;
  Style s;
  s.blink = cell.blink;
  s.underline = cell.underline;
  switch (mode_) {
    case Mode::Full16:
    case Mode::Pair0Grey:
      s.pair = pairFor(fg, bg);
      break;
    case Mode::Eight: {
      const bool brightBack = bg >= 8;
      const bool blinkBrightens = bright_ == BrightBackground::Blink;
      int shownBg = bg & 7;
      // A stand-in that would hide the text is not taken.
      if (brightBack && !blinkBrightens && kStandIn[bg & 7] != (fg & 7)) shownBg = kStandIn[bg & 7];
      s.pair = pairFor(fg & 7, shownBg);
      s.bold = fg >= 8;
      s.blink = cell.blink || (brightBack && blinkBrightens);
      break;
    }
    case Mode::Mono:
      s.bold = fg >= 8;
      s.reverse = (bg & 7) != 0;
      break;
  }
  return s;
}

}  // namespace platform
