// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/golden_screen.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "forms/utf8.h"

namespace testing_support {
namespace {

using platform::Cell;
using platform::CellBuffer;
using platform::kScreenColumns;
using platform::kScreenRows;

// Converts screens to and from the golden text format and compares a shown screen with a stored
// one. ParseGolden moves one line index through the characters, the legend and the keys, in that
// order, and throws at the first bad line. GoldenText writes the same three sections, so its
// output can be parsed again. MatchesGolden reports a missing file, a parse error or differing
// cells as a failed assertion, each time with the actual screen attached.
constexpr const char* kSeparator = "--";
constexpr int kDifferencesShown = 12;

// A cell's colours and blink, as one legend entry holds them.
struct Look {
  int fg, bg;
  bool blink;
  // The defaulted ordering compares fg, then bg, then blink; GoldenText needs it to use Look as a
  // map key.
  auto operator<=>(const Look&) const = default;
};

Look lookOf(const Cell& c) {
  return {c.fg, c.bg, c.blink};
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a CRLF ending leaves its '\r' here, where it would count as
    // an 81st column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

[[noreturn]] void fail(std::size_t line, const std::string& what) {
  // Callers pass an index from 0; the message counts lines from 1.
  throw std::runtime_error("line " + std::to_string(line + 1) + ": " + what);
}

// "<key> <fg> <bg>" or "<key> <fg> <bg> blink".
std::pair<char, Look> parseLegend(const std::string& line, std::size_t at) {
  std::istringstream in(line);
  std::string key, extra;
  int fg = -1, bg = -1;
  // Extraction skips whitespace, so a space cannot be a key, and a key longer than one byte is
  // refused.
  if (!(in >> key >> fg >> bg) || key.size() != 1) fail(at, "legend entry \"" + line + "\"");
  bool blink = false;
  if (in >> extra) {
    if (extra != "blink") fail(at, "legend entry \"" + line + "\"");
    blink = true;
  }
  if (in >> extra) fail(at, "legend entry \"" + line + "\"");
  if (fg < 0 || fg > 15 || bg < 0 || bg > 15) fail(at, "colours run from 0 to 15");
  return {key[0], Look{fg, bg, blink}};
}

std::string describe(const Cell& c) {
  std::ostringstream s;
  s << '\'' << forms::encodeUtf8(std::u32string(1, c.ch)) << "' fg " << int(c.fg) << " bg "
    << int(c.bg) << (c.blink ? " blink" : "");
  return s.str();
}

}  // namespace

CellBuffer ParseGolden(const std::string& text) {
  const std::vector<std::string> lines = splitLines(text);
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].empty() && lines[at][0] == '#') ++at;
  // Has to run before each read of lines[at]: a file cut short then fails with the name of the
  // missing part instead of being indexed past its end.
  auto need = [&](const char* what) {
    if (at >= lines.size()) fail(at, std::string("missing ") + what);
  };

  CellBuffer cells;
  for (int row = 0; row < kScreenRows; ++row, ++at) {
    need("screen row");
    // Decoded before counting, since a box-drawing character is one cell but three bytes.
    const std::u32string chars = forms::decodeUtf8(lines[at]);
    if (int(chars.size()) != kScreenColumns) {
      fail(at, std::to_string(chars.size()) + " characters, not " + std::to_string(kScreenColumns));
    }
    for (int col = 0; col < kScreenColumns; ++col) cells.at(row, col).ch = chars[size_t(col)];
  }
  need("\"--\"");
  // The index has already moved on when the check fails, hence at - 1 to name the separator's own
  // line.
  if (lines[at++] != kSeparator) fail(at - 1, "\"--\" expected after the 25 screen rows");

  std::map<char, Look> legend;
  // The break leaves the index on the closing separator, and the ++at after the loop steps over
  // it.
  for (;; ++at) {
    need("\"--\" after the legend");
    if (lines[at] == kSeparator) break;
    auto [key, look] = parseLegend(lines[at], at);
    if (!legend.emplace(key, look).second) fail(at, std::string("key '") + key + "' twice");
  }
  ++at;

