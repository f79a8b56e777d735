// SPDX-License-Identifier: GPL-3.0-or-later
// What the fault tests share: the places they click, and a picture of a
// directory, to show that nothing in it was touched.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "support/tmux_session.h"

namespace testing_support {

namespace fs = std::filesystem;

// Screen cells (row, column from 0) of the controls the tests click.
struct Cell {
  int row, col;
};
inline constexpr Cell kUp10Hz{6, 47};
inline constexpr Cell kSignalMeterButton{14, 50};
inline constexpr Cell kBandScanButton{18, 55};
inline constexpr Cell kMemoryWindowButton{20, 57};
inline constexpr Cell kMakeNewMemoryFile{3, 13};
inline constexpr Cell kLoadFileToMemories{3, 65};
inline constexpr Cell kMemory1{6, 9};

inline void Click(testing_support::TmuxSession& tmux, Cell cell) {
  tmux.click(cell.row, cell.col);
}

inline std::string FileBytes(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every name in a directory with its size, change time and content: what a
// program that touched nothing leaves as it was.
inline std::map<std::string, std::string> Picture(const fs::path& dir) {
  std::map<std::string, std::string> picture;
  for (const auto& e : fs::directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::ostringstream facts;
    facts << st.st_mode << " " << st.st_size << " " << st.st_mtim.tv_sec << "."
          << st.st_mtim.tv_nsec << " " << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) facts << " " << FileBytes(e.path());
    picture[e.path().filename()] = facts.str();
  }
  return picture;
}

}  // namespace testing_support
