// The layout listings: the table of descriptors and every leaf path.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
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

TEST(Listings, BuiltInLayout) {
  EXPECT_RUN(InProcess([] {
               Fenwold::InitState();
               Fenwold::Build();
               Fenwold::ShowDef();
               Fenwold::Show();
             }),
             Returned(TestKit::NormalRun()));
}

const char heading[] = "idx str         ofs len dim fst nxt";

struct Listing {
  const char* name;
  Steps steps;
  std::string out;  // ShowDef, then Show
};

void PrintTo(const Listing& l, std::ostream* os) { *os << l.name; }

const Listing listings[] = {
    {"RootWithoutMembers", {}, Lines({heading, "  1 '/'           0   0   0   0   0", "S /"})},
    {"NameOfEightCharacters",
     {Add("abcdefgh", 0, 1)},
     Lines({heading, "  1 '/'           0   1   0   2   0", "  2 'abcdefgh'    0   1   0   0   0",
            "S /.abcdefgh"})},
    {"LongNamesCutToEight",
     {Add("abcdefghij", 0, 1), Add("abcdefghXY", 0, 2)},
     Lines({heading, "  1 '/'           0   3   0   2   0", "  2 'abcdefgh'    0   1   0   0   3",
            "  3 'abcdefgh'    1   2   0   0   0", "S /.abcdefgh", "S /.abcdefgh"})},
    {"EmptyNames",
     {Add("", 0, 1), Beg("r"), Add("", 2, 1), End("r", 0)},
     Lines({heading, "  1 '/'           0   3   0   2   0", "  2 ''            0   1   0   0   3",
            "  3 'r'           1   2   0   4   0", "  4 ''            1   2   2   0   0", "S /.", "A /.r.[0]",
            "A /.r.[1]"})},
    {"ArrayOfOneElement",
     {Add("x", 1, 2)},
     Lines({heading, "  1 '/'           0   2   0   2   0", "  2 'x'           0   2   1   0   0",
            "A /.x[0]"})},
    {"RecordsWithoutMembers",
     {Beg("r"), End("r", 0), Beg("q"), End("q", 3), Add("z", 0, 0), Add("y", 0, 1)},
     Lines({heading, "  1 '/'           0   1   0   2   0", "  2 'r'           0   0   0   0   3",
            "  3 'q'           0   0   3   0   4", "  4 'z'           0   0   0   0   5",
            "  5 'y'           0   1   0   0   0", "S /.r", "A /.q[0]", "A /.q[1]", "A /.q[2]", "S /.z",
            "S /.y"})},
    {"ArraysMultiply",
     {Add("a", 0, 1), Beg("o"), Add("f", 2, 1), End("o", 2), Add("z", 0, 1)},
     Lines({heading, "  1 '/'           0   6   0   2   0", "  2 'a'           0   1   0   0   3",
            "  3 'o'           1   4   2   4   5", "  4 'f'           1   2   2   0   0",
            "  5 'z'           5   1   0   0   0", "S /.a", "A /.o[0].f[0]", "A /.o[0].f[1]", "A /.o[1].f[0]",
            "A /.o[1].f[1]", "S /.z"})},
    {"LengthOfFiveColumns",
     {Add("big", 0, 32768)},
     Lines({heading, "  1 '/'           032768   0   2   0", "  2 'big'         032768   0   0   0",
            "S /.big"})},
};

class Listed : public testing::TestWithParam<Listing> {};

TEST_P(Listed, ShowDefThenShow) {
  EXPECT_RUN(Built(GetParam().steps, {Fenwold::ShowDef, Fenwold::Show}), Returned(GetParam().out));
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
  Steps s = Steps(28, Beg("abcdefgh"));
  s.push_back(Add("ab", 0, 1));   // "/", 28 times ".abcdefgh", ".ab": 256 characters
  s.push_back(Add("abc", 0, 1));  // one more
  s.insert(s.end(), 28, End("abcdefgh", 0));
  std::string path = "/";
  for (int k = 0; k < 28; ++k) path += ".abcdefgh";
  path += ".ab";
  ASSERT_EQ(path.size(), 256U);
  EXPECT_RUN(Built(s, {Fenwold::Show}), TestKit::Ended("S " + path + "\r\n", "Show: String exhausted"));
}

}  // namespace
