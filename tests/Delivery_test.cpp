// Where the program's output goes: every line reaches a pipe or a terminal
// although the run ends without flushing, both streams into one place keep
// their order, and arguments change nothing. The built program, run as a user
// runs it; every run.NAME case shows the same with the streams in files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Expect.h"
#include "Support.h"

namespace {

using TestKit::Ended;
using TestKit::LayoutTable;
using TestKit::Lines;
using TestKit::NormalRun;
using TestKit::To;

const char* const faulty = "tel.a := 1;\ntel.x := 1;\n";
const char* const faultyLine = "Assign: @(2,5): Undeclared identifier";

struct Case {
  const char* name;
  const char* in;
  TestKit::Setup setup;
  bool fails;  // whether the run ends with faultyLine
};

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

const Case cases[] = {
    {"Pipe", "", {.out = To::pipe}, false},
    {"BothStreamsIntoOneFile", faulty, {.err = To::out}, true},
    {"BothStreamsIntoOnePipe", faulty, {.out = To::pipe, .err = To::out}, true},
#ifndef _WIN32
    // A pseudo-terminal is POSIX only; a Windows console is no byte stream.
    {"Terminal", "", {.out = To::terminal}, false},
    {"TerminalAndAnError", faulty, {.out = To::terminal}, true},
#endif
};

// Where standard error goes to standard output, its line follows the table.
TestKit::Run Want(const Case& k) {
  if (!k.fails) return Ended(NormalRun());
  if (k.setup.err == To::out) return Ended(LayoutTable() + Lines({faultyLine}));
  return Ended(LayoutTable(), faultyLine);
}

class Channels : public testing::TestWithParam<Case> {};

TEST_P(Channels, EveryLineArrivesAndTheRunEndsWith255) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", GetParam().in);
  EXPECT_RUN(TestKit::RunProgram(dir.Path(), {}, GetParam().setup), Want(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Delivery, Channels, testing::ValuesIn(cases), TestKit::RowName());

TEST(Delivery, ArgumentsAreIgnored) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", "");
  EXPECT_RUN(TestKit::RunProgram(dir.Path(), {"ignored", "--help", "input.txt"}), Ended(NormalRun()));
}

}  // namespace
