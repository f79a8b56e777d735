// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/forms_driver.h"

#include "platform/failures/failure.h"

namespace testing_support {

// Pumps the window layer until it is idle; a ProgramEnd thrown meanwhile becomes run()'s exit code
// but passes straight out of start().
void FormsDriver::start(forms::Form& form) {
  ui().show(form);
  ui().runUntilIdle();
}

std::optional<int> FormsDriver::run() {
  try {
    ui().runUntilIdle();
  } catch (const platform::ProgramEnd& end) {
    console_.flush();
    return end.code;
  }
  return std::nullopt;
}

}  // namespace testing_support
