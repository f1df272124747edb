// Console output: the bytes each primitive writes, and the end of the run at
// a channel that takes none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "Expect.h"
#include "FIOStd.h"
#include "Harness.h"
#include "IO.h"
#include "Lib3.h"
#include "Support.h"

namespace {

using namespace std::string_literals;
using TestKit::Ended;
using TestKit::InProcess;
using TestKit::Returned;

struct Card {
  const char* name;
  std::uint32_t x;
  std::int32_t w;
  const char* want;
};

void PrintTo(const Card& k, std::ostream* os) { *os << k.name; }

const Card cards[] = {
    {"RightAligned", 5, 3, "  5"},
    {"ZeroRightAligned", 0, 4, "   0"},
    {"ZeroFillsItsField", 0, 1, "0"},
    {"WiderThanItsField", 12345, 3, "12345"},
    {"FillsItsField", 1234, 4, "1234"},
    {"LargestWiderThanItsField", 4294967295U, 4, "4294967295"},
    {"LargestRightAligned", 4294967295U, 12, "  4294967295"},
    {"LeftAligned", 42, -4, "42  "},
    {"LeftAlignedWiderThanItsField", 42, -1, "42"},
    {"WidthZero", 7, 0, "7"},
};

class Cards : public testing::TestWithParam<Card> {};

TEST_P(Cards, WrCardNumberField) {
  const Card& k = GetParam();
  EXPECT_RUN(InProcess([&] { IO::WrCard(k.x, k.w); }), Returned(k.want));
}

INSTANTIATE_TEST_SUITE_P(ConsoleOutput, Cards, testing::ValuesIn(cards), TestKit::RowName());

struct Write {
  const char* name;
  void (*write)();
  TestKit::Run want;
};

void PrintTo(const Write& k, std::ostream* os) { *os << k.name; }

const Write writes[] = {
    {"WrStrOfAFullArray",
     [] {
       const char full[] = {'a', 'b', 'c'};
       IO::WrStr(full);
     },
     Returned("abc")},
    {"WrStrOfAnEmptyText",
     [] {
       const char empty[] = {'\0', 'x'};
       IO::WrStr(empty);
     },
     Returned("")},
    {"WrStrUpToTheNul",
     [] {
       const char cut[] = {'d', '\0', 'e'};
       IO::WrStr(cut);
     },
     Returned("d")},
    {"WrCharAndWrLn",
     [] {
       IO::WrChar('a');
       IO::WrChar('\0');
       IO::WrChar('\xFF');
       IO::WrLn();
     },
     Returned("a\xFF\r\n"s)},
    {"FatalErrorOfAnEmptyText",
     [] {
       IO::WrStr("a");
       IO::WrLn();
       Lib3::FatalError("");
       IO::WrStr("went on");
     },
     Ended("a\r\n", "")},
    {"FatalErrorWritesTheLineAndEndsTheRun",
     [] {
       IO::WrStr("a");
       IO::WrLn();
       Lib3::FatalError("Assign: @(1,1): x");
       IO::WrStr("went on");
     },
     Ended("a\r\n", "Assign: @(1,1): x")},
};

class Writes : public testing::TestWithParam<Write> {};

TEST_P(Writes, Bytes) { EXPECT_RUN(InProcess(GetParam().write), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(ConsoleOutput, Writes, testing::ValuesIn(writes), TestKit::RowName());

struct Unwritable {
  const char* name;
  void (*write)();
  bool toLineEnd;  // the write has no byte to fail on, so the run goes on to WrLn
};

void PrintTo(const Unwritable& k, std::ostream* os) { *os << k.name; }

const Unwritable unwritables[] = {
    {"WrStr", [] { IO::WrStr("abc"); }, false},
    {"WrChar", [] { IO::WrChar('a'); }, false},
    {"WrCardRightAligned", [] { IO::WrCard(7, 40); }, false},
    {"WrCardLeftAligned", [] { IO::WrCard(7, -40); }, false},
    {"WrLnAlone", [] {}, true},
};

class Unwritables : public testing::TestWithParam<Unwritable> {};

// A channel that takes no byte (here a file open for reading): the line is
// never delivered, and the run ends with the error at the first byte that
// cannot be written, before anything after it. No byte reaches the file.
TEST_P(Unwritables, ALineThatCannotBeWrittenEndsTheRun) {
  const TestKit::TempDir dir;
  dir.Write("closed", "");
  std::FILE* readOnly = std::fopen((dir / "closed").c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  bool wentOn = false;
  const TestKit::Run r = InProcess([&] {
    FIOStd::out = readOnly;
    GetParam().write();
    wentOn = true;
    IO::WrLn();
  });
  std::fclose(readOnly);
  EXPECT_RUN(r, Ended("", "IO: Cannot write standard output"));
  EXPECT_EQ(wentOn, GetParam().toLineEnd);
  const std::string file = TestKit::Slurp(dir / "closed");
  EXPECT_TEXT(file, "");
}

INSTANTIATE_TEST_SUITE_P(ConsoleOutput, Unwritables, testing::ValuesIn(unwritables), TestKit::RowName());

}  // namespace
