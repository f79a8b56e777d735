// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/menu_bar.h"

#include <algorithm>
#include <cctype>

#include "forms/form_geometry.h"

namespace forms {

namespace {

// Lays out, hit-tests, draws and steers the menu bar, its drop-downs and the control menu, whose
// two items are fixed here instead of coming from the layout. Drawing, mouse lookup and cursor
// take their places from the same rectangle functions, so they agree on where an entry stands.
// openTitle and menuKey change the MenuState and hand back a MenuCommand, which is default-built
// when there is nothing to run. A title is kControlMenu or an index into the layout's menu.
const std::vector<MenuItemLayout>& controlMenuItems() {
  static const std::vector<MenuItemLayout> items = {{"Restore", "Restore", 0},
                                                    {"Maximize", "Maximize", 0}};
  return items;
}

// Must match controlMenuItems in number and order, since one item index is used for both lists.
const std::vector<MenuItemText>& controlMenuTexts() {
  static const std::vector<MenuItemText> texts = {{U"Restore", {}}, {U"Maximize", {}}};
  return texts;
}

const std::vector<MenuItemText>& itemTexts(const FormState& form, int title) {
  if (title == kControlMenu) return controlMenuTexts();
  return form.menuText()[size_t(title)].items;
}

// Widest caption, and a gap of three before a shortcut label.
int labelWidth(const std::vector<MenuItemText>& items) {
  // "Open" with the label "Ctrl+O" needs 4 + 3 + 6 = 13 cells. The gap counts only for items with
  // a label.
  int width = 0;
  for (const MenuItemText& item : items)
    width = std::max(width,
                     int(item.caption.size() + (item.label.empty() ? 0 : 3 + item.label.size())));
  return width;
}

int titleCount(const FormState& form) {
  return int(form.layout().menu.size());
}

}  // namespace

const std::vector<MenuItemLayout>& menuItems(const FormState& form, int title) {
  if (title == kControlMenu) return controlMenuItems();
  return form.layout().menu[size_t(title)].items;
}

Rect titleRect(const FormState& form, int title) {
  if (title == kControlMenu) return controlBoxRect(form);
  Rect bar = menuBarRect(form);
  int col = bar.left;
  for (int i = 0; i < title; ++i) col += int(form.menuText()[size_t(i)].caption.size()) + 2;
  int width = int(form.menuText()[size_t(title)].caption.size()) + 2;
  return intersect({bar.top, col, 1, width}, bar);
}

Rect dropDownRect(const FormState& form, int title) {
  const auto& items = itemTexts(form, title);
  Rect t = titleRect(form, title);
  // The 4 extra columns are the two borders and a blank inside each.
  int width = labelWidth(items) + 4;
  // A menu that would run off the right edge moves left: on 80 columns, a width of 17 under a
  // title at column 70 starts at 63. One wider than the screen starts at column 0.
  int left = std::min(t.left, platform::kScreenColumns - width);
  return {t.top + 1, std::max(0, left), int(items.size()) + 2, width};
}

Rect itemRect(const FormState& form, int title, int item) {
  Rect d = dropDownRect(form, title);
  return {d.top + 1 + item, d.left + 1, 1, d.width - 2};
}

int titleAt(const FormState& form, int row, int col) {
  for (int i = 0; i < titleCount(form); ++i)
    if (contains(titleRect(form, i), row, col)) return i;
  return -1;
}

// The drop-down's border belongs to no item, so a cell on it gives -1.
int itemAt(const FormState& form, int title, int row, int col) {
  for (int i = 0; i < int(menuItems(form, title).size()); ++i)
    if (contains(itemRect(form, title, i), row, col)) return i;
  return -1;
}

int titleForLetter(const FormState& form, char letter) {
  for (int i = 0; i < titleCount(form); ++i) {
    const std::u32string& caption = form.menuText()[size_t(i)].caption;
    if (!caption.empty() && caption[0] < 0x80 &&
        std::toupper(int(caption[0])) == std::toupper(static_cast<unsigned char>(letter)))
      return i;
  }
  return -1;
}

std::pair<int, int> shortcutItem(const FormState& form, char letter) {
  for (int t = 0; t < titleCount(form); ++t) {
    const auto& items = form.layout().menu[size_t(t)].items;
    for (int i = 0; i < int(items.size()); ++i) {
      char s = items[size_t(i)].shortcut;
      if (s != 0 && (s & 0x1f) == (letter & 0x1f)) return {t, i};
    }
  }
  return {-1, -1};
}

void drawMenuTitles(Canvas& canvas, const FormState& form, int lit) {
  const platform::Colour fg = form.layout().fore, bg = form.layout().back;
  for (int i = 0; i < titleCount(form); ++i) {
    Rect r = titleRect(form, i);
    std::u32string text =
        std::u32string(U" ").append(form.menuText()[size_t(i)].caption).append(U" ");
    canvas.clipped(r).text(r.top, r.left, text, lit == i ? bg : fg, lit == i ? fg : bg);
  }
}

void drawDropDown(Canvas& canvas, const FormState& form, const Menu& menu) {
  if (!menu.active() || !menu.dropped() || menuItems(form, menu.title()).empty()) return;
  const platform::Colour fg = form.layout().fore, bg = form.layout().back;
  Rect d = dropDownRect(form, menu.title());
  canvas.fill(d, fg, bg);
  canvas.box(d, fg, bg);
  const auto& items = itemTexts(form, menu.title());
  for (int i = 0; i < int(items.size()); ++i) {
    const MenuItemText& item = items[size_t(i)];
    Rect r = itemRect(form, menu.title(), i);
    std::u32string line = U" " + item.caption;
    line.resize(size_t(r.width) - item.label.size() - 1, U' ');
    line += item.label + U" ";
    bool lit = menu.item() == i;
    canvas.text(r.top, r.left, line, lit ? bg : fg, lit ? fg : bg);
  }
}

platform::Cursor menuCursor(const FormState& form, const Menu& menu) {
  // Both are drawn with a blank before the caption.
  if (menu.dropped() && menu.item() >= 0 && !menuItems(form, menu.title()).empty()) {
    Rect r = itemRect(form, menu.title(), menu.item());
    return {false, r.top, r.left + 1};
  }
  Rect t = titleRect(form, menu.title());
  return {false, t.top, t.left + 1};
}

}  // namespace forms
