// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's WSJT-X as a user runs it against the program's rig daemon, with a
// configuration of its own: Rig "Hamlib NET rigctl" at the daemon's address,
// PTT VOX, Mode None, Split None, its UDP messages to the test, nothing that
// reaches out (no PSK Reporter spots, no LotW fetch, no N1MM broadcast). Each
// instance has its own HOME, TMPDIR, rig name and UDP port, on its own X
// server, so that instances side by side never meet.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/process_tree.h"
#include "harness/x_display.h"
#include "station/wsjtx_udp.h"

namespace testing_support {

class Wsjtx {
 public:
  Wsjtx(const std::filesystem::path& dir, const harness::XDisplay& x, int rigPort, WsjtxUdp& udp)
      : udp_(udp),
        rigName_("ft757-" + std::to_string(::getpid()) + "-" + std::to_string(udp.port())) {
    namespace fs = std::filesystem;
    const fs::path home = dir / "home", config = home / ".config", data = home / ".local/share";
    const fs::path tmp = dir / "tmp", runtime = dir / "runtime";
    for (const fs::path& d : {config, data / ("WSJT-X - " + rigName_), tmp, runtime})
      fs::create_directories(d);
    fs::permissions(runtime, fs::perms::owner_all);
    std::ofstream(config / ("WSJT-X - " + rigName_ + ".ini")) << Settings(rigPort, udp.port());
    // A users list already here is never fetched.
    std::ofstream(data / ("WSJT-X - " + rigName_) / "lotw-user-activity.csv")
        << "N0CALL,2026-12-01,00:00:00\n";
    process_ = std::make_unique<harness::Process>(
        harness::ProcessOptions{.argv = {"wsjtx", "--rig-name=" + rigName_},
                                .env = {{"HOME", home.string()},
                                        {"XDG_CONFIG_HOME", config.string()},
                                        {"XDG_DATA_HOME", data.string()},
                                        {"XDG_RUNTIME_DIR", runtime.string()},
                                        {"TMPDIR", tmp.string()},
                                        {"DISPLAY", x.name()},
                                        {"QT_QPA_PLATFORM", "xcb"}},
                                .cwd = dir,
                                .stdoutPath = dir / "wsjtx.out",
                                .stderrPath = dir / "wsjtx.err"});
  }

  // Asks it to close; one that does not within the time, and jt9 with it,
  // is ended by its id.
  ~Wsjtx() {
    const std::vector<pid_t> children = harness::ChildrenOf(process_->pid());
    if (!(udp_.close() && process_->wait(std::chrono::seconds(30)))) process_->kill(SIGKILL);
    for (pid_t child : children) harness::EndIfStill(child, "jt9");
  }
  Wsjtx(const Wsjtx&) = delete;
  Wsjtx& operator=(const Wsjtx&) = delete;

  bool running() { return process_->running(); }
  const std::string& rigName() const { return rigName_; }

 private:
  static std::string Settings(int rigPort, int udpPort) {
    // The enumerations as WSJT-X itself writes them.
    return std::string(R"([Configuration]
MyCall=N0CALL
MyGrid=FN31
Rig=Hamlib NET rigctl
CATNetworkPort=127.0.0.1:)") +
           std::to_string(rigPort) + R"(
PTTMethod=@Variant(\0\0\0\x7f\0\0\0\x1eTransceiverFactory::PTTMethod\0\0\0\0\xfPTT_method_VOX\0)
DataMode=@Variant(\0\0\0\x7f\0\0\0\x18\x43onfiguration::DataMode\0\0\0\0\xf\x64\x61ta_mode_none\0)
SplitMode=@Variant(\0\0\0\x7f\0\0\0\x1eTransceiverFactory::SplitMode\0\0\0\0\x10split_mode_none\0)
UDPServer=127.0.0.1
UDPServerPort=)" +
           std::to_string(udpPort) +
           R"(
AcceptUDPRequests=true
PSKReporter=false
PSKReporterTCPIP=false
BroadcastToN1MM=false
N1MMServer=127.0.0.1

[Common]
Mode=FT8
UploadSpots=false
)";
  }

  WsjtxUdp& udp_;
  std::string rigName_;
  std::unique_ptr<harness::Process> process_;
};

}  // namespace testing_support
