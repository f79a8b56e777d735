// SPDX-License-Identifier: GPL-3.0-or-later
// ser2net for the end-to-end tests: the real program in the foreground, with
// a configuration of its own that serves the stand-in radio's line on a free
// loopback port, stopped and started again at will.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/wait_until.h"

namespace testing_support {

enum class Accepter { Rfc2217At9600, TcpAt4800 };

inline void PrintTo(Accepter a, std::ostream* os) {
  *os << (a == Accepter::Rfc2217At9600 ? "rfc2217" : "tcp");
}

// ser2net in the foreground with a configuration of its own: one accepter
// on a loopback port, its connector the radio's line. On the telnet accepter
// the device is opened at 9600 bit/s, so only the program's own RFC 2217
// requests can bring it to 4800.
class Ser2net {
 public:
  Ser2net(const std::filesystem::path& dir, const std::filesystem::path& device, Accepter accepter)
      : dir_(dir), config_(dir / "ser2net.yaml"), port_(harness::FreePort()) {
    std::ofstream(config_) << "%YAML 1.1\n---\n"
                           << "connection: &radio\n"
                           << "  accepter: "
                           << (accepter == Accepter::Rfc2217At9600 ? "telnet(rfc2217),tcp" : "tcp")
                           << ",127.0.0.1," << port_ << "\n"
                           << "  connector: serialdev," << device.string() << ","
                           << (accepter == Accepter::Rfc2217At9600 ? "9600n81" : "4800n81")
                           << ",local\n";
    start();
  }
  ~Ser2net() { stop(); }
  // The same configuration, so the same port, again; each start's output in
  // a log of its own.
  void start() {
    const std::string log = "ser2net-" + std::to_string(++starts_);
    // -u: no UUCP lock files, which tests running side by side would share.
    process_ = std::make_unique<harness::Process>(
        harness::ProcessOptions{.argv = {"ser2net", "-n", "-d", "-u", "-c", config_.string()},
                                .stdoutPath = dir_ / (log + ".log"),
                                .stderrPath = dir_ / (log + ".err")});
  }
  bool waitListening() const {
    return harness::WaitUntil([&] { return harness::Listening(port_); });
  }
  void stop() {
    if (process_) process_->kill(SIGTERM);
    process_.reset();
  }

  std::string endpoint(const char* protocol) const {
    return std::string(protocol) + ":127.0.0.1:" + std::to_string(port_);
  }

 private:
  std::filesystem::path dir_, config_;
  int port_;
  int starts_ = 0;
  std::unique_ptr<harness::Process> process_;
};

}  // namespace testing_support
