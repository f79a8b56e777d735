// SPDX-License-Identifier: GPL-3.0-or-later
// The leading number of a text, rounding to singles, and numeric fields of real files.
#include "platform/numbers/number_read.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "platform/files/files.h"

namespace platform {
namespace {

using namespace std::string_literals;

// Pins down how text becomes numbers, in three layers. Tables and random bytes check the reading
// of a leading number as a double, which must stay finite whatever the text; a second table checks
// the rounding of doubles to singles. The field tests then write bytes to a real file and read it
// field by field until the end, once as a text file and once as a bank. The two readings differ
// only in what a lone line feed does.
struct NumberCase {
  std::string text;
  double value;
};

// Decimal numbers may have blanks, tabs and line ends anywhere inside, so "1\r\n2\t3" is 123, and
// reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2. An
// exponent without digits is dropped, so "1E+" is 1. The s suffix keeps the zero byte in its text,
// and the split literal after \xff stops the 3 from being taken as another hex digit.
const NumberCase kNumberCases[] = {
    {"14.25", 14.25},
    {" 7.05 ", 7.05},
    {"1 4.25", 14.25},
    {"14.25MHz", 14.25},
    {"14.25mhz", 14.25},
    {".5", 0.5},
    {"5.", 5},
    {"EG...14.2505", 0},
    {"", 0},
    {" \t", 0},
    {".", 0},
    {"-3", -3},
    {"+3", 3},
    {"- 3", -3},
    {"--1", 0},
    {"1.2.3", 1.2},
    {"1,5", 1},
    {"1e3", 1000},
    {"1D3", 1000},
    {"1d-2", 0.01},
    {"2.5E + 1", 25},
    {"1E", 1},
    {"1E+", 1},
    {"1e2e3", 100},
    {"\t\n12", 12},
    {"\r12", 12},
    {"1\r\n2\t3", 123},
    {"1E-400", 0},
    {"1\0 2"s, 1},
    {"12\xff"
     "3",
     12},
    {"&H10", 16},
    {"&h1f", 31},
    {"&O17", 15},
    {" \t\n&H10", 16},
    {"\r&H10", 0},  // a carriage return is not skipped before a whole number
    {"&HFFG", 255},
    {"&H1 0", 1},  // nothing is skipped inside a whole number
    {"& H10", 0},
    {"&o8", 0},
    {"&H", 0},
    {"&", 0},
    {"&X1", 0},
    {"-&H10", 0},
};

TEST(TextToNumber, ReadsTheLeadingNumber) {
  for (const NumberCase& c : kNumberCases) {
    // Compared without a tolerance: 7.05 must come out as the very double the compiler makes of
    // the literal.
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, TwoDigitTextsGiveTheirValue) {
  for (int n = 0; n < 100; ++n) {
    const char text[] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    // The array has no terminating zero, so the length must be given. Small numbers keep a leading
    // zero: 7 is read from "07".
    EXPECT_EQ(TextToNumber(std::string_view(text, 2)), n);
  }
}

TEST(TextToNumber, EverySingleByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    // A sign, a point or an ampersand alone is no number and gives 0, like any other byte that is
    // not a digit.
    const double expected = b >= '0' && b <= '9' ? b - '0' : 0;
    EXPECT_EQ(TextToNumber(text), expected) << "byte " << b;
  }
}

TEST(TextToNumber, RandomBytesGiveFiniteValues) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(757);
  const std::string alphabet = "0123456789.+-EeDd&HhOo \t\r\n,";
  for (int i = 0; i < 5000; ++i) {
    std::string text(random() % 40, '\0');
    for (char& c : text) {
      // Half the bytes from the characters that matter to a number, half any byte.
      c = random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    ASSERT_TRUE(std::isfinite(TextToNumber(text))) << text;
  }
}

struct HugeCase {
  std::string text;
  float single;
};

// Digits and exponent must be weighed together before anything is clipped: a 1 with 1000 zeros and
// E-1000 is exactly 1, though neither part fits a double. Twenty hex Fs are 2^80 - 1, which rounds
// to 2^80 as a single; 300 of them, about 2^1200, are past even a double and must still come back
// finite.
TEST(TextToNumber, HugeAndLongTextsSaturateAsSingles) {
  const HugeCase cases[] = {
      {std::string("1").append(999, '0'), FLT_MAX},
      {std::string("-1").append(999, '0'), -FLT_MAX},
      {std::string(999, '0').append("7"), 7.f},
      {std::string("1.").append(1000, '0').append("1"), 1.f},
      {std::string(".").append(1000, '0').append("1"), 0.f},
      {std::string("1").append(1000, '0').append("E-1000"), 1.f},
      {"1E400", FLT_MAX},
      {"-1E400", -FLT_MAX},
      {"1E99999999999999999999999", FLT_MAX},
      {"1E-99999999999999999999999", 0.f},
      {"&HFFFFFFFFFFFFFFFFFFFF", 0x1p80f},
      {"&H" + std::string(300, 'F'), FLT_MAX},
      {"&O" + std::string(400, '7'), FLT_MAX},
  };
  for (const HugeCase& c : cases) {
    const double value = TextToNumber(c.text);
    EXPECT_TRUE(std::isfinite(value)) << c.text.substr(0, 30);
    EXPECT_EQ(toSingle(value), c.single) << c.text.substr(0, 30);
  }
}

// 3.4028235e38 lies just above FLT_MAX but rounds down to it, while 1e39 and the infinities are
// clipped to it. 1e-50 is below the smallest single and becomes 0.
TEST(ToSingle, RoundsToNearestAndSaturates) {
  const struct {
    double value;
    float single;
  } cases[] = {
      {14.25, 14.25f},         {29.99999, 29.99999f}, {static_cast<double>(FLT_MAX), FLT_MAX},
      {3.4028235e38, FLT_MAX}, {1e39, FLT_MAX},       {-1e300, -FLT_MAX},
      {INFINITY, FLT_MAX},     {-INFINITY, -FLT_MAX}, {1e-50, 0.f},
  };
  for (const auto& c : cases) EXPECT_EQ(toSingle(c.value), c.single) << c.value;
}

// Each case is a file's bytes and the fields read from it until the end: as
// any text file is read, and, where it differs, as a memory bank is, whose
// lines may end in a line feed alone.
struct FieldCase {
  const char* name;
  std::string bytes;
  std::vector<float> fields;
  // Left empty when both ways of reading give the same fields.
  std::optional<std::vector<float>> inABank = std::nullopt;
};
// GoogleTest finds this by the argument's namespace and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

std::string ExampleBank() {
  std::string bank = "14.2505\r\n7.05\r\n  3.7\r\n\r\nEG...14.2505\r\n";
  for (int i = 0; i < 22; ++i) bank += "28.5\r\n";
  return bank;
}

std::vector<float> ExampleBankValues() {
  std::vector<float> values = {14.2505f, 7.05f, 3.7f, 0.f, 0.f};
  // Only the added places get the fill value: 27 less the 5 above are the 22 lines the loop in
  // ExampleBank writes.
  values.resize(27, 28.5f);
  return values;
}

// A comma, a blank or a carriage return ends a field, and blanks before a comma or line end go
// with it, so "1  ,2" has two fields while "1,,2" has an empty one that reads as 0. Joined lines
// still stop at a second point: "2.5\n3.5" is 2.53. A field of 255 characters stays whole; 600
// zeros and a 9, cut every 255, give 0, 0 and 9.
const FieldCase kFieldCases[] = {
    {"LineWithCrLf", "14.25\r\n", {14.25f}},
    {"EmptyLine", "\r\n14.25\r\n", {0.f, 14.25f}},
    {"Comma", "14,250\r\n", {14.f, 250.f}},
    {"Blank", "14 .25\r\n", {14.f, 0.25f}},
    {"BlankInsideNumber", "1 4.25\r\n", {1.f, 4.25f}},
    // In a text file a line feed alone belongs to its field, and the number
    // reading skips it: the digits of two lines run together. In a bank it
    // ends the line.
    {"LineFeedsOnly", "14.25\n7.05\n", {14.257f}, {{14.25f, 7.05f}}},
    {"LineFeedsOnlyLastLineUnended", "1.5\n2.5", {1.52f}, {{1.5f, 2.5f}}},
    {"EmptyLineOfALineFeed", "\n14.25\n", {14.25f}, {{0.f, 14.25f}}},
    {"MixedLineEnds", "1.5\r\n2.5\n3.5\r\n4.5\n", {1.5f, 2.53f, 4.5f}, {{1.5f, 2.5f, 3.5f, 4.5f}}},
    {"BlankThenLineFeed", "1 \n\n2\n", {1.f, 2.f}, {{1.f, 0.f, 2.f}}},
    {"SignAndHex", "-3\r\n&H10\r\n45\r\n", {-3.f, 16.f, 45.f}},
    {"LeadingBlanks", "  3.7\r\n", {3.7f}},
    {"TrailingBlank", "14.2505 \r\n7.05\r\n", {14.2505f, 7.05f}},
    {"BlanksThenComma", "1  ,2", {1.f, 2.f}},
    {"BlankThenText", "1 x", {1.f, 0.f}},
    {"TwoCommas", "1,,2", {1.f, 0.f, 2.f}},
    {"CrWithoutLf", "1\r2", {1.f, 2.f}},
    {"CtrlZEndsTheFile",
     "5\r\n\x1a"
     "7\r\n",
     {5.f}},
    {"CtrlZEndsAField", "5\x1a", {5.f}},
    {"Empty", "", {}},
    {"BlanksOnly", "   ", {}},
    {"LongFieldSplits", std::string(600, '0') + "9\r\n", {0.f, 0.f, 9.f}},
    {"FieldOfExactlyTheLimit", std::string(254, '0') + "7\r\n5\r\n", {7.f, 5.f}},
    {"ExampleBank", ExampleBank(), ExampleBankValues()},
};

class ReadNumberFieldTest : public testing::TestWithParam<FieldCase> {
 protected:
  std::string WriteFile(const std::string& bytes) {
    const std::string path = (dir_ / "fields").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the test opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  harness::TempDir dir_{"fields"};
};

TEST_P(ReadNumberFieldTest, ReadsEachFieldThenFailsAtTheEnd) {
  const FieldCase& c = GetParam();
  const std::string path = WriteFile(c.bytes);
  const struct {
    const char* what;
    LoneLineFeed lineFeed;
    // Refers to a vector inside the test's parameter, which outlives the loop; nothing is copied.
    const std::vector<float>& fields;
  } readings[] = {
      {"a text file", LoneLineFeed::InField, c.fields},
      {"a bank", LoneLineFeed::EndsLine, c.inABank ? *c.inABank : c.fields},
  };
  for (const auto& reading : readings) {
    SCOPED_TRACE(reading.what);
    // Opened anew for each way of reading, so that both start at the first byte.
    InputFile file(path);
    for (std::size_t i = 0; i < reading.fields.size(); ++i) {
      EXPECT_EQ(ReadNumberField(file, reading.lineFeed), reading.fields[i]) << "field " << i + 1;
    }
    try {
      // One read more than expected must throw. Without it, extra fields at the end of a file
      // would go unnoticed.
      ReadNumberField(file, reading.lineFeed);
      ADD_FAILURE() << "a field was read past the expected ones";
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), "Input past end of file");
    }
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ReadNumberFieldTest, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
