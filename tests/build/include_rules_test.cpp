// SPDX-License-Identifier: GPL-3.0-or-later
// The modules keep to their dependencies: every #include "dir/file.h" of the
// program's sources is read against the layers table of src/layers.cmake (as
// the build wrote it out, FT757_LAYERS_TABLE), and a violation is reported
// with its file and line. And the tests, the harness, the benchmarks and the
// fuzz targets include every header by its folder ("harness/pty.h",
// "support/tmux_session.h"), which names one file of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A row of the table: a folder of src/ (or main.cpp) and the folders it may
// use besides itself. A use covers the folder it names and the folders of
// the table inside it ("platform": every folder of the platform).
using Table = std::map<std::string, std::set<std::string>>;

// The build's form of the table: one row a line, "folder:use use ...".
Table ParseTable(std::istream& in) {
  Table table;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::set<std::string>& uses = table[line.substr(0, colon)];
    std::istringstream words(line.substr(colon + 1));
    for (std::string use; words >> use;) uses.insert(use);
  }
  return table;
}

const Table& LayersTable() {
  static const Table table = [] {
    std::ifstream in(FT757_LAYERS_TABLE);
    return ParseTable(in);
  }();
  return table;
}

// The module a source file or an included header belongs to: the file
// itself if it is a row (main.cpp), else the deepest folder of the table
// that holds it, or failing that its first folder (which the table does not
// know).
std::string ModuleOf(const Table& table, const fs::path& file) {
  if (table.count(file.string())) return file.string();
  const fs::path folder = file.parent_path();
  std::string module = folder.empty() ? std::string(".") : folder.begin()->string();
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (table.count(prefix.string())) module = prefix.string();
  }
  return module;
}

bool MayUse(const Table& table, const std::string& module, const std::string& used) {
  if (!table.count(used)) return false;
  const auto row = table.find(module);
  if (row == table.end()) return false;
  for (const std::string& use : row->second)
    if (used == use || used.starts_with(use + "/")) return true;
  return false;
}

// One line per violation: "file:line: module includes other/...", or
// "file: in no module of the table" for a file outside every module.
std::vector<std::string> Violations(const Table& table, const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+/[^"/]+)")re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
      continue;
    const fs::path relative = fs::relative(path, root);
    const std::string module = ModuleOf(table, relative);
    if (!table.count(module)) {
      found.push_back(relative.string() + ": in no module of the table");
      continue;
    }
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string used = ModuleOf(table, m[1].str());
      if (used == module || MayUse(table, module, used)) continue;
      found.push_back(relative.string() + ":" + std::to_string(number) + ": " + module +
                      " includes " + used + "/...");
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(IncludeRules, TheProgramsSourcesKeepToTheirDependencies) {
  ASSERT_TRUE(LayersTable().count("platform/failures")) << "no table in " FT757_LAYERS_TABLE;
  const auto violations = Violations(LayersTable(), FT757_SOURCE_DIR);
  EXPECT_TRUE(violations.empty()) << Joined(violations);
}

// The checks themselves, on a small table and tree of their own.
const char kSmallTable[] =
    "platform/failures:\n"
    "platform/signals:platform/failures\n"
    "platform/terminal:platform/signals platform/failures\n"
    "platform/screen:platform/terminal platform/signals platform/failures\n"
    "platform/line/wire:platform/failures\n"
    "platform/line/net:platform/line/wire platform/failures\n"
    "platform/line:platform/line/net platform/line/wire platform/signals platform/failures\n"
    "forms:platform\n"
    "cat:forms platform\n"
    "shell:cat forms platform\n"
    "smeter:shell cat forms platform\n"
    "scan:shell cat forms platform\n"
    "program:smeter scan shell cat forms platform\n"
    "main.cpp:program platform\n";

Table SmallTable() {
  std::istringstream in(kSmallTable);
  return ParseTable(in);
}

// Writes a file of a made-up tree, its folders made first.
void WriteIn(const fs::path& tree, const std::string& name, const std::string& text) {
  fs::create_directories((tree / name).parent_path());
  std::ofstream(tree / name) << text;
}

// Every kind of violation, named with its file and line.
TEST(IncludeRules, ReportsEachViolationWithItsFileAndLine) {
  const harness::TempDir dir("includes");
  const fs::path& root = dir.path();
  auto write = [&](const std::string& name, const std::string& text) { WriteIn(root, name, text); };
  write("platform/a.h", "#pragma once\n#include \"platform/b.h\"\n#include <vector>\n");
  write("platform/line/c.cpp", "#include \"platform/line/a.h\"\n\n#include \"forms/x.h\"\n");
  write("platform/line/d.cpp", "#include \"platform/line/net/network_line.h\"\n");
  write("platform/line/net/e.cpp",
        "#include \"platform/line/wire/line_form.h\"\n#include \"platform/line/serial.h\"\n");
  write("platform/terminal/f.cpp", "#include \"platform/screen/console.h\"\n");
  write("platform/screen/g.cpp", "#include \"platform/terminal/cells.h\"\n");
  write("platform/misc/h.cpp", "#include \"platform/misc/h.h\"\n");
  write("smeter/meter.cpp", "#include \"shell/main_window.h\"\n  #include \"scan/band_scan.h\"\n");
  write("cat/send.cpp", "#include \"cat/send.h\"\n#include \"shell/main_window.h\"\n");
  write("forms/ok.cpp",
        "#include \"platform/terminal/cells.h\"\n#include \"platform/line/net/a.h\"\n");
  write("forms/flat.cpp", "#include \"platform/cells.h\"\n");
  write("main.cpp", "#include \"program/program.h\"\n#include \"shell/main_window.h\"\n");
  write("other.cpp", "#include \"program/program.h\"\n");
  auto violations = Violations(SmallTable(), root);
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations,
            (std::vector<std::string>{
                "cat/send.cpp:2: cat includes shell/...",
                "forms/flat.cpp:1: forms includes platform/...",
                "main.cpp:2: main.cpp includes shell/...",
                "other.cpp: in no module of the table",
                "platform/a.h: in no module of the table",
                "platform/line/c.cpp:3: platform/line includes forms/...",
                "platform/line/net/e.cpp:2: platform/line/net includes platform/line/...",
                "platform/misc/h.cpp: in no module of the table",
                "platform/terminal/f.cpp:1: platform/terminal includes platform/screen/...",
                "smeter/meter.cpp:2: smeter includes scan/...",
            }));
}

