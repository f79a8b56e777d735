// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/focus_words.h"

#include <vector>

#include "forms/focus.h"
#include "forms/layer_impl.h"
#include "forms/utf8.h"
#include "platform/terminal/window_title.h"

namespace forms {

namespace {

using platform::JoinWords;

std::u32string place(int index, int count) {
  return decodeUtf8(std::to_string(index + 1) + " of " + std::to_string(count));
}

// What a picture box shows of its own, row after row.
std::u32string pictureText(const ControlState& c) {
  std::u32string text;
  for (const platform::Cell& cell : c.content) text += cell.ch;
  return text;
}

std::u32string controlWords(const FormState& form, int index) {
  if (auto it = form.describers.find(index); it != form.describers.end())
    return JoinWords({decodeUtf8(it->second())});
  const ControlState& c = form.controls[size_t(index)];
  switch (c.layout.kind) {
    case ControlKind::CommandButton:
      return buttonWords(c.caption);
    case ControlKind::TextBox:
      return U"edit";
    case ControlKind::PictureBox: {
      std::u32string shown = JoinWords({pictureText(c)});
      return shown.empty() ? U"blank" : shown;
    }
    case ControlKind::Frame:
      break;
  }
  return JoinWords({c.caption});
}

// "File menu, Create Memory File, Ctrl+C, 2 of 3"; a title alone, "File
// menu, 1 of 4"; a title without items is a command, "About, 4 of 4".
std::u32string menuWords(const FormState& form, const MenuState& menu) {
  const auto& items = menuItems(form, menu.title);
  if (menu.title == kControlMenu) {
    if (menu.item < 0) return U"Control menu";
    const auto& item = items[size_t(menu.item)];
    return JoinWords(
        {U"Control menu", decodeUtf8(item.caption), place(menu.item, int(items.size()))});
  }
  const MenuTitleText& title = form.menuText[size_t(menu.title)];
  const int titles = int(form.menuText.size());
  if (items.empty()) return JoinWords({title.caption, place(menu.title, titles)});
  const std::u32string name = title.caption + U" menu";
  if (!menu.dropped || menu.item < 0) return JoinWords({name, place(menu.title, titles)});
  const MenuItemText& item = title.items[size_t(menu.item)];
  return JoinWords({name, item.caption, item.label, place(menu.item, int(items.size()))});
}

}  // namespace

std::u32string buttonWords(const std::u32string& caption) {
  return JoinWords({caption, U"button"});
}

FocusPlace focusPlace(const WindowLayerImpl& layer) {
  FocusPlace p;
  p.form = layer.active();
  if (!layer.modals.empty()) {
    p.box = layer.modals.back();
    p.boxes = layer.modals.size();
    p.boxesOpened = layer.boxesOpened;
    p.boxFocus = p.box->focusIndex();
  } else if (p.form && layer.menu.active()) {
    p.menuTitle = layer.menu.title;
    p.menuItem = layer.menu.item;
    p.menuDropped = layer.menu.dropped;
  } else if (p.form) {
    p.control = p.form->focus;
  }
  return p;
}

std::u32string focusWords(const WindowLayerImpl& layer, bool withCaption) {
  const FormState* form = layer.active();
  std::u32string words;
  if (!layer.modals.empty()) {
    words = layer.modals.back()->spoken();
  } else if (form && layer.menu.active()) {
    words = menuWords(*form, layer.menu);
  } else if (form && canFocus(*form, form->focus)) {
    words = controlWords(*form, form->focus);
  }
  if (!withCaption || !form) return words;
  return JoinWords({form->caption, words});
}

}  // namespace forms
