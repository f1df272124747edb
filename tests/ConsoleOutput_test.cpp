// Console output: the bytes each primitive writes, and the end of the run at
// a channel that takes none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "FIOStd.h"
#include "Harness.h"
#include "IO.h"
#include "Lib3.h"
#include "Support.h"

namespace {

using namespace std::string_literals;
using TestKit::Completed;
using TestKit::Ended;
using TestKit::InProcess;

struct CardCase {
  std::uint32_t x;
  std::int32_t w;
  const char* want;
};

TEST(ConsoleOutput, WrCardNumberField) {
  const CardCase cases[] = {
      {5, 3, "  5"},
      {0, 4, "   0"},
      {0, 1, "0"},
      {12345, 3, "12345"},
      {1234, 4, "1234"},
      {4294967295U, 4, "4294967295"},
      {4294967295U, 12, "  4294967295"},
      {42, -4, "42  "},
      {42, -1, "42"},
      {7, 0, "7"},
  };
  for (const CardCase& c : cases) {
    EXPECT_EQ(InProcess([&] { IO::WrCard(c.x, c.w); }), Completed(c.want)) << c.x << " in width " << c.w;
  }
}

TEST(ConsoleOutput, WrStrWritesTheTextOfTheArray) {
  const char full[] = {'a', 'b', 'c'};
  const char empty[] = {'\0', 'x'};
  const char cut[] = {'d', '\0', 'e'};
  EXPECT_EQ(InProcess([&] { IO::WrStr(full); }), Completed("abc"));
  EXPECT_EQ(InProcess([&] { IO::WrStr(empty); }), Completed(""));
  EXPECT_EQ(InProcess([&] { IO::WrStr(cut); }), Completed("d"));
}

TEST(ConsoleOutput, WrCharAndWrLn) {
  EXPECT_EQ(InProcess([] {
              IO::WrChar('a');
              IO::WrChar('\0');
              IO::WrChar('\xFF');
              IO::WrLn();
            }),
            Completed("a\xFF\r\n"s));
}

TEST(ConsoleOutput, FatalErrorWritesTheLineAndEndsTheRun) {
  const auto after = [](Types::TStr msg) {
    return InProcess([&] {
      IO::WrStr("a");
      IO::WrLn();
      Lib3::FatalError(msg);
      IO::WrStr("went on");
    });
  };
  EXPECT_EQ(after(""), Ended("a\r\n", ""));
  EXPECT_EQ(after("Assign: @(1,1): x"), Ended("a\r\n", "Assign: @(1,1): x"));
}

struct WriteCase {
  const char* what;
  std::function<void()> write;
};

// A channel that takes no byte (here a file open for reading): the line is
// never delivered, and the run ends with the error before the next line
// begins. No byte reaches the file.
TEST(ConsoleOutput, ALineThatCannotBeWrittenEndsTheRun) {
  const WriteCase cases[] = {
      {"WrStr", [] { IO::WrStr("abc"); }},
      {"WrChar", [] { IO::WrChar('a'); }},
      {"WrCard right-aligned", [] { IO::WrCard(7, 40); }},
      {"WrCard left-aligned", [] { IO::WrCard(7, -40); }},
      {"WrLn alone", [] {}},
  };
  TestKit::TempDir dir;
  dir.Write("closed", "");
  for (const WriteCase& k : cases) {
    SCOPED_TRACE(k.what);
    std::FILE* readOnly = std::fopen((dir / "closed").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    bool wentOn = false;
    const TestKit::Outcome o = InProcess([&] {
      FIOStd::out = readOnly;
      k.write();
      IO::WrLn();
      wentOn = true;
    });
    std::fclose(readOnly);
    EXPECT_EQ(o, Ended("", "IO: Cannot write standard output"));
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(TestKit::Slurp(dir / "closed"), "");
  }
}

}  // namespace
