// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line/device_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/line/net/net_endpoint.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Far more than any device map needs; a file beyond it is no device map.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// A line setting's value: a whole number within bounds, and where it goes.
struct Number {
  int least = 0, most = 0;
  const char* bounds = "";  // in words, for a value outside them
  void (*put)(DeviceMap&, int) = nullptr;
};

void putStopBits(DeviceMap& map, int bits) {
  map.com2Line.stopBits = bits;
}
void putByteGap(DeviceMap& map, int ms) {
  map.com2Line.byteGapMs = ms;
}
static_assert(kMaxByteGapMs == 100, "the words of COM2_BYTE_GAP_MS's bounds");

struct Entry {
  std::string_view name;
  std::string DeviceMap::*value;  // a path (or MODE's text); none for a number
  bool network;                   // whether a port served over the network will do
  Number number = {};             // for a line setting
  // For a value that names no device: where the line it was read from is
  // kept, for the program that checks it.
  int DeviceMap::*line = nullptr;
};
constexpr std::array<Entry, 5> kEntries = {{
    {"COM2", &DeviceMap::com2, true},
    {"GAMEPORT", &DeviceMap::gamePort, false},
    {"COM2_STOP_BITS", nullptr, false, {1, 2, "1 or 2", putStopBits}},
    {"COM2_BYTE_GAP_MS",
     nullptr,
     false,
     {0, kMaxByteGapMs, "a whole number of milliseconds from 0 to 100", putByteGap}},
    {"MODE", &DeviceMap::mode, false, {}, &DeviceMap::modeLine},
}};

// Every name a device map takes, for a line that gives none of them.
std::string knownNames() {
  std::string names;
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    if (i > 0) names += i + 1 == kEntries.size() ? " or " : ", ";
    names += kEntries[i].name;
  }
  return names;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A line setting's value, when it is one: digits alone, within the bounds.
std::optional<int> numberOf(const Number& number, std::string_view value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (ec != std::errc() || ptr != end || n < number.least || n > number.most) return std::nullopt;
  return n;
}

// What is wrong with a line setting's value, after its name; empty when
// nothing is.
std::string numberFault(const Number& number, std::string_view value) {
  return numberOf(number, value) ? "" : std::string("not ") + number.bounds;
}

void put(const Entry& entry, std::string_view value, DeviceMap& map) {
  if (entry.number.put) {
    entry.number.put(map, *numberOf(entry.number, value));
  } else {
    map.*entry.value = std::string(value);
  }
}

// What is wrong with a value, in words; empty when nothing is. Whatever a
// shell would have made of it is refused rather than guessed at.
std::string valueFault(const Entry& entry, std::string_view value) {
  const std::string name(entry.name);
  if (value.empty()) return name + " has no value";
  if (entry.number.put) {
    const std::string fault = numberFault(entry.number, value);
    return fault.empty() ? "" : name + ": " + fault;
  }
  if (value.front() == '"' || value.front() == '\'')
    return name + ": write the value without quotes";
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return name + ": a control character in the value";
  }
  if (value.front() == '~') return name + ": ~ is not expanded here: write the whole path";
  if (value.find('$') != std::string_view::npos)
    return name + ": $ is not expanded here: write the value itself";
  if (value.find(" #") != std::string_view::npos || value.find("\t#") != std::string_view::npos)
    return name + ": a comment goes on a line of its own";
  if (entry.line) return "";
  if (entry.network) {
    switch (networkNameOf(value)) {
      case NetworkName::WellFormed:
        return "";
      case NetworkName::Malformed:
        return name + ": not a network port as ft757 takes it (" + kNetworkForms + ")";
      case NetworkName::None:
        break;
    }
  }
  if (value.front() != '/') {
    return name + ": not an absolute path" +
           (entry.network ? std::string(" or a network port (") + kNetworkForms + ")" : "");
  }
  return "";
}

[[noreturn]] void refuse(const std::string& file, int line, const std::string& what) {
  throw DeviceMapError(file + ":" + std::to_string(line) + ": " + what);
}

std::string fileText(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw DeviceMapError(file + ": cannot be read (" + std::strerror(errno) + ")");
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      throw DeviceMapError(file + ": cannot be read (" + std::strerror(err) + ")");
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMaxFileBytes) {
      ::close(fd);
      throw DeviceMapError(file + ": longer than 64 KiB, no device map");
    }
  }
  ::close(fd);
  return text;
}

const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

}  // namespace

std::vector<std::string> deviceMapFiles() {
  std::vector<std::string> files;
  const char* config = nonEmptyVariable("XDG_CONFIG_HOME");
  const char* home = nonEmptyVariable("HOME");
  if (config && config[0] == '/') {
    files.push_back(std::string(config) + "/ft757/devices");
  } else if (home && home[0] == '/') {
    files.push_back(std::string(home) + "/.config/ft757/devices");
  }
  files.push_back("/etc/ft757/devices");
  return files;
}

void readDeviceMapText(std::string_view text, const std::string& file, DeviceMap& map) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::array<int, kEntries.size()> setOn{};  // the line each entry was set on
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      refuse(file, number, "not NAME=VALUE (" + knownNames() + ")");
    const std::string_view name = trimmed(line.substr(0, equals));
    std::size_t which = 0;
    while (which < kEntries.size() && kEntries[which].name != name) ++which;
    if (which == kEntries.size()) {
      refuse(file, number, "unknown name \"" + std::string(name) + "\" (" + knownNames() + ")");
    }
    const Entry& entry = kEntries[which];
    if (setOn[which] != 0) {
      refuse(file, number,
             std::string(entry.name) + " is set twice (first on line " +
                 std::to_string(setOn[which]) + ")");
    }
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (std::string fault = valueFault(entry, value); !fault.empty()) refuse(file, number, fault);
    setOn[which] = number;
    put(entry, value, map);
    if (entry.line) map.*entry.line = number;
  }
}

DeviceMap readDeviceMap(const std::vector<std::string>& files) {
  DeviceMap map;
  for (const std::string& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
      // Only a file that is not there is no device map; one that cannot be
      // reached (a loop of links, a directory closed to the user) is one
      // that cannot be read.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      throw DeviceMapError(file + ": cannot be read (" + std::strerror(errno) + ")");
    }
    if (!S_ISREG(st.st_mode)) throw DeviceMapError(file + ": not a plain file");
    readDeviceMapText(fileText(file), file, map);
    map.file = file;
    break;
  }
  if (const char* com2 = nonEmptyVariable("COM2")) map.com2 = com2;
  if (const char* gamePort = nonEmptyVariable("GAMEPORT")) map.gamePort = gamePort;
  for (const Entry& entry : kEntries) {
    const char* value =
        entry.number.put ? nonEmptyVariable(std::string(entry.name).c_str()) : nullptr;
    if (!value) continue;
    if (std::string fault = numberFault(entry.number, value); !fault.empty())
      throw DeviceMapError(std::string(entry.name) + " in the environment: " + fault);
    put(entry, value, map);
  }
  return map;
}

}  // namespace platform
