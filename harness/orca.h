// SPDX-License-Identifier: GPL-3.0-or-later
// Orca, the screen reader, in a desktop session of a test's own, as a blind
// user runs it, with its default settings, but:
// - its speech goes through a speech server of its own (speech-dispatcher
//   with espeak-ng) into ALSA's null device: no sound card is touched, and
//   without an audio output that opens Orca would wait on its first
//   utterance for ever;
// - its debug log is written a line at a time, so that what it says can be
//   read as it says it;
// - it goes by a name of its own: Orca refuses to start while another
//   process of the user is named orca, so under its own name it neither
//   waits for the user's screen reader nor keeps it from starting.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "harness/desktop_session.h"
#include "harness/orca_log.h"
#include "harness/process.h"

namespace harness {

class Orca {
 public:
  // Waits until it has said its first words. Throws std::runtime_error
  // with what it printed when it does not start.
  explicit Orca(const DesktopSession& session);
  ~Orca();
  Orca(const Orca&) = delete;
  Orca& operator=(const Orca&) = delete;

  OrcaLog& log() { return log_; }
  // What it wrote on its standard output and error.
  std::string printed() const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Process> speech_, orca_;
  OrcaLog log_;
};

}  // namespace harness
