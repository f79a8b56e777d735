// SPDX-License-Identifier: GPL-3.0-or-later
// Files that arrive in pieces: a FIFO or a pipe whose writer sends the bytes
// a few at a time, each piece only once the one before has been read. The
// file reader's bytes, its look-ahead for a mark, and the numeric fields read
// from it (a memory bank's lines, the line of "QSY.DAT") come out the same as
// from a file handed over in one read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "platform/files/files.h"
#include "platform/numbers/number_read.h"
#include "support/piece_writer.h"

namespace platform {
namespace {

using testing_support::ByteByByte;
using testing_support::CutAfterEach;
using testing_support::Pieces;
using testing_support::PieceWriter;
using testing_support::Then;

class FileInPieces : public testing::TestWithParam<PieceWriter::Kind> {
 protected:
  // A writer of these pieces, in a directory of its own.
  PieceWriter& writer(const Pieces& pieces) {
    dirs_.emplace_back(std::make_unique<harness::TempDir>("file-pieces"));
    writers_.emplace_back(std::make_unique<PieceWriter>(GetParam(), dirs_.back()->path(), pieces));
    return *writers_.back();
  }

 private:
  std::vector<std::unique_ptr<harness::TempDir>> dirs_;
  std::vector<std::unique_ptr<PieceWriter>> writers_;
};

// Every byte, in order, across pieces of every size around the reader's
// buffer of 4096 bytes, and then the end, which stays the end.
TEST_P(FileInPieces, EveryByteComesInOrderAndThenTheEnd) {
  std::string bytes;
  for (int i = 0; i < 12000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 256));
  Pieces pieces;
  const std::size_t sizes[] = {1, 3, 4095, 2, 4096, 1, 4097, 5};
  for (std::size_t at = 0, i = 0; at < bytes.size(); at += sizes[i++ % std::size(sizes)])
    pieces.push_back(bytes.substr(at, sizes[i % std::size(sizes)]));
  PieceWriter& w = writer(pieces);
  InputFile in(w.name());
  std::string read;
  for (int c; (c = in.peek()) >= 0;) {
    ASSERT_EQ(in.get(), c);
    read.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(read.size(), bytes.size());
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(in.get(), -1);
  EXPECT_EQ(in.peek(), -1);
  EXPECT_TRUE(w.allTaken());
}

// The mark a skip looks for may arrive a byte at a time, or cut anywhere; and
// one that does not come leaves every byte read for it in place.
TEST_P(FileInPieces, ASkipWaitsForAllTheBytesItLooksAt) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string line = "7\r\n";
  const std::string half = mark.substr(0, 2);
  const struct {
    const char* what;
    Pieces pieces;
    bool skipped;
    std::string after;  // the bytes read after the skip
  } cases[] = {
      {"the mark a byte at a time", Then(ByteByByte(mark), {line}), true, line},
      {"cut after its first byte", {mark.substr(0, 1), mark.substr(1), line}, true, line},
      {"cut after its second byte", {half, mark.substr(2) + line}, true, line},
      {"half a mark, a byte at a time", Then(ByteByByte(half), ByteByByte(line)), false,
       half + line},
      {"the end after half a mark", ByteByByte(half), false, half},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PieceWriter& w = writer(c.pieces);
    InputFile in(w.name());
    EXPECT_EQ(in.skip(mark), c.skipped);
    std::string after;
    for (int b; (b = in.get()) >= 0;) after.push_back(static_cast<char>(b));
    EXPECT_EQ(after, c.after);
  }
}

// A skip after some bytes were read, with the bytes it looks at split between
// what the reader holds and pieces still to come.
TEST_P(FileInPieces, ASkipAfterTheStartJoinsWhatIsHeldToWhatComes) {
  PieceWriter& w = writer({"xa", "b", "c", "d"});
  InputFile in(w.name());
  EXPECT_EQ(in.get(), 'x');
  EXPECT_TRUE(in.skip("abc"));
  EXPECT_EQ(in.get(), 'd');
  EXPECT_EQ(in.get(), -1);
}

// Numeric fields and where each leaves the file: at the first byte of the
// next field, also when a line end is cut between its CR and its LF.
TEST_P(FileInPieces, NumericFieldsReadTheSameAndLeaveTheFileAtTheNext) {
  const struct {
    const char* what;
    Pieces pieces;
    std::vector<float> fields;
    std::string rest;  // the bytes after the last field read
  } cases[] = {
      // "QSY.DAT" as direct entry writes it: the text typed, CR LF.
      {"QSY.DAT's line, a byte at a time", ByteByByte("14.25\r\n"), {14.25f}, ""},
      {"QSY.DAT's line cut between CR and LF", {"14.25\r", "\n"}, {14.25f}, ""},
      {"a blank inside the number ends the field", ByteByByte("1 4.25\r\n"), {1.0f}, "4.25\r\n"},
      {"lines a byte at a time",
       ByteByByte("14.2505\r\n7.05\r\n  3.7\r\n"),
       {14.2505f, 7.05f, 3.7f},
       ""},
      {"cut between every CR and its LF",
       CutAfterEach("14.2505\r\n7.05\r\n3.7\r\n", '\r'),
       {14.2505f, 7.05f},
       "3.7\r\n"},
      {"a blank before the line end, cut after the CR",
       {"14.2505 \r", "\n", "7.05\r\n"},
       {14.2505f},
       "7.05\r\n"},
      {"a blank before the line end, cut after the blank",
       {"14.2505 ", "\r", "\n7.05\r\n"},
       {14.2505f},
       "7.05\r\n"},
      {"an empty line cut between CR and LF", {"\r", "\n", "7.05\r\n"}, {0.0f}, "7.05\r\n"},
      {"commas, a byte at a time", ByteByByte("1,5\r\n"), {1.0f, 5.0f}, ""},
  };
  // CR LF lines read the same whether a lone line feed ends a line (a bank)
  // or not (QSY.DAT).
  for (const LoneLineFeed lineFeed : {LoneLineFeed::InField, LoneLineFeed::EndsLine}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(lineFeed == LoneLineFeed::InField ? "line feed in field"
                                                     : "line feed ends line");
      PieceWriter& w = writer(c.pieces);
      InputFile in(w.name());
      for (float expected : c.fields) EXPECT_EQ(ReadNumberField(in, lineFeed), expected);
      std::string rest;
      for (int b; (b = in.get()) >= 0;) rest.push_back(static_cast<char>(b));
      EXPECT_EQ(rest, c.rest);
    }
  }
}

// A field that starts at the end fails, however long the end took to come.
TEST_P(FileInPieces, NoFieldLeftAtTheEndFails) {
  PieceWriter& w = writer(ByteByByte("7\r\n  "));
  InputFile in(w.name());
  EXPECT_EQ(ReadNumberField(in, LoneLineFeed::InField), 7.0f);
  std::string failure;
  try {
    ReadNumberField(in, LoneLineFeed::InField);
  } catch (const Failure& f) {
    failure = f.what();
  }
  EXPECT_EQ(failure, "Input past end of file");
}

INSTANTIATE_TEST_SUITE_P(Writers, FileInPieces,
                         testing::Values(PieceWriter::Kind::Fifo, PieceWriter::Kind::Pipe),
                         [](const testing::TestParamInfo<PieceWriter::Kind>& info) {
                           return info.param == PieceWriter::Kind::Fifo ? "Fifo" : "Pipe";
                         });

}  // namespace
}  // namespace platform
