// SPDX-License-Identifier: GPL-3.0-or-later
// ft757-radio: a stand-in FT-757 at the far end of the C.A.T. line.
#include <cstdio>
#include <string_view>
#include <vector>

#include "options.h"
#include "radio_loop.h"

// Parses the command line, then either answers it here or passes the options to RunRadio, whose
// result becomes the exit status. Help and version text go to standard output, while a bad command
// line is reported on standard error and ends with the usage code.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const radio::ParsedCommandLine parsed = radio::ParseCommandLine(args);
  switch (parsed.action) {
    case radio::ParsedCommandLine::Action::Help:
      // Written by size, because a string_view does not promise a terminating null.
      std::fwrite(radio::HelpText().data(), 1, radio::HelpText().size(), stdout);
      return radio::kExitOk;
    case radio::ParsedCommandLine::Action::Version:
      std::fwrite(radio::VersionText().data(), 1, radio::VersionText().size(), stdout);
      return radio::kExitOk;
    case radio::ParsedCommandLine::Action::Error:
      std::fprintf(stderr, "ft757-radio: %s\nTry 'ft757-radio --help'.\n", parsed.error.c_str());
      return radio::kExitUsage;
    case radio::ParsedCommandLine::Action::Run:
      break;
  }
  return radio::RunRadio(parsed.options);
}
