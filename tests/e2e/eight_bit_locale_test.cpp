// SPDX-License-Identifier: GPL-3.0-or-later
// An 8-bit locale (ISO-8859-1, ISO-8859-15) on a terminal that speaks it:
// the letters typed there show as themselves, in the note pad and in an
// input box's field, and a typed text reaches its file byte for byte as it
// was typed. On a raw pseudo-terminal, read through a model of the
// terminal: tmux would drop the bytes that are no UTF-8. The locales are
// built for the test, into a directory of its own.
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/pty.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "support/terminal_model.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The bytes of `text` in the encoding `from`, as UTF-8.
std::string ToUtf8(const std::string& text, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == iconv_t(-1)) throw std::runtime_error(std::string("no iconv from ") + from);
  std::string in = text, out(text.size() * 4 + 16, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct LocaleCase {
  const char* name;
  const char* charmap;
  const char* typed;  // in the charmap's own bytes
  const char* shown;  // UTF-8
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
  *os << c.name;
}

class EightBitLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    const LocaleCase& c = GetParam();
    locale_ = std::string("en_US.") + c.charmap;
    fs::create_directories(locales_);
    // localedef says what it could not do on its standard error; the locale
    // is there or not.
    harness::runCapture(
        {"localedef", "-c", "-i", "en_US", "-f", c.charmap, (locales_ / locale_).string()});
    ASSERT_TRUE(fs::exists(locales_ / locale_ / "LC_CTYPE"))
        << "localedef could not build " << locale_ << " (the locales package has the charmaps)";
    pty_.setSize(25, 80);
    program_.emplace(harness::ProcessOptions{.argv = {FT757_BINARY},
                                             .env = {{"COM2", line_.slavePath()},
                                                     {"LOCPATH", locales_.string()},
                                                     {"LANG", locale_},
                                                     {"LC_ALL", locale_},
                                                     {"TERM", "xterm"},
                                                     {"TMUX", ""}},
                                             .cwd = dir_.path(),
                                             .terminal = pty_.slavePath()});
    ASSERT_EQ(line_.read(12).size(), 12u);
  }

  // Reads what the program writes until `done` holds for the model's rows.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      if (done(model_.rows())) return true;
      pollfd p{pty_.master(), POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
      if (n <= 0) return false;
      model_.feed(ToUtf8(std::string(buf, std::size_t(n)), GetParam().charmap));
    }
    return done(model_.rows());
  }
  bool shows(const std::string& text) {
    return waitFor([&](const std::vector<std::string>& rows) {
      for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
      return false;
    });
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(pty_.master(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  std::string screen() {
    std::string all;
    for (const std::string& row : model_.rows()) all += row + "\n";
    return all;
  }

  harness::TempDir dir_{"eight-bit"};
  fs::path locales_ = dir_ / "locales";
  std::string locale_;
  harness::PtyLine line_;
  harness::Pty pty_;
  testing_support::TerminalModel model_;
  std::optional<harness::Process> program_;
};

TEST_P(EightBitLocale, TypedLettersShowAsThemselvesAndAreStoredAsTyped) {
  const LocaleCase& c = GetParam();
  ASSERT_TRUE(shows("Frequency is  14.25  MHz")) << screen();

  type("\x1b[<0;11;10M\x1b[<0;11;10m");  // into the note pad
  type(c.typed);
  ASSERT_TRUE(shows(c.shown)) << screen();
  EXPECT_EQ(screen().find('?'), std::string::npos) << screen();

  // The direct entry: the field shows the text, QSY.DAT keeps its bytes.
  type("\x04");  // Ctrl+D
  ASSERT_TRUE(shows(" QSY FREQUENCY ")) << screen();
  type(std::string("7.1 ") + c.typed);
  ASSERT_TRUE(shows(std::string("7.1 ") + c.shown)) << screen();
  type("\r");
  ASSERT_TRUE(shows("Frequency is  7.1  MHz")) << screen();
  EXPECT_EQ(FileBytes(dir_ / "QSY.DAT"), std::string("7.1 ") + c.typed + "\r\n");

  type("\x11");  // Ctrl+Q
  EXPECT_EQ(program_->wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, EightBitLocale,
                         testing::Values(LocaleCase{"Latin1", "ISO-8859-1",
                                                    "Gr\xfc\xdf"
                                                    "e",
                                                    "Grüße"},
                                         LocaleCase{"Latin9", "ISO-8859-15",
                                                    "5 \xa4 Gr\xfc\xdf"
                                                    "e",
                                                    "5 € Grüße"}),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
