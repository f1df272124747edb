// What a run tells a listener: every token and comment the scanner reads,
// every store into the record image with the statement that made it, and the
// error that ends the run, each with its place in the input. Every input is
// read from the file, from memory a byte at a time, and in blocks of changing
// sizes; the reports are the same however the blocks fall.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Expect.h"
#include "FIOStd.h"
#include "Fenwold.h"
#include "Harness.h"
#include "Steps.h"
#include "Support.h"

namespace {

using TestKit::Add;
using TestKit::Steps;

// A whole run on the layout of steps, the built-in one when there are none,
// with the reports of the run as Told writes them. The error told must be
// the last report, its message the end of the line written; a run that told
// none returned.
template <class Open>
std::string Reported(Open open, const Steps& steps) {
  const TestKit::Told told;
  const TestKit::Run r = TestKit::InProcess([&] {
    Types::phase = Types::phStart;  // as at start-up
    const TestKit::ScnrInput in = open();
    Fenwold::InitState();
    if (steps.empty()) {
      Fenwold::Build();
    } else {
      Fenwold::Build(steps);
    }
    Fenwold::ShowDef();
    Fenwold::Assign();
    Fenwold::Show();
  });
  std::string s = TestKit::Told::Text();
  const std::vector<TestKit::Report>& v = TestKit::Told::Reports();
  const bool erred = !v.empty() && v.back().what == TestKit::Report::error;
  const std::string end = erred ? v.back().msg + "\r\n" : "";
  const bool written =
      r.err.size() >= end.size() && r.err.compare(r.err.size() - end.size(), end.size(), end) == 0;
  if (!written || r.err.empty() == erred || r.status != (erred ? 255 : TestKit::returned))
    s += "(not the error written)\n";
  return s;
}

// The lines, each ended with a line feed.
std::string Said(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s.append(l).append("\n");
  return s;
}

struct Case {
  const char* name;
  std::string in;
  std::string told;  // the reports, one a line
  Steps steps = {};
};

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

const Case cases[] = {
    // Each store with its statement; a later store overwrites bytes of an
    // earlier one; every base, and zero, stored as one byte.
    {"StoresOverlapping", "tel.d := $FFFFFFFF;\ntel.d := %101;\ntel.d := 0;\n",
     Said({"Id 1:1@0-3",
           "Dot 1:4@3-4",
           "Id 1:5@4-5",
           "Bec 1:7@6-8",
           "Num16 1:10@9-18",
           "Store 3+4=4294967295 by 1:1@0 number 1:10@9-18",
           "Semi 1:19@18-19",
           "Id 2:1@20-23",
           "Dot 2:4@23-24",
           "Id 2:5@24-25",
           "Bec 2:7@26-28",
           "Num2 2:10@29-33",
           "Store 3+1=5 by 2:1@20 number 2:10@29-33",
           "Semi 2:14@33-34",
           "Id 3:1@35-38",
           "Dot 3:4@38-39",
           "Id 3:5@39-40",
           "Bec 3:7@41-43",
           "Num10 3:10@44-45",
           "Store 3+1=0 by 3:1@35 number 3:10@44-45",
           "Semi 3:11@45-46"})},
    // The bound is the whole array: the last element's store runs into e0.
    {"StoreIntoTheNextItem", "tel.e[11] := 16777215;",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "LBrk 1:6@5-6", "Num10 1:7@6-8", "RBrk 1:9@8-9",
           "Bec 1:11@10-12", "Num10 1:14@13-21", "Store 29+3=16777215 by 1:1@0 number 1:14@13-21",
           "Semi 1:22@21-22"})},
    // The number is stored before the ";" is looked at.
    {"StoreThenNoSemicolon", "bla[1] := 7 tel.a := 1;",
     Said({"Id 1:1@0-3", "LBrk 1:4@3-4", "Num10 1:5@4-5", "RBrk 1:6@5-6", "Bec 1:8@7-9", "Num10 1:11@10-11",
           "Store 34+1=7 by 1:1@0 number 1:11@10-11", "Id 1:13@12-15",
           "Error assign 1:13@12: Semicolon expected"})},
    // Nothing after the error is read, so nothing after it is told.
    {"ErrorHalfWay", "tel.a := 1;\ntel.x := 2;\ntel.d := 3;\n",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num10 1:10@9-10",
           "Store 0+1=1 by 1:1@0 number 1:10@9-10", "Semi 1:11@10-11", "Id 2:1@12-15", "Dot 2:4@15-16",
           "Id 2:5@16-17", "Error assign 2:5@16: Undeclared identifier"})},
    {"ScannerErrorInANumber", "tel.a := 12ab;",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Error assign 1:12@11: Invalid digit"})},
    // A NUL byte and CR LF line ends take their bytes, as every blank does.
    {"NulAndCarriageReturns", std::string("tel.a\0:=\r\n1;\r\n\r\nbla := 2;", 25),
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num10 2:1@10-11",
           "Store 0+1=1 by 1:1@0 number 2:1@10-11", "Semi 2:2@11-12", "Id 4:1@16-19", "Bec 4:5@20-22",
           "Num10 4:8@23-24", "Store 32+1=2 by 4:1@16 number 4:8@23-24", "Semi 4:9@24-25"})},
    // A statement across the first block end, its number over it.
    {"AcrossTheBlockEnd", std::string(4085, ' ') + "tel.d := $12345678;",
     Said({"Id 1:4086@4085-4088", "Dot 1:4089@4088-4089", "Id 1:4090@4089-4090", "Bec 1:4092@4091-4093",
           "Num16 1:4095@4094-4103", "Store 3+4=305419896 by 1:4086@4085 number 1:4095@4094-4103",
           "Semi 1:4104@4103-4104"})},
    // A number longer than any block keeps the base of its first byte.
    {"NumberLongerThanABlock", "tel.a := %" + std::string(9000, '0') + "1;",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num2 1:10@9-9011",
           "Store 0+1=1 by 1:1@0 number 1:10@9-9011", "Semi 1:9012@9011-9012"})},
    // Comments from "(" to past ")": nested, inside a statement, over a line
    // end and at the end.
    {"Comments", "(* a (* b *) *)tel(*\n*).a := 1; (* end *)",
     Said({"Comment 1:1@0-15", "Id 1:16@15-18", "Comment 1:19@18-23", "Dot 2:3@23-24", "Id 2:4@24-25",
           "Bec 2:6@26-28", "Num10 2:9@29-30", "Store 0+1=1 by 1:16@15 number 2:9@29-30", "Semi 2:10@30-31",
           "Comment 2:12@32-41"})},
    {"Literal", "tel.a := 'ab';",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Lit 1:10@9-13",
           "Error assign 1:10@9: String assignment not yet implemented"})},
    {"TwoCharacterToken", "<>;", Said({"Neq 1:1@0-2", "Error assign 1:1@0: Identifier or EOF expected"})},
    // At the end of the input the error is where the last token, or the
    // comment after it, began.
    {"ErrorAtTheEndAfterAComment", "tel.a := 1\n(* no semicolon *)\n",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num10 1:10@9-10",
           "Store 0+1=1 by 1:1@0 number 1:10@9-10", "Comment 2:1@11-29",
           "Error assign 2:1@11: Semicolon expected"})},
    {"ErrorAtTheEnd", "tel.a :=\n\n",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8",
           "Error assign 1:7@6: Number or literal expected"})},
    {"UnterminatedComment", "tel.a := 1;\n (* open\n",
     Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num10 1:10@9-10",
           "Store 0+1=1 by 1:1@0 number 1:10@9-10", "Semi 1:11@10-11",
           "Error assign 2:2@13: Unterminated comment (start pos)"})},
    {"Empty", "", ""},
    // Errors without a place in the input.
    {"BuildError",
     "tel.a := 1;",
     Said({"Error build: Build.Chk: Invalid field name: '1x'"}),
     {Add("1x", 0, 1)}},
    {"ShowError", "", Said({"Error show: Show: String exhausted"}), TestKit::DeepPaths()},
};

