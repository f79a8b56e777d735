// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar in use: which title is lit, whether its drop-down is pulled
// down, and which item is lit, for the form in front; and how keys and
// presses move them. Where the entries stand and how they are drawn is
// menu_bar.h.
#pragma once

#include "forms/form_state.h"
#include "platform/terminal/keys.h"

namespace forms {

// The title index of the control box's own menu (Restore, Maximize).
inline constexpr int kControlMenu = -2;

// What a menu key or click asks the layer to do once the menu has closed.
struct MenuCommand {
  enum class Kind { None, Title, Item } kind = Kind::None;
  int title = -1;
  int item = -1;
};

class Menu {
 public:
  // Whether the bar is in use.
  bool active() const { return title_ != -1; }
  int title() const { return title_; }
  int item() const { return item_; }
  // The title in use shows its drop-down when it has items, and stays pulled
  // down while the arrows move across the bar.
  bool dropped() const { return dropped_; }

  void close() { *this = Menu{}; }
  // F10: the first title lit, nothing pulled down.
  void openBar();
  // As Alt with the title's letter: a title without items is a command at
  // once; one with items is pulled down, its first item lit.
  MenuCommand openTitle(const FormState& form, int title);
  // A press on a title: lit, and pulled down when it has items.
  void pressTitle(const FormState& form, int title);
  // A press on an item of the pulled-down menu lights it.
  void lightItem(int item) { item_ = item; }
  // The control box's menu, the item for the window's other state lit.
  void openControlMenu(bool maximised);

  // One key while the bar is in use.
  MenuCommand key(const FormState& form, const platform::KeyEvent& key);

 private:
  void set(int title, bool dropped, int item);

  int title_ = -1;  // -1: the bar is not in use
  bool dropped_ = false;
  int item_ = -1;
};

}  // namespace forms
