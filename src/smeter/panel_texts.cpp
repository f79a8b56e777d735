// SPDX-License-Identifier: GPL-3.0-or-later
// The panel rows 3 to 11. Each fixed text is 76 characters and is printed
// over the last pass's instead of clearing first. The bar and the reading
// end their statements without a line end; the next 76-character text does
// not fit after them, so it starts on the next row by itself.
#include "smeter/panel_texts.h"

#include <array>

namespace smeter {
namespace {

using Then = PanelLine::Then;

constexpr std::string_view kBlankRow =
    "                                                                            ";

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

constexpr bool FixedRowsAreFullWidth() {
  for (const PanelLine& line : kPanel) {
    if (line.lineEnd && line.text.size() != 76) return false;
  }
  return kPrompt.size() == 76;
}
static_assert(FixedRowsAreFullWidth());

}  // namespace

std::span<const PanelLine> PanelLines() {
  return kPanel;
}

}  // namespace smeter
