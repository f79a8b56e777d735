// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that end the program, and the normal end.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// The standard failure messages the program can end with.
namespace message {
inline constexpr const char* kDeviceUnavailable = "Device unavailable";
inline constexpr const char* kDeviceIoError = "Device I/O error";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kBadFileName = "Bad file name";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kInvalidWhenFormsShowing = "Invalid when forms are showing";
inline constexpr const char* kInvalidScreenMode = "Invalid screen mode";
inline constexpr const char* kModalFormDisplayed =
    "Can't show non-modal form when modal form is displayed";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kDiskNotReady = "Disk not ready";
inline constexpr const char* kTooManyFiles = "Too many files";
inline constexpr const char* kPathFileAccessError = "Path/File access error";
}  // namespace message

// A failure with its standard message. Uncaught, it ends the program with 255.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// How much of what was being written had gone to a device when it failed:
// nothing, or a part (or all) of it, which the far end may have taken.
enum class BytesOut { None, Part };

// A failure of one of the PC's devices. Its message is the standard one
// alone, as the program's own screens show it; the device ("COM2") and what
// the device map made of it ("/dev/ttyS1", "rfc2217:shack-pi:3757") travel
// with it for the line left on the shell's terminal, and so does a note of
// what the failure left undone, once one is added.
class DeviceFailure : public Failure {
 public:
  DeviceFailure(const std::string& message, std::string device, std::string mappedTo,
                BytesOut bytesOut = BytesOut::None)
      : Failure(message),
        device_(std::move(device)),
        mappedTo_(std::move(mappedTo)),
        bytesOut_(bytesOut) {}
  const std::string& device() const { return device_; }
  const std::string& mappedTo() const { return mappedTo_; }
  BytesOut bytesOut() const { return bytesOut_; }
  const std::string& note() const { return note_; }

  // The same failure with a note ("the radio's dial may still be locked").
  DeviceFailure withNote(std::string note) const {
    DeviceFailure noted = *this;
    noted.note_ = std::move(note);
    return noted;
  }

 private:
  std::string device_;
  std::string mappedTo_;
  BytesOut bytesOut_;
  std::string note_;
};

// What was being done when errno was set: decides between near messages
// (a missing name is "File not found" for a file, "Device unavailable" for a port).
enum class ErrnoContext { FileOpen, FileWrite, FileRead, Device, DeviceWrite };

// The standard message for an errno value in that context.
std::string messageForErrno(int err, ErrnoContext context);
[[noreturn]] void throwErrno(int err, ErrnoContext context);

// Thrown to end the program normally; the exit code travels with it.
struct ProgramEnd {
  int code = 0;
};

// Thrown when the terminal's input has ended (end of file, a read error, the
// terminal gone): the program ends as on a hang-up.
struct InputEnded {};

// Thrown where the program takes the note of a signal that ends it from
// outside (signals/end_signals.h): it ends as its own exit does, then dies of
// the signal.
struct SignalEnd {
  int signal = 0;
};

}  // namespace platform
