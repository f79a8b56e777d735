// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/failure_report.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/failures/printable_text.h"
#include "platform/line/device_map.h"
#include "platform/line/net/net_endpoint.h"

namespace program {
namespace {

using platform::DeviceFailure;
using platform::printableText;
namespace message = platform::message;

// Turns a failure into the text left on standard error. failureReport passes a device failure on
// to deviceFailureReport and gives any other as its bare message. deviceFailureReport sorts the
// mapped name into a network name, a malformed one or a local path; for a local path localAdvice
// looks at the holder first, then at the message, and asks stat and the group database for more.
// Each branch yields one string of advice, which wrapped breaks into lines. Nothing is kept
// between calls, so the advice reflects the machine as it is when the report is made.
const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

// The user's own device map file, as a user would write it (~ for the home
// directory); empty when there is none to be had.
std::string userFileAsWritten() {
  const std::vector<std::string> files = platform::deviceMapFiles();
  // The front file counts as the user's own only when another follows it in the list.
  if (files.size() < 2) return "";
  const std::string& file = files.front();
  const char* home = nonEmptyVariable("HOME");
  // The slash at the end keeps HOME=/home/op from matching /home/operator/map, while /home/op/map
  // becomes ~/map.
  const std::string prefix = home ? std::string(home) + "/" : "";
  if (!prefix.empty() && prefix != "/" && file.rfind(prefix, 0) == 0)
    return "~/" + file.substr(prefix.size());
  return file;
}

// The text after `lead`, broken between words into lines that fit a terminal
// of 80 columns, each after the first indented as far as the lead.
std::string wrapped(const std::string& lead, std::string_view text) {
  constexpr std::size_t kWidth = 79;
  std::string out = lead;
  std::size_t column = lead.size();
  bool lineStarted = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // The space goes with its word; the last word has none after it, and removing more than is
    // left would be undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
    // The 1 is the space before the word: at column 70 a word of 8 still fits (79), one of 9 moves
    // down. A word too long for any line is put out whole, since a fresh line never breaks before
    // its first word.
    if (lineStarted && column + 1 + word.size() > kWidth) {
      out += '\n';
      out.append(lead.size(), ' ');
      column = lead.size();
      lineStarted = false;
    }
    if (lineStarted) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStarted = true;
  }
  return out;
}

bool missing(const std::string& path) {
  struct stat st {};
  // Other errors, such as a directory that may not be searched, do not show that the file is
  // absent, so they do not count.
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string groupName(gid_t gid) {
  // The name is copied into the result at once, because the record belongs to the C library and a
  // later lookup may overwrite it. A group without an entry is given by its number.
  if (const group* g = ::getgrgid(gid)) return g->gr_name;
  return std::to_string(gid);
}

// Whether this process has the group: what the login it runs in was given.
bool inThisLogin(gid_t gid) {
  // Asked separately, because getgroups need not list the effective group.
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the group database gives the user the group: what the next login
// will have.
bool inGroupDatabase(gid_t gid) {
  const passwd* user = ::getpwuid(::getuid());
  if (user == nullptr) return false;
  const std::string name = user->pw_name;
  const gid_t primary = user->pw_gid;
  std::vector<gid_t> groups(64);
  // When 64 places are too few, getgrouplist fails and leaves the number needed in count: with 70
  // groups the second try has room for 70. If that fails too, the answer is no.
  for (int tries = 0; tries < 2; ++tries) {
    int count = int(groups.size());
    if (::getgrouplist(name.c_str(), primary, groups.data(), &count) >= 0)
      return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    groups.resize(static_cast<std::size_t>(count));  // the room it needs
  }
  return false;
}

// For a device the user may not open, by the group the device gives access to.
std::string permissionAdvice(const std::string& path, const std::string& otherwise) {
  struct stat st {};
  // Group advice helps only if the group may write to the device and this login lacks the group;
  // otherwise something else stands in the way and the general advice below is given.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) != 0 && !inThisLogin(st.st_gid)) {
    const std::string group = printableText(groupName(st.st_gid));
    if (inGroupDatabase(st.st_gid))
      return "you are in the group " + group +
             ", which may use the device, but this login is not yet: log in again (or run newgrp " +
             group + ")";
    return "the device is for the group " + group + ": join it (sudo usermod -aG " + group +
           " $USER), then log in again";
  }
  return "you may not open the device: ask whoever runs this machine for access to it, or " +
         otherwise;
}

std::string localAdvice(const DeviceFailure& failure, const std::string& setIt) {
  // As a string_view, so that the comparisons below are of the text and not of pointers.
  const std::string_view message = failure.what();
  if (!failure.holder().empty()) {
    // Only a holder written as "process ..." is taken for a running program; any other text leads
    // to the advice about the lock file.
    if (failure.holder().rfind("process ", 0) == 0)
      return "end the program that has the port, or " + setIt;
    return "if no program has the port, remove that lock file; or " + setIt;
  }
  if (message == message::kPermissionDenied) return permissionAdvice(failure.mappedTo(), setIt);
  if (message == message::kDeviceUnavailable && missing(failure.mappedTo()))
    return "no such device: is the adapter plugged in? ls /dev/serial/by-id shows those that "
           "are; " +
           setIt;
  return setIt;
}

}  // namespace

std::string failureReport(const platform::Failure& failure) {
  // The cast of a pointer gives null for other kinds of failure, where a cast of the reference
  // would throw.
  const auto* device = dynamic_cast<const DeviceFailure*>(&failure);
  if (!device) return failure.what();
  std::string report = deviceFailureReport(*device);
  if (!device->note().empty()) report += "\nft757: " + device->note();
  return report;
}

std::string deviceFailureReport(const DeviceFailure& failure) {
  const std::string device = printableText(failure.device());
  const std::string file = printableText(userFileAsWritten());
  // Starts with its own comma so that it can be left out whole when there is no user file.
  const std::string saved = file.empty() ? "" : ", or that line in " + file;
  std::string advice;
  switch (platform::networkNameOf(failure.mappedTo())) {
    case platform::NetworkName::WellFormed:
      advice = "check that the port is served there (ser2net), or set " + device + " to another (" +
               device + "=rfc2217://HOST:PORT" + saved + ")";
      break;
    case platform::NetworkName::Malformed:
      advice = "write " + device + " as a device path, " + platform::kNetworkForms;
      break;
    case platform::NetworkName::None:
      advice = localAdvice(failure, "set " + device + " to the radio's serial port (" + device +
                                        "=/dev/serial/by-id/..." + saved + ")");
      break;
  }
  std::string first = "ft757: " + printableText(failure.what()) + " (" + device + " is " +
                      printableText(failure.mappedTo());
  if (!failure.holder().empty()) first += ", in use by " + printableText(failure.holder());
  return first + ")\n" + wrapped("ft757: ", advice + "; see man ft757");
}

void reportOnStandardError(const std::string& message) {
  // Joined first, so that message and line end go out in one write, past any stdio buffer.
  std::string line = message + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;  // nowhere left to report a failed report
}

}  // namespace program
