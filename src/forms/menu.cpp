// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/menu.h"

#include <cctype>

#include "forms/menu_bar.h"

namespace forms {

using platform::Key;

void Menu::set(int title, bool dropped, int item) {
  title_ = title;
  dropped_ = dropped;
  item_ = item;
}

void Menu::openBar() {
  set(0, false, -1);
}

MenuCommand Menu::openTitle(const FormState& form, int title) {
  if (menuItems(form, title).empty()) {
    close();
    return {MenuCommand::Kind::Title, title, -1};
  }
  set(title, true, 0);
  return {};
}

void Menu::pressTitle(const FormState& form, int title) {
  bool items = !menuItems(form, title).empty();
  set(title, items, items ? 0 : -1);
}

void Menu::openControlMenu(bool maximised) {
  set(kControlMenu, true, maximised ? 0 : 1);
}

MenuCommand Menu::key(const FormState& form, const platform::KeyEvent& key) {
  const int count = int(menuItems(form, title_).size());
  if (key.is(Key::Escape) || key.is(Key::F10)) {
    close();
    return {};
  }
  if (key.is(Key::Enter)) {
    if (dropped_ && item_ >= 0) {
      MenuCommand c{MenuCommand::Kind::Item, title_, item_};
      close();
      return c;
    }
    return openTitle(form, title_);
  }
  const int titles = int(form.layout().menu.size());
  switch (key.modifiers == 0 ? key.key : Key::Character) {
    case Key::Left:
    case Key::Right: {
      if (titles == 0) return {};
      int step = key.key == Key::Right ? 1 : titles - 1;
      int next = title_ == kControlMenu ? (step == 1 ? 0 : titles - 1) : (title_ + step) % titles;
      // A pulled-down menu stays so over a title without items, which is only lit.
      bool items = !menuItems(form, next).empty();
      set(next, dropped_, dropped_ && items ? 0 : -1);
      return {};
    }
    case Key::Down:
      if (count == 0) return {};
      if (!dropped_) {
        dropped_ = true;
        item_ = 0;
      } else {
        item_ = (item_ + 1) % count;
      }
      return {};
    case Key::Up:
      if (dropped_ && count > 0) item_ = (item_ + count - 1) % count;
      return {};
    default:
      break;
  }
  char letter = key.with(platform::kAlt);
  int title = std::isalpha(static_cast<unsigned char>(letter)) ? titleForLetter(form, letter) : -1;
  if (title >= 0) return openTitle(form, title);
  return {};
}

}  // namespace forms
