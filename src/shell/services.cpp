// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/services.h"

namespace shell {

// Hides the forms while `run` executes and shows them once it returns.
void RunWithTextScreen(forms::WindowLayer& ui, const std::function<void()>& run) {
  ui.hideScreen();
  run();
  ui.showScreen();
}

}  // namespace shell
