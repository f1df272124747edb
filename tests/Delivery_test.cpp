// Where the program's output goes: every line reaches a file, a pipe or a
// terminal although the run ends without flushing, both streams into one
// place keep their order, and every run ends with exit status 255. The built
// program, run as a user runs it.
#include <gtest/gtest.h>

#include <string>

#include "Support.h"

namespace {

using TestKit::LayoutTable;
using TestKit::Lines;
using TestKit::NormalRun;
using TestKit::Setup;
using TestKit::TempDir;
using TestKit::To;

struct Case {
  const char* what;
  const char* in;
  Setup setup;
  std::string out;  // with standard error too when it goes where standard output goes
  std::string err;
};

const char* const faulty = "tel.a := 1;\ntel.x := 1;\n";
const std::string faultyLine = Lines({"Assign: @(2,5): Undeclared identifier"});

TEST(Delivery, EveryLineArrivesAndEveryRunEndsWith255) {
  const Case cases[] = {
      {"files, a run that completes", "tel.e[3].f := 258; bla[1] := 65535;", {}, NormalRun(), ""},
      {"files, a run that ends with an error", faulty, {}, LayoutTable(), faultyLine},
      {"a pipe", "", {.out = To::pipe}, NormalRun(), ""},
      {"both streams into one file", faulty, {.err = To::out}, LayoutTable() + faultyLine, ""},
      {"both streams into one pipe",
       faulty,
       {.out = To::pipe, .err = To::out},
       LayoutTable() + faultyLine,
       ""},
#ifndef _WIN32
      // A pseudo-terminal is POSIX only; a Windows console is no byte stream.
      {"a terminal", "", {.out = To::terminal}, NormalRun(), ""},
      {"a terminal, a run that ends with an error", faulty, {.out = To::terminal}, LayoutTable(), faultyLine},
#endif
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    dir.Write("input.txt", k.in);
    EXPECT_EQ(TestKit::RunProgram(dir.Path(), {}, k.setup), (TestKit::Run{255, k.out, k.err}));
  }
}

TEST(Delivery, ArgumentsAreIgnored) {
  TempDir dir;
  dir.Write("input.txt", "");
  EXPECT_EQ(TestKit::RunProgram(dir.Path(), {"ignored", "--help", "input.txt"}),
            (TestKit::Run{255, NormalRun(), ""}));
}

}  // namespace
