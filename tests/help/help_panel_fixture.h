// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its help topics: choosing a topic as the user does, and
// reading the help panel off the screen.
#pragma once

#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "support/main_window_fixture.h"

namespace testing_support {

// The help panel's interior, maximised: row 0 is screen row 3, column 0 is
// screen column 2. It is 39 columns wide.
inline constexpr int kPanelRow = 3;
inline constexpr int kPanelColumn = 2;
inline constexpr int kPanelWidth = 39;
// What shows right of the panel, over the hidden main panel.
inline constexpr int kRightOfPanel = kPanelColumn + kPanelWidth + 1;

class HelpPanelTest : public testing_support::MainWindowTest {
 protected:
  // "About" is a menu-bar title that acts at once; the others are items of "Help".
  void choose(const std::string& item) {
    if (item == ft757_form::menABOUT) {
      driver_.clickMenuTitle(form(), item);
    } else {
      driver_.openAndClickItem(form(), ft757_form::menHelp, item);
    }
    driver_.run();
  }
  std::string panelRow(int row) const {
    return driver_.text(kPanelRow + row, kPanelColumn, kPanelWidth);
  }
  // Rows 1 to 15, where the topics' lines go.
  std::vector<std::string> topicRows() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= 15; ++r) rows.push_back(panelRow(r));
    return rows;
  }
  const platform::Cell& panelCell(int row, int col) const {
    return driver_.cell(kPanelRow + row, kPanelColumn + col);
  }
};

}  // namespace testing_support
