// SPDX-License-Identifier: GPL-3.0-or-later
#include "smeter/smeter.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/screen/print_item.h"
#include "smeter/scale.h"

namespace smeter {
namespace {

struct Colours {
  platform::Colour fg, bg;
};

// What the meter prints on every pass, as data: the panel rows from row 3
// with their colours, and the key prompt on row 19. Each fixed text is 76
// characters and is printed over the last pass's instead of clearing first.
// The bar and the reading end their statements without a line end; the next
// 76-character text does not fit after them, so it starts on the next row by
// itself.

// A print statement of the panel: its text, then what follows it on the
// same statement, and whether the statement ends the line.
struct PanelLine {
  enum class Then { Nothing, Bar, Reading };
  std::string_view text;
  Then then;
  bool lineEnd;
};
using Then = PanelLine::Then;

constexpr int kPanelRow = 3;
constexpr std::string_view kBlankRow =
    "                                                                            ";
// The panel's second row: the screen's name.
constexpr std::string_view kTitleRow =
    "                              FT757 SIGNAL METER                            ";
constexpr std::array<PanelLine, 9> kPanel = {{
    {kBlankRow, Then::Nothing, true},
    {kTitleRow, Then::Nothing, true},
    {kBlankRow, Then::Nothing, true},
    {"                1 2 3 4 5 6 7 8 9    +20   +40   +60 ---->dB/9              ", Then::Nothing,
     true},
    {"                ", Then::Bar, false},
    {"                1 2 3 4 5 6 7 8 9 +10   +30   +50    ---->dB/9              ", Then::Nothing,
     true},
    {kBlankRow, Then::Nothing, true},
    {"                          Signal Strength =  ", Then::Reading, false},
    {kBlankRow, Then::Nothing, true},
}};
// A light blue background shows as blue: only the low three bits of a
// background count.
constexpr Colours kPanelColours{platform::kBrightWhite, platform::kLightBlue};

constexpr int kPromptRow = 19;
constexpr std::string_view kPrompt =
    "                          Press any key for main window!                    ";
constexpr Colours kPromptColours{platform::kBrightWhite, platform::kCyan};

constexpr Colours kPlainColours{platform::kLightGrey, platform::kBlack};

constexpr bool fixedRowsAreFullWidth() {
  for (const PanelLine& line : kPanel) {
    if (line.lineEnd && line.text.size() != 76) return false;
  }
  return kPrompt.size() == 76;
}
static_assert(fixedRowsAreFullWidth());

// The panel as print statements, built once a run: passes come hundreds of
// times a second, and only the bar and the reading ever change, so they are
// built again only when the reading does.
class Panel {
 public:
  Panel() {
    for (const PanelLine& line : kPanel) statements_.push_back({line, {line.text}});
  }

  // The panel rows from kPanelRow with the bar and the reading for
  // `reading`, then the prompt on kPromptRow, each in its colours.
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
      if (s.line.then == Then::Bar) s.items = {s.line.text, barText(reading)};
      if (s.line.then == Then::Reading) s.items = {s.line.text, reading};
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
  screen.name({kTitleRow, kPrompt});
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