// Where a header included by its folder is found: a folder whose folders
// hold headers (src/ holds cat/, tests/ holds support/), or a folder seen
// under a name of its own (harness/ as "harness", tools/radio/ as "radio"),
// as the build lets each target see them.
struct Root {
  fs::path dir;
  std::string as;  // empty: the folders inside dir are seen by their own names
};

std::vector<Root> TreeRoots(const fs::path& tree) {
  return {{tree / "src", ""},        {tree / "tests", ""},    {tree / "harness", "harness"},
          {tree / "bench", "bench"}, {tree / "fuzz", "fuzz"}, {tree / "tools/radio", "radio"}};
}

// The files an include names, one for each root it is found under.
std::vector<fs::path> Resolved(const std::vector<Root>& roots, const fs::path& included) {
  std::vector<fs::path> found;
  for (const Root& r : roots) {
    fs::path file;
    if (r.as.empty()) {
      file = r.dir / included;
    } else if (*included.begin() == r.as) {
      file = r.dir / fs::relative(included, r.as);
    } else {
      continue;
    }
    if (fs::is_regular_file(file)) found.push_back(file);
  }
  return found;
}

// One line per include of the files under `folders` that names no folder
// ("file:line: \"pty.h\" names no folder"), climbs out of one, or names no
// single header of the tree.
std::vector<std::string> UnfolderedIncludes(const fs::path& tree,
                                            const std::vector<std::string>& folders) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const std::vector<Root> roots = TreeRoots(tree);
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(tree / folder)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
        continue;
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const fs::path included = m[1].str();
        const std::string at = fs::relative(path, tree).string() + ":" + std::to_string(number) +
                               ": \"" + included.string() + "\" ";
        if (!included.has_parent_path()) {
          found.push_back(at + "names no folder");
          continue;
        }
        if (std::any_of(included.begin(), included.end(),
                        [](const fs::path& part) { return part == "." || part == ".."; })) {
          found.push_back(at + "climbs out of its folder");
          continue;
        }
        const std::size_t files = Resolved(roots, included).size();
        if (files != 1)
          found.push_back(at + (files == 0 ? "names no header" : "names headers in two places"));
      }
    }
  }
  return found;
}

const std::vector<std::string> kTestFolders = {"tests", "harness", "bench", "fuzz"};

TEST(IncludeRules, TheTestsTheHarnessTheBenchmarksAndTheFuzzTargetsIncludeByFolder) {
  const fs::path tree = fs::path(FT757_SOURCE_DIR).parent_path();
  ASSERT_TRUE(fs::is_directory(tree / "tests/support")) << tree;
  const auto violations = UnfolderedIncludes(tree, kTestFolders);
  EXPECT_TRUE(violations.empty()) << Joined(violations);
}

TEST(IncludeRules, ReportsEachIncludeNotByItsFolder) {
  const harness::TempDir dir("includes-by-folder");
  const fs::path& tree = dir.path();
  auto write = [&](const std::string& name, const std::string& text) { WriteIn(tree, name, text); };
  write("src/cat/cat_command.h", "");
  write("src/memory/memory_window.h", "");
  write("harness/pty.h", "");
  write("tools/radio/receiver.h", "");
  write("tests/support/tmux_session.h", "#include \"harness/pty.h\"\n#include <vector>\n");
  write("tests/memory/memory_window.h", "");
  write("tests/e2e/fixture.h", "#include \"pty.h\"\n#include \"../support/tmux_session.h\"\n");
  write("tests/e2e/a_test.cpp",
        "#include \"e2e/fixture.h\"\n#include \"support/tmux_session.h\"\n"
        "#include \"cat/cat_command.h\"\n#include \"radio/receiver.h\"\n"
        "#include \"support/missing.h\"\n #include \"memory/memory_window.h\"\n"
        "#include \"tests/support/tmux_session.h\"\n");
  write("bench/report.h", "#include \"harness/pty.h\"\n");
  write("bench/a.cpp", "#include \"bench/report.h\"\n#include \"report.h\"\n");
  write("fuzz/cuts.h", "");
  write("fuzz/a_fuzzer.cpp", "#include \"fuzz/cuts.h\"\n#include \"support/tmux_session.h\"\n");
  auto violations = UnfolderedIncludes(tree, kTestFolders);
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations, (std::vector<std::string>{
                            "bench/a.cpp:2: \"report.h\" names no folder",
                            "tests/e2e/a_test.cpp:5: \"support/missing.h\" names no header",
                            "tests/e2e/a_test.cpp:6: \"memory/memory_window.h\" names headers "
                            "in two places",
                            "tests/e2e/a_test.cpp:7: \"tests/support/tmux_session.h\" names no "
                            "header",
                            "tests/e2e/fixture.h:1: \"pty.h\" names no folder",
                            "tests/e2e/fixture.h:2: \"../support/tmux_session.h\" climbs out of "
                            "its folder",
                        }));
}

}  // namespace
