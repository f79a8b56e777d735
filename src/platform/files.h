// Files in the current directory, byte by byte: one file for one read or one write.
// Every failure is a Failure with the standard message ("File not found",
// "Path not found", "Disk full", ...).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A file opened for reading. Bytes come as 0..255, and -1 at the end.
class InputFile {
 public:
  // Opens the named file; a relative name is taken in the current directory.
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int get();   // the next byte, consumed; -1 at the end
  int peek();  // the next byte, left in place; -1 at the end
  void close();

 private:
  bool fill();  // false at the end of the file

  int fd_ = -1;
  char buffer_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// A file created (or emptied) for writing. Bytes go out as given, unconverted.
class OutputFile {
 public:
  explicit OutputFile(const std::string& name);
  ~OutputFile();  // closes without reporting: call close() to learn of errors
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void close();  // reports a failed close ("Disk full", "Device I/O error", ...)

 private:
  int fd_ = -1;
};

}  // namespace platform