  for (int row = 0; row < kScreenRows; ++row, ++at) {
    need("row of legend keys");
    const std::string& keys = lines[at];
    // Keys are single bytes, so the byte count is the cell count here and no decoding is needed.
    if (int(keys.size()) != kScreenColumns) {
      fail(at, std::to_string(keys.size()) + " keys, not " + std::to_string(kScreenColumns));
    }
    for (int col = 0; col < kScreenColumns; ++col) {
      auto found = legend.find(keys[size_t(col)]);
      if (found == legend.end())
        fail(at, std::string("key '") + keys[size_t(col)] + "' not in the legend");
      Cell& c = cells.at(row, col);
      c.fg = platform::Colour(found->second.fg);
      c.bg = platform::Colour(found->second.bg);
      c.blink = found->second.blink;
    }
  }
  // Blank lines at the end are accepted; anything else there is an error.
  for (; at < lines.size(); ++at) {
    if (!lines[at].empty()) fail(at, "text after the last row of keys");
  }
  return cells;
}

std::string GoldenText(const CellBuffer& cells) {
  static const std::string kKeys =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+=?@^~";
  std::map<Look, char> keyOf;
  // The map sorts by colour, so this list keeps the order of first use for writing the legend.
  std::vector<Look> order;
  std::string text, keys;
  for (int row = 0; row < kScreenRows; ++row) {
    std::u32string chars;
    for (int col = 0; col < kScreenColumns; ++col) {
      const Cell& c = cells.at(row, col);
      chars += c.ch;
      // The '\0' only holds the place until a new look gets its key: the first look seen becomes
      // 'a', the second 'b', and a repeated look finds its existing key.
      auto [it, added] = keyOf.emplace(lookOf(c), '\0');
      if (added) {
        // Each look needs a distinct one-byte key, so a screen with more looks than kKeys has
        // characters cannot be written and throws.
        if (order.size() >= kKeys.size())
          throw std::runtime_error("too many colours for the legend");
        it->second = kKeys[order.size()];
        order.push_back(lookOf(c));
      }
      keys += it->second;
    }
    text += forms::encodeUtf8(chars) + "\n";
    keys += "\n";
  }
  std::string legend;
  for (const Look& look : order) {
    legend += std::string(1, keyOf[look]) + " " + std::to_string(look.fg) + " " +
              std::to_string(look.bg) + (look.blink ? " blink" : "") + "\n";
  }
  return text + kSeparator + "\n" + legend + kSeparator + "\n" + keys;
}

::testing::AssertionResult MatchesGolden(const CellBuffer& cells, const std::string& name,
                                         std::span<const BlankSpan> blanks) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + name + ".golden";
  const std::string actual = "The screen shown:\n" + GoldenText(cells);
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path << "\n" << actual;
  std::ostringstream text;
  text << in.rdbuf();

  CellBuffer expected;
  try {
    expected = ParseGolden(text.str());
  } catch (const std::runtime_error& e) {
    return ::testing::AssertionFailure() << path << ", " << e.what() << "\n" << actual;
  }
  for (const BlankSpan& b : blanks) {
    for (int col = b.col; col < b.col + b.width; ++col) expected.at(b.row, col).ch = U' ';
  }

  int differences = 0;
  std::ostringstream first;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const Cell& want = expected.at(row, col);
      const Cell& got = cells.at(row, col);
      if (want == got) continue;
      // Counting goes on after the listing stops, so the total stays exact: 20 differing cells
      // give 12 described lines, then "..." and a count of 20.
      if (++differences <= kDifferencesShown) {
        first << "  row " << row << ", column " << col << ": expected " << describe(want)
              << ", shown " << describe(got) << "\n";
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " cells differ from " << path << " (rows and columns from 0):\n"
         << first.str() << (differences > kDifferencesShown ? "  ...\n" : "") << actual;
}

}  // namespace testing_support
