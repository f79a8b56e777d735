// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the current directory, byte by byte: one file for one read or one write.
// Every failure is a Failure with the standard message ("File not found",
// "Path not found", "Disk full", ...).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A file opened for reading. Bytes come as 0..255, and -1 at the end. A read
// waits as long as the file does (a FIFO whose writer has not written yet);
// a signal that ends the program ends the wait (SignalEnd, end_signals.h).
class InputFile {
 public:
  // Opens the named file; a relative name is taken in the current directory.
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int get();   // the next byte, consumed; -1 at the end
  int peek();  // the next byte, left in place; -1 at the end
  // Consumes these bytes if they come next; otherwise leaves everything in place.
  bool skip(std::string_view bytes);
  void close();

 private:
  bool fill();  // false at the end of the file
  // Reads until at least n bytes wait in the buffer (n at most its size), or the end.
  void fillTo(std::size_t n);

  int fd_ = -1;
  char buffer_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// Every file written is a plain file: a name that is a device, a FIFO or a
// socket (or a link to one) is refused with "Path/File access error" before
// it is opened, as opening one may already act on it (a serial port's lines).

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

// A file written whole or not at all. The named file is opened for writing
// without being emptied (created when missing), so a name that cannot be
// written fails at once; the new bytes go to a temporary file beside the file
// the name resolves to (a symlink followed) and take its place on commit().
// Until then the named file keeps its old bytes, whatever ends the writing:
// the temporary file has no name while it is written (where the file system
// allows), so not even a fatal signal leaves it behind. Where no file can be
// made beside it (a directory the user may not write, a file system out of
// inodes), the new bytes are kept in memory, and commit() writes them over
// the old ones from the start, cuts the file to their length and syncs it;
// should that fail, the old bytes are written back the same way before the
// failure is reported. A file that did not exist before is removed again
// when the writing is not committed.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& name);
  ~ReplacementFile();  // uncommitted: the temporary file goes, the named file stays as it was
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void write(std::string_view bytes);
  // Gives the new bytes the named file's permission bits, puts them in its
  // place, and closes; reports a failure with its message.
  void commit();

 private:
  void openTemporary();
  void nameTemporary();
  void rewriteInPlace();
  void removeIfCreated();  // and closes the named file

  bool created_ = false;       // the named file was made here
  bool readable_ = false;      // opened for reading too, so its old bytes can be kept
  int target_ = -1;            // the named file, held open
  std::string name_;           // as given
  int temporary_ = -1;         // -1 when writing in place
  std::string path_;           // what the name resolves to
  std::string temporaryName_;  // empty while the temporary file has no name
  std::string inPlace_;        // the new bytes, while there is no temporary file
};

}  // namespace platform
