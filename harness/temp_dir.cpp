// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace harness {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& label, Current current) {
  std::string pattern = (fs::temp_directory_path() / ("ft757-" + label + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
  if (current == Current::Enter) {
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  // A test may have taken rights away (a read-only directory): give them back,
  // each directory before it is entered, so that everything inside can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

}  // namespace harness
