// The layout listings: the table of descriptors and every leaf path; and the
// walk of the leaves behind the second, with the bytes of each leaf.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Expect.h"
#include "Fenwold.h"
#include "Harness.h"
#include "Steps.h"
#include "Support.h"

namespace {

using TestKit::Add;
using TestKit::Beg;
using TestKit::Built;
using TestKit::End;
using TestKit::Fields;
using TestKit::InProcess;
using TestKit::Lines;
using TestKit::Returned;
using TestKit::Steps;

// Every leaf that the walk hands over, one a line: its path, offset+length,
// "#" and its descriptor's number, and "i" and its index when the leaf is an
// array element (any other leaf's index is 0, and shown when it is not); then
// "(stopped)" when the walk did not reach the end.
std::string walked;

void Walk() {
  walked.clear();
  const bool all = Fenwold::Leaves([](const Fenwold::TLeaf& l) {
    walked.append(l.path, l.n).append(" ").append(std::to_string(l.ofs)).append("+");
    walked.append(std::to_string(l.len)).append(" #").append(std::to_string(l.r->idx));
    if (l.r->dim > 0 || l.i != 0) walked.append(" i").append(std::to_string(l.i));
    walked.append("\n");
  });
  if (!all) walked.append("(stopped)\n");
}

// The lines, each ended with a line feed.
std::string Walked(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s.append(l).append("\n");
  return s;
}

TEST(Listings, BuiltInLayout) {
  EXPECT_RUN(InProcess([] {
               Fenwold::InitState();
               Fenwold::Build();
               Fenwold::ShowDef();
               Fenwold::Show();
               Walk();
             }),
             Returned(TestKit::NormalRun()));
  // The bytes that tel.e[3].f := 258; stores into are those of e[3].f.
  EXPECT_TEXT(walked, Walked({"/.tel.a 0+1 #3", "/.tel.b.c 1+2 #5", "/.tel.d 3+4 #6", "/.tel.e[0].f 7+2 #8",
                              "/.tel.e[1].f 9+2 #8", "/.tel.e[2].f 11+2 #8", "/.tel.e[3].f 13+2 #8",
                              "/.tel.e[4].f 15+2 #8", "/.tel.e[5].f 17+2 #8", "/.tel.e[6].f 19+2 #8",
                              "/.tel.e[7].f 21+2 #8", "/.tel.e[8].f 23+2 #8", "/.tel.e[9].f 25+2 #8",
                              "/.tel.e[10].f 27+2 #8", "/.tel.e[11].f 29+2 #8", "/.tel.e0 31+1 #9",
                              "/.bla[0] 32+2 #10 i0", "/.bla[1] 34+2 #10 i1"}));
}

const char heading[] = "idx str         ofs len dim fst nxt";

struct Listing {
  const char* name;
  Steps steps;
  std::string out;     // ShowDef, then Show
  std::string leaves;  // as Walk puts them
};

void PrintTo(const Listing& l, std::ostream* os) { *os << l.name; }

const Listing listings[] = {
    {"RootWithoutMembers",
     {},
     Lines({heading, "  1 '/'           0   0   0   0   0", "S /"}),
     Walked({"/ 0+0 #1"})},
    {"NameOfEightCharacters",
     {Add("abcdefgh", 0, 1)},
     Lines({heading, "  1 '/'           0   1   0   2   0", "  2 'abcdefgh'    0   1   0   0   0",
            "S /.abcdefgh"}),
     Walked({"/.abcdefgh 0+1 #2"})},
    {"LongNamesCutToEight",
     {Add("abcdefghij", 0, 1), Add("abcdefghXY", 0, 2)},
     Lines({heading, "  1 '/'           0   3   0   2   0", "  2 'abcdefgh'    0   1   0   0   3",
            "  3 'abcdefgh'    1   2   0   0   0", "S /.abcdefgh", "S /.abcdefgh"}),
     Walked({"/.abcdefgh 0+1 #2", "/.abcdefgh 1+2 #3"})},
    {"EmptyNames",
     {Add("", 0, 1), Beg("r"), Add("", 2, 1), End("r", 0)},
     Lines({heading, "  1 '/'           0   3   0   2   0", "  2 ''            0   1   0   0   3",
            "  3 'r'           1   2   0   4   0", "  4 ''            1   2   2   0   0", "S /.", "A /.r.[0]",
            "A /.r.[1]"}),
     Walked({"/. 0+1 #2", "/.r.[0] 1+1 #4 i0", "/.r.[1] 2+1 #4 i1"})},
    {"ArrayOfOneElement",
     {Add("x", 1, 2)},
     Lines(
         {heading, "  1 '/'           0   2   0   2   0", "  2 'x'           0   2   1   0   0", "A /.x[0]"}),
     Walked({"/.x[0] 0+2 #2 i0"})},
    {"RecordsWithoutMembers",
     {Beg("r"), End("r", 0), Beg("q"), End("q", 3), Add("z", 0, 0), Add("y", 0, 1)},
     Lines({heading, "  1 '/'           0   1   0   2   0", "  2 'r'           0   0   0   0   3",
            "  3 'q'           0   0   3   0   4", "  4 'z'           0   0   0   0   5",
            "  5 'y'           0   1   0   0   0", "S /.r", "A /.q[0]", "A /.q[1]", "A /.q[2]", "S /.z",
            "S /.y"}),
     Walked({"/.r 0+0 #2", "/.q[0] 0+0 #3 i0", "/.q[1] 0+0 #3 i1", "/.q[2] 0+0 #3 i2", "/.z 0+0 #4",
             "/.y 0+1 #5"})},
    {"ArraysMultiply",
     {Add("a", 0, 1), Beg("o"), Add("f", 2, 1), End("o", 2), Add("z", 0, 1)},
     Lines({heading, "  1 '/'           0   6   0   2   0", "  2 'a'           0   1   0   0   3",
            "  3 'o'           1   4   2   4   5", "  4 'f'           1   2   2   0   0",
            "  5 'z'           5   1   0   0   0", "S /.a", "A /.o[0].f[0]", "A /.o[0].f[1]", "A /.o[1].f[0]",
            "A /.o[1].f[1]", "S /.z"}),
     Walked({"/.a 0+1 #2", "/.o[0].f[0] 1+1 #4 i0", "/.o[0].f[1] 2+1 #4 i1", "/.o[1].f[0] 3+1 #4 i0",
             "/.o[1].f[1] 4+1 #4 i1", "/.z 5+1 #5"})},
    {"LengthOfFiveColumns",
     {Add("big", 0, 32768)},
     Lines({heading, "  1 '/'           032768   0   2   0", "  2 'big'         032768   0   0   0",
            "S /.big"}),
     Walked({"/.big 0+32768 #2"})},
};

class Listed : public testing::TestWithParam<Listing> {};

TEST_P(Listed, ShowDefThenShow) {
  EXPECT_RUN(Built(GetParam().steps, {Fenwold::ShowDef, Fenwold::Show}), Returned(GetParam().out));
}

TEST_P(Listed, Leaves) {
  EXPECT_RUN(Built(GetParam().steps, {Walk}), Returned(""));
  EXPECT_TEXT(walked, GetParam().leaves);
}

// Indices at every level add up: r[i].s[j].f[k] lies at 24i + 6j + 2k.
TEST(Listings, LeavesOfArraysInArraysInArrays) {
  EXPECT_RUN(Built({Beg("r"), Beg("s"), Add("f", 3, 2), End("s", 4), End("r", 2), Add("g", 0, 1)}, {Walk}),
             Returned(""));
  std::string want;
  for (std::uint32_t i = 0; i < 2; ++i) {
    for (std::uint32_t j = 0; j < 4; ++j) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        want.append("/.r[").append(std::to_string(i)).append("].s[").append(std::to_string(j)).append("].f[");
        want.append(std::to_string(k)).append("] ").append(std::to_string(24 * i + 6 * j + 2 * k));
        want.append("+2 #4 i").append(std::to_string(k)).append("\n");
      }
    }
  }
  EXPECT_TEXT(walked, want + "/.g 48+1 #5\n");
}

