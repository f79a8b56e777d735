// SPDX-License-Identifier: GPL-3.0-or-later
// Memory banks that arrive in pieces: a FIFO or a pipe whose writer sends a
// bank a byte or a few bytes at a time, each piece only once the one before
// has been read. A regular file hands a bank over in one read; these hand it
// over in as many reads as it has pieces, and the bank must read the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/temp_dir.h"
#include "memory/memory_file.h"
#include "memory/memory_window_fixture.h"
#include "platform/failures/failure.h"
#include "support/expect_failure.h"
#include "support/piece_writer.h"

namespace {

using testing_support::FailureOf;

using memory::Bank;
using testing_support::ByteByByte;
using testing_support::CutAfterEach;
using testing_support::exampleBank;
using testing_support::Pieces;
using testing_support::PieceWriter;
using testing_support::Then;

const std::string kMark = "\xEF\xBB\xBF";

// The example bank's memories: 14.2505, 7.05, 3.7 after two blanks, an empty
// line, a text that is no number, and 28.5 on the 22 lines after.
const Bank kExample = [] {
  Bank bank{14.2505f, 7.05f, 3.7f, 0.0f, 0.0f};
  for (int k = 6; k <= 27; ++k) bank[std::size_t(k - 1)] = 28.5f;
  return bank;
}();

struct Case {
  const char* what;
  Pieces pieces;
};

const Case kCases[] = {
    {"a byte at a time", ByteByByte(exampleBank())},
    {"cut between every CR and its LF", CutAfterEach(exampleBank(), '\r')},
    {"cut after every LF", CutAfterEach(exampleBank(), '\n')},
    {"marked, the mark a byte at a time", Then(ByteByByte(kMark), {exampleBank()})},
    {"marked, cut after the mark's first byte", {"\xEF", "\xBB\xBF" + exampleBank()}},
    {"marked, cut after the mark's second byte", {"\xEF\xBB", "\xBF" + exampleBank()}},
    {"marked, the mark whole and then the bank a line at a time",
     Then({kMark}, CutAfterEach(exampleBank(), '\n'))},
    {"marked, all of it a byte at a time", ByteByByte(kMark + exampleBank())},
};

class BankInPieces : public testing::TestWithParam<PieceWriter::Kind> {
 protected:
  harness::TempDir dir_{"bank-pieces"};
};

TEST_P(BankInPieces, ReadsTheSameMemoriesHoweverItIsCut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir("bank-pieces");
    PieceWriter writer(GetParam(), dir.path(), c.pieces);
    Bank bank{};
    EXPECT_EQ(FailureOf([&] { bank = memory::readBank(writer.name()); }), "");
    EXPECT_EQ(bank, kExample);
    EXPECT_TRUE(writer.allTaken()) << "the bank was not read to its 27th line";
  }
}

// The bank is read up to its 27th line and no further: a writer that keeps
// its end open after it (a program with more to say) is not waited for.
TEST_P(BankInPieces, ReturnsAfterItsTwentySeventhLineWithoutWaitingForTheEnd) {
  PieceWriter writer(GetParam(), dir_.path(), ByteByByte(exampleBank()),
                     PieceWriter::End::HoldOpen);
  EXPECT_EQ(memory::readBank(writer.name()), kExample);
  EXPECT_FALSE(writer.closed()) << "the bank was read only once its writer had closed";
}

// A bank that ends early fails at its end, however slowly the end comes.
TEST_P(BankInPieces, ABankOfTwentySixLinesFailsAtItsEnd) {
  std::string bytes = exampleBank();
  bytes.resize(bytes.size() - 6);  // without its last "28.5" CR LF
  PieceWriter writer(GetParam(), dir_.path(), ByteByByte(bytes));
  EXPECT_EQ(FailureOf([&] { memory::readBank(writer.name()); }), "Input past end of file");
  EXPECT_TRUE(writer.allTaken());
}

INSTANTIATE_TEST_SUITE_P(Writers, BankInPieces,
                         testing::Values(PieceWriter::Kind::Fifo, PieceWriter::Kind::Pipe),
                         [](const testing::TestParamInfo<PieceWriter::Kind>& info) {
                           return info.param == PieceWriter::Kind::Fifo ? "Fifo" : "Pipe";
                         });

}  // namespace
