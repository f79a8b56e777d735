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

bool Junk(std::string_view line) {
  for (unsigned char c : line)
    if ((c < 0x20 && c != '\t') || c >= 0x7f) return true;
  return false;
}

std::string Report(int code) {
  return "RPRT " + std::to_string(code) + "\n";
}

// An extended answer: the command's name, its value lines, then the code.
std::string Extended(const Request& r, const std::string& echo,
                     const std::vector<std::string>& values, int code) {
  std::string text = r.command + ":" + echo;
  for (const std::string& v : values) text += r.separator + v;
  text += r.separator;
  return text + Report(code);
}

// A set's answer, or that of a command the radio cannot do: the code, after
// the command's name and the words it took for the extended answer.
std::string Coded(const Request& r, int code) {
  if (!r.extended) return Report(code);
  std::string echo;
  for (const std::string& a : r.args) echo += " " + a;
  return Extended(r, echo, {}, code);
}

std::string GetFrequency(const Request& r, Station& station) {
  std::optional<long> hz = station.frequencyHz();
  if (!hz) return Coded(r, kNotAvailable);
  if (!r.extended) return std::to_string(*hz) + "\n";
  return Extended(r, "", {"Frequency: " + std::to_string(*hz)}, kOk);
}

// An argument that is a number, written whole.
std::optional<double> Number(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

int SetFrequency(const Request& r, Station& station) {
  if (r.args.empty()) return kInvalid;
  const std::optional<double> hz = Number(r.args[0]);
  if (!hz) return kInvalid;
  std::optional<long> rounded = RoundedSetHz(*hz);
  if (!rounded) return kInvalid;
  switch (station.setFrequencyHz(*rounded)) {
    case Station::SetResult::Done:
      return kOk;
    case Station::SetResult::Rejected:
      return kRejected;
    case Station::SetResult::LineFailed:
      break;
  }
  return kIoError;
}

std::string GetMode(const Request& r, Station& station) {
  const std::optional<DeclaredMode> mode = station.declaredMode();
  if (!mode) return Coded(r, kNotAvailable);
  const std::string passband = std::to_string(mode->passbandHz);
  if (!r.extended) return mode->name + "\n" + passband + "\n";
  return Extended(r, "", {"Mode: " + mode->name, "Passband: " + passband}, kOk);
}

// The declared mode, with any passband, is already set: there is nothing to
// send. Any other mode the radio cannot be set to over the line.
int SetMode(const Request& r, Station& station) {
  const std::optional<DeclaredMode> mode = station.declaredMode();
  if (!mode) return kNotAvailable;
  if (r.args.empty()) return kInvalid;
  if (r.args[0] != mode->name) return kNotAvailable;
  if (r.args.size() < 2 || !Number(r.args[1])) return kInvalid;
  return kOk;
}

// A fixed value that the radio's state does not change.
std::string Fixed(const Request& r, const std::string& shortForm, const std::string& label,
                  const std::string& value) {
  if (!r.extended) return shortForm;
  return Extended(r, "", {label + ": " + value}, kOk);
}

std::string AnswerOne(const Request& r, Station& station) {
  const std::string& c = r.command;
  if (c == "get_freq") return GetFrequency(r, station);
  if (c == "set_freq") return Coded(r, SetFrequency(r, station));
  if (c == "get_mode") return GetMode(r, station);
  if (c == "set_mode") return Coded(r, SetMode(r, station));
  // No command carries a VFO.
  if (c == "chk_vfo") return r.extended ? "ChkVFO: 0\n" : "0\n";
  if (c == "dump_state")
    return r.extended ? "dump_state:\n" + DumpState() + Report(kOk) : DumpState();
  if (c == "get_powerstat") return Fixed(r, "1\n", "Power Status", "1");
  if (c == "get_lock_mode") return Fixed(r, "0\n" + Report(kOk), "Locked", "0");
  // PTT, split, the VFO and everything else: the line cannot do them.
  return Coded(r, kNotAvailable);
}

}  // namespace

std::optional<long> RoundedSetHz(double hz) {
  if (!std::isfinite(hz)) return std::nullopt;
  // In steps first: the bounds are then compared without any fraction left.
  double steps = std::floor(hz / cat::kStepHz + 0.5);
  if (steps < cat::kLowestHz / cat::kStepHz || steps > cat::kHighestHz / cat::kStepHz)
    return std::nullopt;
  return static_cast<long>(steps) * cat::kStepHz;
}

Answer Respond(std::string_view line, Station& station) {
  if (Junk(line)) return {Report(kInvalid), false, 1};
  Answer answer;
  for (const Request& r : CutLine(line)) {
    ++answer.commands;
    if (r.command == "quit") {
      answer.text += Report(kOk);
      answer.close = true;
      break;
    }
    answer.text += AnswerOne(r, station);
  }
  return answer;
}

std::string DumpState() {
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
