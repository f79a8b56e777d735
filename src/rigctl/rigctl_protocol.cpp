// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/rigctl_protocol.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cat/radio_range.h"
#include "rigctl/rigctl_line.h"

namespace rigctl {
namespace {

bool junk(std::string_view line) {
  for (unsigned char c : line)
    if ((c < 0x20 && c != '\t') || c >= 0x7f) return true;
  return false;
}

std::string report(int code) {
  return "RPRT " + std::to_string(code) + "\n";
}

// An extended answer: the command's name, its value lines, then the code.
std::string extended(const Request& r, const std::string& echo,
                     const std::vector<std::string>& values, int code) {
  std::string text = r.command + ":" + echo;
  for (const std::string& v : values) text += r.separator + v;
  text += r.separator;
  return text + report(code);
}

// A set's answer, or that of a command the radio cannot do: the code, after
// the command's name and the words it took for the extended answer.
std::string coded(const Request& r, int code) {
  if (!r.extended) return report(code);
  std::string echo;
  for (const std::string& a : r.args) echo += " " + a;
  return extended(r, echo, {}, code);
}

std::string getFrequency(const Request& r, Station& station) {
  std::optional<long> hz = station.frequencyHz();
  if (!hz) return coded(r, kNotAvailable);
  if (!r.extended) return std::to_string(*hz) + "\n";
  return extended(r, "", {"Frequency: " + std::to_string(*hz)}, kOk);
}

// An argument that is a number, written whole.
std::optional<double> number(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

int code(Station::SetResult result) {
  switch (result) {
    case Station::SetResult::Done:
      return kOk;
    case Station::SetResult::Rejected:
      return kRejected;
    case Station::SetResult::LineFailed:
      break;
  }
  return kIoError;
}

std::string getMode(const Request& r, Station& station) {
  const std::optional<DeclaredMode> mode = station.declaredMode();
  if (!mode) return coded(r, kNotAvailable);
  const std::string passband = std::to_string(mode->passbandHz);
  if (!r.extended) return mode->name + "\n" + passband + "\n";
  return extended(r, "", {"Mode: " + mode->name, "Passband: " + passband}, kOk);
}

// The declared mode, with any passband, is already set: there is nothing to
// send. Any other mode the radio cannot be set to over the line.
int setMode(const Request& r, Station& station) {
  const std::optional<DeclaredMode> mode = station.declaredMode();
  if (!mode) return kNotAvailable;
  if (r.args.empty()) return kInvalid;
  if (r.args[0] != mode->name) return kNotAvailable;
  if (r.args.size() < 2 || !number(r.args[1])) return kInvalid;
  return kOk;
}

// A fixed value that the radio's state does not change.
std::string fixed(const Request& r, const std::string& shortForm, const std::string& label,
                  const std::string& value) {
  if (!r.extended) return shortForm;
  return extended(r, "", {label + ": " + value}, kOk);
}

}  // namespace

std::string answerNow(const Request& r, Station& station) {
  const std::string& c = r.command;
  if (c.empty()) return report(kInvalid);  // kUnreadable
  if (quits(r)) return report(kOk);
  if (c == "get_freq") return getFrequency(r, station);
  if (c == "set_freq") {
    if (std::optional<long> hz = setHz(r)) return setAnswer(r, station.setFrequencyHz(*hz));
    return coded(r, kInvalid);
  }
  if (c == "get_mode") return getMode(r, station);
  if (c == "set_mode") return coded(r, setMode(r, station));
  // No command carries a VFO.
  if (c == "chk_vfo") return r.extended ? "ChkVFO: 0\n" : "0\n";
  if (c == "dump_state")
    return r.extended ? "dump_state:\n" + dumpState() + report(kOk) : dumpState();
  if (c == "get_powerstat") return fixed(r, "1\n", "Power Status", "1");
  if (c == "get_lock_mode") return fixed(r, "0\n" + report(kOk), "Locked", "0");
  // PTT, split, the VFO and everything else: the line cannot do them.
  return coded(r, kNotAvailable);
}

std::vector<Request> commandsOf(std::string_view line) {
  if (junk(line)) return {kUnreadable};
  return cutLine(line);
}

bool quits(const Request& r) {
  return r.command == "quit";
}

std::optional<long> setHz(const Request& r) {
  if (r.command != "set_freq" || r.args.empty()) return std::nullopt;
  const std::optional<double> hz = number(r.args[0]);
  return hz ? roundedSetHz(*hz) : std::nullopt;
}

std::string setAnswer(const Request& r, Station::SetResult result) {
  return coded(r, code(result));
}

std::optional<long> roundedSetHz(double hz) {
  if (!std::isfinite(hz)) return std::nullopt;
  // In steps first: the bounds are then compared without any fraction left.
  double steps = std::floor(hz / cat::kStepHz + 0.5);
  if (steps < cat::kLowestHz / cat::kStepHz || steps > cat::kHighestHz / cat::kStepHz)
    return std::nullopt;
  return static_cast<long>(steps) * cat::kStepHz;
}

Answer respond(std::string_view line, Station& station) {
  Answer answer;
  for (const Request& r : commandsOf(line)) {
    ++answer.commands;
    answer.text += answerNow(r, station);
    if (quits(r)) {
      answer.close = true;
      break;
    }
  }
  return answer;
}

std::string dumpState() {
  // Protocol 1; the first model's number in Hamlib's list of rigs; ITU region
  // unknown. One receive and one transmit range over the radio's coverage
  // (modes AM, CW, USB, LSB and FM), the 10 Hz step of its blocks, no
  // filters, no RIT, XIT or IF shift, no preamplifier or attenuator, and no
  // function, level or parameter; of the calls, the frequency's, and get_vfo:
  // a client that is told a rig cannot report its VFO takes a path on which
  // the mode's "not available" is fatal, so get_vfo is announced (as
  // rigctld's own model of this radio does) and answers "not available",
  // after which clients keep the VFO they remember.

  // The receive and the transmit range, each followed by the list's end: from
  // and to in Hz, whole numbers written as "%f" writes them (but never with
  // the locale's decimal point), the modes and the rest of the line.
  const std::string range = std::to_string(cat::kLowestHz) + ".000000 " +
                            std::to_string(cat::kHighestHz) + ".000000 0x2f -1 -1 0x1 0x0\n";
  std::string text = "1\n1006\n0\n";
  text += range + "0 0 0 0 0 0 0\n";
  text += range + "0 0 0 0 0 0 0\n";
  text += "0x2f " + std::to_string(cat::kStepHz) + "\n";  // the modes' tuning step
  return text +
         "0 0\n"
         "0 0\n"
         "0\n"
         "0\n"
         "0\n"
         "0\n"
         "\n"
         "\n"
         "0x0\n"
         "0x0\n"
         "0x0\n"
         "0x0\n"
         "0x0\n"
         "0x0\n"
         "vfo_ops=0x0\n"
         "ptt_type=0x0\n"
         "targetable_vfo=0x0\n"
         "has_set_vfo=0\n"
         "has_get_vfo=1\n"
         "has_set_freq=1\n"
         "has_get_freq=1\n"
         "has_set_conf=0\n"
         "has_get_conf=0\n"
         "has_power2mW=0\n"
         "has_mW2power=0\n"
         "timeout=0\n"
         "rig_model=1006\n"
         "done\n";
}

}  // namespace rigctl
