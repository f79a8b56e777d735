// SPDX-License-Identifier: GPL-3.0-or-later
#include "smeter/panel.h"

#include "smeter/scale.h"

namespace smeter {

// Prints from prepared statements: the constructor stores each line's fixed text, and print()
// calls follow() when the reading has changed, then prints the statements in order.
Panel::Panel() {
  for (const PanelLine& line : PanelLines()) statements_.push_back({line, {line.text}});
}

void Panel::print(platform::TextScreen& screen, float reading) {
  // An empty shown_ differs from every reading, so the first pass always adds the bar and the
  // number.
  if (reading != shown_) follow(reading);
  screen.locate(kPanelRow, 1);
  screen.color(kPanelColours.fg, kPanelColours.bg);
  for (const Statement& s : statements_) screen.print(s.items, s.line.lineEnd);
  screen.locate(kPromptRow, 1);
  screen.color(kPromptColours.fg, kPromptColours.bg);
  screen.print(prompt_, true);
}

void Panel::follow(float reading) {
  for (Statement& s : statements_) {
    if (s.line.then == PanelLine::Then::Bar) s.items = {s.line.text, BarText(reading)};
    if (s.line.then == PanelLine::Then::Reading) s.items = {s.line.text, reading};
  }
  shown_ = reading;
}

}  // namespace smeter
