// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_topics.h"

#include "cat/ft757_controls.h"

namespace help {

using forms::Event;

namespace {
constexpr const char* kMainPanel = ft757_form::Picture1;
constexpr const char* kHelpPanel = ft757_form::Picture4;
constexpr const char* kCloseHelp = ft757_form::Command28;
constexpr int kFirstRow = 1;  // row 0 of the panel is never written

// The caption of a menu entry (a title, or an item before its shortcut's label).
std::string menuCaption(const forms::FormLayout& layout, const std::string& entry) {
  for (const forms::MenuTitleLayout& title : layout.menu) {
    if (title.name == entry) return title.caption;
    for (const forms::MenuItemLayout& item : title.items)
      if (item.name == entry) return item.caption.substr(0, item.caption.find('\t'));
  }
  return "";
}
}  // namespace

HelpTopics::HelpTopics(shell::Services& services, shell::Ft757& main)
    : ui_(services.ui), form_(main.form()) {
  for (const HelpTopic& topic : helpTopicTable())
    form_.on(topic.item, Event::Click, [this, &topic] { showTopic(topic); });
  form_.on(kHelpPanel, Event::GotFocus, [this] { ShowHelpPanel(); });
  form_.on(kCloseHelp, Event::Click, [this] { closeHelp(); });
  form_.describe(kHelpPanel, [this] { return spoken(); });
}

void HelpTopics::showTopic(const HelpTopic& topic) {
  helpLines_ = topic.lines;
  shown_ = &topic;
  ShowHelpPanel();
}

std::string HelpTopics::spoken() const {
  if (!shown_) return "Help";
  std::string text;
  for (const std::string& line : helpLines_) text += line + " ";
  return "Help, " + menuCaption(form_.layout(), shown_->item) + ", " + text;
}

void HelpTopics::ShowHelpPanel() {
  ui_.setVisible(form_, kMainPanel, false);
  ui_.setVisible(form_, kHelpPanel, true);
  ui_.setVisible(form_, kCloseHelp, true);
  ui_.setPrintPosition(form_, kHelpPanel, 0, kFirstRow);
  for (const std::string& line : helpLines_) ui_.print(form_, kHelpPanel, {line});
}

// Without this the main panel, and with it the frequency display and every
// button, would stay hidden for the rest of the run once any topic was read.
// Showing it again repaints the display; the help panel, once hidden, starts
// cleared when a topic next shows it.
void HelpTopics::closeHelp() {
  ui_.setVisible(form_, kHelpPanel, false);
  ui_.setVisible(form_, kCloseHelp, false);
  ui_.setVisible(form_, kMainPanel, true);
}

}  // namespace help
