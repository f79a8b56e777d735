#include "smeter/smeter.h"

#include <string_view>

#include "smeter/panel.h"
#include "smeter/scale.h"

namespace smeter {
namespace {

void PrintPanel(platform::TextScreen& screen, float reading, std::string_view bar) {
  screen.locate(kPanelRow, 1);
  screen.color(kPanelColours.fg, kPanelColours.bg);
  for (const PanelLine& line : PanelLines()) {
    switch (line.then) {
      case PanelLine::Then::Nothing:
        screen.print({line.text}, line.lineEnd);
        break;
      case PanelLine::Then::Bar:
        screen.print({line.text, bar}, line.lineEnd);
        break;
      case PanelLine::Then::Reading:
        screen.print({line.text, reading}, line.lineEnd);
        break;
    }
  }
}

void PrintPrompt(platform::TextScreen& screen) {
  screen.locate(kPromptRow, 1);
  screen.color(kPromptColours.fg, kPromptColours.bg);
  screen.print({kPrompt}, true);
}

}  // namespace

void SMETER(platform::TextScreen& screen, platform::GamePort& gamePort) {
  screen.clear();
  // No pause between passes: the port's read takes its timing window, and
  // the terminal is sent only what changed, a frame at a time.
  for (;;) {
    const float reading = static_cast<float>(gamePort.read(0));
    PrintPanel(screen, reading, BarText(reading));
    PrintPrompt(screen);
    screen.color(kPlainColours.fg, kPlainColours.bg);
    if (!screen.pollKey().empty()) break;
  }
  screen.color(kPlainColours.fg, kPlainColours.bg);
}

}  // namespace smeter
