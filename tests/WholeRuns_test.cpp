// Whole runs in this process over inputs too large to keep as files: a line
// longer than any block, and very many statements.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "Cases.h"
#include "Expect.h"
#include "Harness.h"
#include "Support.h"

namespace {

using TestKit::Lines;

// Bytes that separate tokens like a blank: NUL, controls, 127 and above.
std::string Filler(std::size_t n) {
  static const char bytes[] = {'\0', '\x01', '\t', '\r', ' ', '\x7f', '\x80', '\xa0', '\xfe', '\xff'};
  std::string s(n, ' ');
  for (std::size_t k = 0; k < n; ++k) s[k] = bytes[k % sizeof bytes];
  return s;
}

// 100000 statements, one a line.
std::string ManyStatements() {
  std::string in;
  for (std::uint32_t k = 0; k < 100000; ++k) {
    in += "tel.e[" + std::to_string(k % 12) + "].f := " + std::to_string(k % 65536) + ";\n";
  }
  return in;
}

constexpr std::size_t mega5 = 5 * 1024 * 1024;

struct Case {
  const char* name;
  std::string (*in)();
  std::string err;  // standard error
};

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

const Case cases[] = {
    // A line longer than any block: columns keep counting across 1280 blocks.
    {"LineOfFiveMegabytes", [] { return "tel.a := 1;" + Filler(mega5) + "bla[1] := 255;\n"; }, ""},
    {"ErrorAtTheEndOfALineOfFiveMegabytes", [] { return "tel.a := 1; " + Filler(mega5) + "tel.x := 1;"; },
     Lines({"Assign: @(1," + std::to_string(mega5 + 12 + 5) + "): Undeclared identifier"})},
    // Lines keep counting across many blocks.
    {"HundredThousandStatements", ManyStatements, ""},
    {"ErrorAfterHundredThousandStatements", [] { return ManyStatements() + "  tel.e[12].f := 1;\n"; },
     Lines({"Assign: @(100001,9): Index out of range"})},
};

class Large : public testing::TestWithParam<Case> {};

TEST_P(Large, TableThenPathsOrOneError) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", GetParam().in());
  EXPECT_RUN(TestKit::WholeRun(dir / "input.txt"), TestKit::FileRun(GetParam().err));
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, Large, testing::ValuesIn(cases), TestKit::RowName());

}  // namespace