class Runs : public testing::TestWithParam<Case> {};

TEST_P(Runs, Tell) {
  const Case& k = GetParam();
  const TestKit::TempDir dir;
  dir.Write("input.txt", k.in);
  EXPECT_TEXT(Reported([&] { return TestKit::ScnrInput::File(dir / "input.txt"); }, k.steps), k.told);
  EXPECT_TEXT(Reported([&] { return TestKit::ScnrInput::Bytes(k.in, {1}); }, k.steps), k.told);
  EXPECT_TEXT(Reported(
                  [&] {
                    return TestKit::ScnrInput::Bytes(k.in, {3, 4095, 2, 4096, 17});
                  },
                  k.steps),
              k.told);
}

INSTANTIATE_TEST_SUITE_P(Reports, Runs, testing::ValuesIn(cases), TestKit::RowName());

// The phases before the input is read: a missing input, and output that
// cannot be written.
TEST(Reports, ErrorsOfStartUpAndOutput) {
  const TestKit::TempDir dir;
  EXPECT_TEXT(Reported([&] { return TestKit::ScnrInput::File(dir / "input.txt"); }, {}),
              "Error start: Open: Input file does not exist\n");
  dir.Write("input.txt", "tel.a := 1;");
  std::FILE* readOnly = std::fopen((dir / "input.txt").c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_TEXT(Reported(
                  [&] {
                    FIOStd::out = readOnly;  // the harness puts its own back
                    return TestKit::ScnrInput::File(dir / "input.txt");
                  },
                  {}),
              "Error showDef: IO: Cannot write standard output\n");
  std::fclose(readOnly);
}

// A listener of some kinds of report is told those alone.
TEST(Reports, ListenersOfSomeKinds) {
  using TestKit::Report;
  const std::string in = "tel.a := 1; (* c *) tel.x := 2;";
  const struct {
    Report::What kind;
    std::string told;
  } kinds[] = {
      {Report::token, Said({"Id 1:1@0-3", "Dot 1:4@3-4", "Id 1:5@4-5", "Bec 1:7@6-8", "Num10 1:10@9-10",
                            "Semi 1:11@10-11", "Id 1:21@20-23", "Dot 1:24@23-24", "Id 1:25@24-25"})},
      {Report::comment, Said({"Comment 1:13@12-19"})},
      {Report::store, Said({"Store 0+1=1 by 1:1@0 number 1:10@9-10"})},
      {Report::error, Said({"Error assign 1:25@24: Undeclared identifier"})},
  };
  for (const auto& k : kinds) {
    const TestKit::Told told({k.kind});
    EXPECT_RUN(TestKit::InProcess([&] {
                 const auto input = TestKit::ScnrInput::Bytes(in);
                 Fenwold::InitState();
                 Fenwold::Build();
                 Fenwold::Assign();
               }),
               TestKit::Ended("", "Assign: @(1,25): Undeclared identifier"));
    EXPECT_TEXT(TestKit::Told::Text(), k.told);
  }
}

// No one listens: nothing is told, and the run is the same.
TEST(Reports, NoListener) {
  ASSERT_EQ(Types::listener, nullptr);
  const TestKit::TempDir dir;
  dir.Write("input.txt", "tel.a := 1;\n");
  EXPECT_RUN(TestKit::WholeRun(dir / "input.txt"), TestKit::Ended(TestKit::NormalRun()));
}

}  // namespace
