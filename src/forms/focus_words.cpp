// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/focus_words.h"

#include <vector>

#include "forms/focus.h"
#include "forms/menu_bar.h"
#include "forms/utf8.h"
#include "platform/terminal/window_title.h"

namespace forms {

namespace {

using platform::joinWords;

// Indices count from 0 and the words from 1: index 1 of 3 gives "2 of 3".
std::u32string place(int index, int count) {
  return decodeUtf8(std::to_string(index + 1) + " of " + std::to_string(count));
}

// What a picture box shows of its own, row after row.
std::u32string pictureText(const Control& c) {
  std::u32string text;
  for (const platform::Cell& cell : c.content()) text += cell.ch;
  return text;
}

// A describer bound to the control replaces the words for its kind, whatever the kind is. It is
// called anew each time, so its words may follow the program's state.
std::u32string controlWords(const FormState& form, int index) {
  if (const auto* describer = form.describer(index)) return joinWords({decodeUtf8((*describer)())});
  const Control& c = form.control(index);
  switch (c.kind()) {
    case ControlKind::CommandButton:
      return buttonWords(c.caption());
    case ControlKind::TextBox:
      return U"edit";
    case ControlKind::PictureBox: {
      // A picture box without words to tell is called blank, so that the focus on it is not
      // silent.
      std::u32string shown = joinWords({pictureText(c)});
      return shown.empty() ? U"blank" : shown;
    }
    case ControlKind::Frame:
    case ControlKind::Label:
      break;
  }
  return joinWords({c.caption()});
}

// "File menu, Create Memory File, Ctrl+C, 2 of 3"; a title alone, "File
// menu, 1 of 4"; a title without items is a command, "About, 4 of 4".
std::u32string menuWords(const FormState& form, const Menu& menu) {
  const auto& items = menuItems(form, menu.title());
  // The control menu is not among the form's own titles, so it has to be dealt with before
  // menu.title() is used as an index into menuText below.
  if (menu.title() == kControlMenu) {
    // A negative item means that no entry is chosen yet; it must not reach the indexing below.
    if (menu.item() < 0) return U"Control menu";
    const auto& item = items[size_t(menu.item())];
    return joinWords(
        {U"Control menu", decodeUtf8(item.caption), place(menu.item(), int(items.size()))});
  }
  const MenuTitleText& title = form.menuText()[size_t(menu.title())];
  const int titles = int(form.menuText().size());
  // The place counts titles here and in the next return, and the title's items in the last one.
  if (items.empty()) return joinWords({title.caption, place(menu.title(), titles)});
  const std::u32string name = title.caption + U" menu";
  // Until the menu is dropped and an item is chosen, only the title is named.
  if (!menu.dropped() || menu.item() < 0) return joinWords({name, place(menu.title(), titles)});
  const MenuItemText& item = title.items[size_t(menu.item())];
  // The label is the part of the item's layout caption after the tab, such as the shortcut.
  return joinWords({name, item.caption, item.label, place(menu.item(), int(items.size()))});
}

}  // namespace

std::u32string buttonWords(const std::u32string& caption) {
  return joinWords({caption, U"button"});
}

// Looks for the focus in the same order as focusWords: the top box, then an active menu, then the
// form's control. Just the fields of the case found are filled and the others keep their defaults,
// so a move between the cases makes the places compare unequal. A new case has to be added to both
// functions.
FocusPlace focusPlace(const FormState* front, const Menu& menu, const ModalStack& boxes) {
  FocusPlace p;
  p.form = front;
  if (const FormState* box = boxes.top()) {
    p.box = box;
    p.boxes = boxes.size();
    // The count of open boxes is the same after one is closed and another opened, and the address
    // may be too; the count of openings tells them apart.
    p.boxesOpened = boxes.opened();
    p.boxFocus = box->focus();
  } else if (front && menu.active()) {
    p.menuTitle = menu.title();
    p.menuItem = menu.item();
    p.menuDropped = menu.dropped();
  } else if (front) {
    p.control = front->focus();
  }
  return p;
}

// Words stay empty when nothing can take the focus. A box is named even when `front` is null, but
// only a form in front has a caption to add.
std::u32string focusWords(const FormState* front, const Menu& menu, const ModalStack& boxes,
                          bool withCaption) {
  std::u32string words;
  if (const FormState* box = boxes.top()) {
    if (canFocus(*box, box->focus())) words = controlWords(*box, box->focus());
  } else if (front && menu.active()) {
    words = menuWords(*front, menu);
  } else if (front && canFocus(*front, front->focus())) {
    words = controlWords(*front, front->focus());
  }
  if (!withCaption || !front) return words;
  // The caption is that of the form in front even when the words come from a box over it.
  return joinWords({front->caption(), words});
}

}  // namespace forms
