// SPDX-License-Identifier: GPL-3.0-or-later
// The Ctrl keys of the main window's menus, one a line ("Ctrl+L"), from the
// layout the program is built with: the key each entry answers to, which its
// caption shows after its tab. The manual's check (manual_pages.sh) reads
// them, so that a key the menus gain cannot go undocumented. A caption that
// shows another key than the entry answers to, or one that answers to none,
// is said on standard error and the exit code is 1.
#include <cstdio>
#include <string>

#include "shell/ft757_layout.h"

int main() {
  int status = 0;
  for (const forms::MenuTitleLayout& title : shell::ft757Layout().menu) {
    for (const forms::MenuItemLayout& item : title.items) {
      const std::size_t tab = item.caption.find('\t');
      const std::string shown = tab == std::string::npos ? "" : item.caption.substr(tab + 1);
      const std::string key = item.shortcut ? std::string("Ctrl+") + item.shortcut : "";
      if (shown != key) {
        std::fprintf(stderr, "%s shows \"%s\" and answers to \"%s\"\n", item.name.c_str(),
                     shown.c_str(), key.c_str());
        status = 1;
      }
      if (!key.empty()) std::printf("%s\n", key.c_str());
    }
  }
  return status;
}
