// SPDX-License-Identifier: GPL-3.0-or-later
// The services that the program object owns and lends to every window and
// screen: the window layer, the text screen, the speaker, the game port, the
// radio's line, and the wait that network services join.
#pragma once

#include <functional>

#include "cat/cat_command.h"
#include "forms/window_layer.h"
#include "platform/game_port/game_port.h"
#include "platform/screen/input_source.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"

namespace shell {

struct Services {
  forms::WindowLayer& ui;
  platform::TextScreen& screen;
  platform::Speaker& speaker;
  platform::GamePort& gamePort;
  cat::CatLink& link;
  platform::InputSources& sources;
};

// Hands the whole text screen to `run` and takes it back for the forms, which
// then receive Paint for their picture boxes.
inline void runWithTextScreen(forms::WindowLayer& ui, const std::function<void()>& run) {
  ui.hideScreen();
  run();
  ui.showScreen();
}

}  // namespace shell
