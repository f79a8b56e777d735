// SPDX-License-Identifier: GPL-3.0-or-later
#include "smeter/smeter.h"

#include <optional>
#include <vector>

#include "smeter/panel.h"
#include "smeter/scale.h"

namespace smeter {
namespace {

// The panel's print statements, built once a run: passes come hundreds of
// times a second, and only the bar and the reading ever change, so they are
// built again only when the reading does.
class Panel {
 public:
  Panel() {
    for (const PanelLine& line : PanelLines()) statements_.push_back({line, {line.text}});
  }

  void print(platform::TextScreen& screen, float reading) {
    if (reading != shown_) follow(reading);
    screen.locate(kPanelRow, 1);
    screen.color(kPanelColours.fg, kPanelColours.bg);
    for (const Statement& s : statements_) screen.print(s.items, s.line.lineEnd);
    screen.locate(kPromptRow, 1);
    screen.color(kPromptColours.fg, kPromptColours.bg);
    screen.print(prompt_, true);
  }

 private:
  struct Statement {
    PanelLine line;
    platform::PrintItems items;
  };

  void follow(float reading) {
    for (Statement& s : statements_) {
      if (s.line.then == PanelLine::Then::Bar) s.items = {s.line.text, BarText(reading)};
      if (s.line.then == PanelLine::Then::Reading) s.items = {s.line.text, reading};
    }
    shown_ = reading;
  }

  std::vector<Statement> statements_;
  platform::PrintItems prompt_{kPrompt};
  std::optional<float> shown_;  // the reading the statements carry
};

}  // namespace

void SMETER(platform::TextScreen& screen, platform::GamePort& gamePort) {
  screen.clear();
  Panel panel;
  // No pause between passes: the port's read takes its timing window, and
  // the terminal is sent only what changed, a frame at a time.
  for (;;) {
    panel.print(screen, static_cast<float>(gamePort.read(0)));
    screen.color(kPlainColours.fg, kPlainColours.bg);
    if (!screen.pollKey().empty()) break;
  }
  screen.color(kPlainColours.fg, kPlainColours.bg);
}

}  // namespace smeter
