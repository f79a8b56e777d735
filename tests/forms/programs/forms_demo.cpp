// SPDX-License-Identifier: GPL-3.0-or-later
// A small program for the window layer's terminal test: the main window's
// layout on the real terminal back end, with handlers that say what ran.
//
// Clicking "UP 10 Hz" prints "clicked Command15" in the frequency display;
// every menu entry prints its name in the box left of it; EXIT ends with 0.
#include <cstdio>
#include <exception>
#include <string>

#include "cat/ft757_controls.h"
#include "forms/window_layer.h"
#include "platform/failures/failure.h"
#include "platform/screen/console.h"
#include "platform/terminal/ncurses_terminal.h"
#include "shell/ft757_layout.h"

int main() {
  platform::NcursesTerminal terminal;
  platform::Console console(terminal);
  forms::WindowLayer ui(console);
  forms::Form form(shell::ft757Layout());

  std::string status = "ready";
  auto say = [&](const std::string& picture, const std::string& text) {
    std::string padded = text;
    padded.resize(32, ' ');
    ui.setPrintPosition(form, picture, 0, 0);
    ui.print(form, picture, {padded});
  };
  form.on(ft757_form::Picture2, forms::Event::Paint, [&] { say(ft757_form::Picture2, status); });
  form.on(ft757_form::Command15, forms::Event::Click, [&] {
    status = "clicked Command15";
    say(ft757_form::Picture2, status);
  });
  for (const auto& title : form.layout().menu) {
    form.on(title.name, forms::Event::Click,
            [&, n = title.name] { say(ft757_form::Picture3, "menu " + n); });
    for (const auto& item : title.items) {
      if (item.name == ft757_form::menEXIT) continue;
      form.on(item.name, forms::Event::Click,
              [&, n = item.name] { say(ft757_form::Picture3, "menu " + n); });
    }
  }
  form.on(ft757_form::menEXIT, forms::Event::Click, [&] { ui.end(0); });

  try {
    ui.show(form);
    ui.run();
  } catch (const platform::ProgramEnd& end) {
    terminal.restore();
    return end.code;
  } catch (const std::exception& e) {
    terminal.restore();
    std::fprintf(stderr, "%s\n", e.what());
    return 255;
  }
}
