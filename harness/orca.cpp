// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/orca.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace harness {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The speech server's whole configuration: espeak-ng alone, its sound to
// ALSA's default device, which the home's .asoundrc makes the null one.
constexpr char kSpeechSettings[] = R"(AudioOutputMethod "alsa"
AudioALSADevice "default"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
)";
constexpr char kAlsaSettings[] = "pcm.!default { type null }\n";

// Starts Orca as /usr/bin/orca would, with its debug log (the first
// argument) opened a line at a time, under a process name of its own and
// without its search for other Orcas of the user; and without braille,
// which would reach for the machine's braille display (BrlAPI).
constexpr char kLauncher[] = R"(import builtins, sys
log = sys.argv[1]
real_open = builtins.open
def open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if str(file) == log:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)
builtins.open = open_log_by_lines
sys.argv = ["/usr/bin/orca", "--disable", "braille", "--debug-file=" + log]
orca = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
with open("/usr/bin/orca") as source:
    exec(compile(source.read(), "/usr/bin/orca", "exec"), orca)
name_process = orca["setProcessName"]
orca["setProcessName"] = lambda name: name_process("ft757-test-orca")
orca["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
)";

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Orca::Orca(const DesktopSession& session)
    : dir_(session.dir() / "orca"), log_(session.dir() / "orca" / "debug.log") {
  const fs::path speechSettings = dir_ / "speech-dispatcher";
  fs::create_directories(speechSettings / "modules");
  fs::create_directories(dir_ / "speech-log");
  std::ofstream(speechSettings / "speechd.conf") << kSpeechSettings;
  std::ofstream(speechSettings / "modules" / "espeak-ng.conf") << "";
  std::ofstream(session.home() / ".asoundrc") << kAlsaSettings;
  std::ofstream(dir_ / "launcher.py") << kLauncher;

  const fs::path socket = session.runtimeDir() / "speechd.sock";
  speech_ = std::make_unique<Process>(session.in(
      {.argv = {"speech-dispatcher", "--run-single", "--communication-method", "unix_socket",
                "--socket-path", socket.string(), "--timeout", "0", "--config-dir",
                speechSettings.string(), "--log-dir", (dir_ / "speech-log").string()},
       .stdoutPath = dir_ / "speech-dispatcher.out",
       .stderrPath = dir_ / "speech-dispatcher.out"}));
  // It listens once espeak-ng has listed its voices, which takes a while.
  auto giveUp = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists(socket)) {
    if (!speech_->running() || std::chrono::steady_clock::now() > giveUp)
      throw std::runtime_error("speech-dispatcher did not start: " +
                               Contents(dir_ / "speech-dispatcher.out"));
    std::this_thread::sleep_for(20ms);
  }

  // Isolated: none of the user's Python settings or packages.
  ProcessOptions orca =
      session.in({.argv = {"/usr/bin/python3", "-I", (dir_ / "launcher.py").string(),
                           (dir_ / "debug.log").string()},
                  .stdoutPath = dir_ / "orca.out",
                  .stderrPath = dir_ / "orca.out"});
  orca.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket.string();
  // No GStreamer plugins, for the sounds Orca can play (it plays none by
  // default): looking its plugins over, GStreamer opens the machine's video
  // devices.
  const fs::path noPlugins = dir_ / "no-gstreamer-plugins";
  fs::create_directories(noPlugins);
  orca.env["GST_PLUGIN_SYSTEM_PATH_1_0"] = noPlugins.string();
  orca.env["GST_PLUGIN_PATH_1_0"] = noPlugins.string();
  orca_ = std::make_unique<Process>(orca);
  giveUp = std::chrono::steady_clock::now() + 60s;
  const auto first = [](const OrcaEvent& e) { return e.kind == OrcaEvent::Kind::Speech; };
  while (!log_.waitFor(0, first, 100ms)) {
    if (!orca_->running() || std::chrono::steady_clock::now() > giveUp)
      throw std::runtime_error("Orca did not start: " + printed());
  }
}

// Orca at times takes ten seconds to end when the application it was
// reading has gone; it has nothing to keep.
Orca::~Orca() {
  if (orca_) orca_->kill(SIGTERM, 2s);
  if (speech_) speech_->kill(SIGTERM, 10s);
}

std::string Orca::printed() const {
  return Contents(dir_ / "orca.out");
}

}  // namespace harness