INSTANTIATE_TEST_SUITE_P(Listings, Listed, testing::ValuesIn(listings), TestKit::RowName());

// A descriptor number of three digits fills its field.
TEST(Listings, ThreeDigitDescriptorNumbers) {
  const TestKit::Run r = Built(Fields(100), {Fenwold::ShowDef});
  ASSERT_EQ(r.status, TestKit::returned) << r.err;
  ASSERT_EQ(r.out.size(), 102 * 37U);
  const std::string first = r.out.substr(0, 2 * 37);
  const std::string last = r.out.substr(99 * 37);
  EXPECT_TEXT(first, Lines({heading, "  1 '/'           0 100   0   2   0"}));
  EXPECT_TEXT(last, Lines({
                        " 99 'd99'        97   1   0   0 100",
                        "100 'd100'       98   1   0   0 101",
                        "101 'd101'       99   1   0   0   0",
                    }));
}

TEST(Listings, PathOf256CharactersAndNoMore) {
  const Steps s = TestKit::DeepPaths();
  std::string path = "/";
  for (int k = 0; k < 28; ++k) path += ".abcdefgh";
  path += ".ab";
  ASSERT_EQ(path.size(), 256U);
  EXPECT_RUN(Built(s, {Fenwold::Show}), TestKit::Ended("S " + path + "\r\n", "Show: String exhausted"));
  EXPECT_RUN(Built(s, {Walk}), Returned(""));
  EXPECT_TEXT(walked, path + " 0+1 #30\n(stopped)\n");
}

// A path ends the listing at its 257th character whatever that is: a dot, an
// index's bracket or digit, or a letter of a name inside an array element.
// n records named abcdefgh around the steps inner: their path has 1 + 9n
// characters.
Steps Around(std::uint32_t n, std::initializer_list<Fenwold::TStep> inner) {
  Steps s(n, Beg("abcdefgh"));
  s.insert(s.end(), inner);
  s.insert(s.end(), n, End("abcdefgh", 0));
  return s;
}

struct Overlong {
  const char* name;
  Steps steps;
};

void PrintTo(const Overlong& k, std::ostream* os) { *os << k.name; }

const Overlong overlongs[] = {
    {"AtADot", Around(28, {Beg("ab"), Add("x", 0, 1), End("ab", 0)})},                // 256, then ".x"
    {"AtABracket", Around(28, {Add("ab", 2, 1)})},                                    // 256, then "[0]"
    {"AtADigit", Around(28, {Add("a", 2, 1)})},                                       // 255, "[", then "0]"
    {"AtAClosingBracket", Around(28, {Add("", 2, 1)})},                               // 254, "[0", then "]"
    {"InAnArrayElement", Around(27, {Beg("r"), Add("abcdefg", 0, 1), End("r", 2)})},  // 249, then ".abcdefg"
};

class Overlongs : public testing::TestWithParam<Overlong> {};

TEST_P(Overlongs, EndTheListing) {
  EXPECT_RUN(Built(GetParam().steps, {Fenwold::Show}), TestKit::Ended("", "Show: String exhausted"));
  EXPECT_RUN(Built(GetParam().steps, {Walk}), Returned(""));
  EXPECT_TEXT(walked, "(stopped)\n");
}

INSTANTIATE_TEST_SUITE_P(Listings, Overlongs, testing::ValuesIn(overlongs), TestKit::RowName());

}  // namespace
