// The layout builder: the layout that its steps make, as the printed table
// shows it, or the one error line that ends the run; the zero-filled image;
// and the name keys of eight characters by which it and Assign find names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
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
using TestKit::Ended;
using TestKit::Fields;
using TestKit::InProcess;
using TestKit::Lines;
using TestKit::Returned;
using TestKit::Steps;

const char heading[] = "idx str         ofs len dim fst nxt";

struct Layout {
  std::string name;
  Steps steps;
  std::string out;  // the printed table when the layout is built
  std::string err;  // else the error line, without its line end
};

void PrintTo(const Layout& k, std::ostream* os) { *os << k.name; }

// n records, each open inside the one before, all named r.
Steps NestedRecords(std::uint32_t n) { return Steps(n, Beg("r")); }

// What a message becomes in the builder's 128-character message array.
std::string Cut(const std::string& s) { return s.substr(0, 128); }

// Layouts that are built, shown by their tables.
std::vector<Layout> BuiltLayouts() {
  return {
      // "_" counts as a letter, first or later, for records and fields alike.
      {"NamesWithUnderscores",
       {Beg("_r"), Add("a_1", 0, 1), Add("_", 2, 1), End("_r", 0), Add("z__", 0, 2)},
       Lines({heading, "  1 '/'           0   5   0   2   0", "  2 '_r'          0   3   0   3   5",
              "  3 'a_1'         0   1   0   0   4", "  4 '_'           1   2   2   0   0",
              "  5 'z__'         3   2   0   0   0"}),
       ""},
      // The edges of the classes: letters and "_" first, digits too later.
      {"EdgesOfTheNameClasses",
       {Add("A9", 0, 1), Add("Z0", 0, 1), Add("a_", 0, 1), Add("z", 0, 1), Add("_Az", 0, 1)},
       Lines({heading, "  1 '/'           0   5   0   2   0", "  2 'A9'          0   1   0   0   3",
              "  3 'Z0'          1   1   0   0   4", "  4 'a_'          2   1   0   0   5",
              "  5 'z'           3   1   0   0   6", "  6 '_Az'         4   1   0   0   0"}),
       ""},
      // An array of records up to the image's largest length, and items
      // after it at its end.
      {"LargestImage",
       {Beg("r"), Add("a", 0, 1), End("r", 0x7FFF), Add("b", 0, 0), Add("c", 1, 1)},
       Lines({heading, "  1 '/'           032768   0   2   0", "  2 'r'           03276732767   3   4",
              "  3 'a'           0   1   0   0   0", "  4 'b'        32767   0   0   0   5",
              "  5 'c'        32767   1   1   0   0"}),
       ""},
  };
}

// Layouts that end the run, each with its error line.
std::vector<Layout> FailingLayouts() {
  Steps tooMany = Fields(127);
  tooMany.push_back(Add("x", 0, 0));
  Steps tooManyBeg = Fields(127);
  tooManyBeg.push_back(Beg("x"));
  Steps dupAtLimit = Fields(127);
  dupAtLimit.push_back(Add("d2", 0, 1));
  const Steps tooDeep = NestedRecords(65);
  Steps bothLimits = Fields(63);
  bothLimits.insert(bothLimits.end(), tooDeep.begin(), tooDeep.end());
  // Empty names keep the path of the 65th record short enough to be seen whole.
  Steps emptyDeep(64, Beg(""));
  emptyDeep.push_back(Beg("x"));
  std::string path = "r";
  for (int k = 1; k < 65; ++k) path += ".r";
  return {
      {"InvalidFirstCharacter", {Beg("tel"), Add("9x", 0, 1)}, "", "Build.Chk: Invalid field name: '9x'"},
      {"InvalidLaterCharacter", {Add("a-b", 0, 1)}, "", "Build.Chk: Invalid field name: 'a-b'"},
      {"InvalidRecordName", {Beg("ok"), Beg("t el")}, "", "Build.Chk: Invalid field name: 't el'"},
      {"DuplicateField",
       {Beg("tel"), Add("a", 0, 1), Beg("b"), Add("c", 0, 2), Add("c", 0, 2)},
       "",
       "Build.Chk: Field already exists: 'tel.b.c'"},
      {"DuplicateRecord", {Add("x", 0, 1), Beg("x")}, "", "Build.Chk: Field already exists: 'x'"},
      {"DuplicateEmptyName",
       {Beg("tel"), Add("", 0, 1), Add("", 0, 1)},
       "",
       "Build.Chk: Field already exists"},
      {"DuplicateByFirstEightCharacters",
       {Add("abcdefgh", 0, 1), Add("abcdefgh", 0, 1)},
       "",
       "Build.Chk: Field already exists: 'abcdefgh'"},
      {"InvalidBeforeDuplicate", {Add("9", 0, 1), Add("9", 0, 1)}, "", "Build.Chk: Invalid field name: '9'"},
      {"TooManyFields", tooMany, "", "New: Too many records"},
      {"TooManyRecords", tooManyBeg, "", "New: Too many records"},
      {"DuplicateBeforeTableLimit", dupAtLimit, "", "Build.Chk: Field already exists: 'd2'"},
      {"TableLimitBeforeStackLimit", bothLimits, "", "New: Too many records"},
      {"StackExhausted", tooDeep, "", Cut("Build.Enter: Stack exhausted: '" + path + "'")},
      {"StackExhaustedWholePath", emptyDeep, "",
       "Build.Enter: Stack exhausted: '" + std::string(64, '.') + "x'"},
      {"EndWithoutRecord", {End("x", 0)}, "", "Build.End: No active record: 'x'"},
      {"EndAfterAllClosed", {Beg("a"), End("a", 0), End("b", 0)}, "", "Build.End: No active record: 'b'"},
      {"EndEmptyNameWithoutRecord", {End("", 0)}, "", "Build.End: No active record"},
      {"NameMismatch", {Beg("tel"), Beg("b"), End("x", 0)}, "", "Build.End: Name mismatch: 'tel.x'"},
      {"LongRecordNameCannotBeClosed",
       {Beg("abcdefghij"), End("abcdefghij", 0)},
       "",
       "Build.End: Name mismatch: 'abcdefghij'"},
      {"IncompleteRecord", {Beg("tel"), Add("a", 0, 1)}, "", "Build: Incomplete record"},
      {"RootTooLarge", {Add("a", 0, 32768), Add("b", 0, 1)}, "", "Build: Root record too large"},
      {"RootTooLargeByArray",
       {Beg("r"), Add("a", 0, 3), End("r", 10923)},
       "",
       "Build: Root record too large"},
      {"RootOfLargestLength", {Add("a", 0, 0xFFFFFFFF)}, "", "Build: Root record too large"},
      {"FieldLengthOverflow", {Beg("r"), Add("a", 65536, 65536)}, "", "Build.Add: Length overflow: 'r.a'"},
      {"FieldOffsetOverflow",
       {Add("a", 0, 0xFFFFFFFF), Beg("r"), Add("b", 0, 1)},
       "",
       "Build.Add: Length overflow: 'r.b'"},
      {"RecordLengthOverflow",
       {Beg("o"), Beg("r"), Add("a", 0, 65536), End("r", 65536)},
       "",
       "Build.End: Length overflow: 'o.r'"},
      {"OverflowBeforeNameMismatch",
       {Beg("r"), Add("a", 0, 65536), End("x", 65536)},
       "",
       "Build.End: Length overflow: 'x'"},
      {"RecordOffsetOverflow",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 2), End("r", 9)},
       "",
       "Build.End: Length overflow: 'r'"},
      // The largest lengths and offsets pass the builder, to be refused as
      // too large for the image; one byte more overflows.
      {"FieldOfLargestProduct", {Add("a", 65537, 65535)}, "", "Build: Root record too large"},
      {"RecordOfLargestProduct",
       {Beg("r"), Add("a", 0, 65535), End("r", 65537)},
       "",
       "Build: Root record too large"},
      {"RecordAtLargestOffset",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 1), End("r", 15)},
       "",
       "Build: Root record too large"},
      {"RecordOneByteTooFar",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 1), End("r", 16)},
       "",
       "Build.End: Length overflow: 'r'"},
  };
}

// A character that no name may hold, first or later: each of them, and the
// digits, which may only follow the first.
std::vector<Layout> RefusedCharacters() {
  const struct {
    const char* name;
    char c;
  } refused[] = {
      {"At", '@'},    {"LeftBracket", '['}, {"GraveAccent", '`'}, {"LeftBrace", '{'}, {"Slash", '/'},
      {"Colon", ':'}, {"Minus", '-'},       {"Blank", ' '},       {"ByteC4", '\xC4'},
  };
  std::vector<Layout> v;
  const auto refuse = [&](std::string name, const std::string& s) {
    const Types::TStr n = TestKit::Keep(s);
    v.push_back({std::move(name), {Add(n, 0, 1)}, "", "Build.Chk: Invalid field name: '" + s + "'"});
  };
  for (const auto& r : refused) {
    refuse(r.name + std::string("First"), std::string(1, r.c) + "x");
    refuse(r.name + std::string("Later"), "x" + std::string(1, r.c));
  }
  refuse("Digit0First", "0x");
  refuse("Digit9First", "9x");
  return v;
}

std::vector<Layout> AllLayouts() {
  std::vector<Layout> v = BuiltLayouts();
  for (const std::vector<Layout>& more : {FailingLayouts(), RefusedCharacters()}) {
    v.insert(v.end(), more.begin(), more.end());
  }
  return v;
}

class Layouts : public testing::TestWithParam<Layout> {};

TEST_P(Layouts, PrintedTableOrError) {
  const Layout& k = GetParam();
  EXPECT_RUN(Built(k.steps, {Fenwold::ShowDef}), k.err.empty() ? Returned(k.out) : Ended("", k.err));
}

INSTANTIATE_TEST_SUITE_P(LayoutBuilder, Layouts, testing::ValuesIn(AllLayouts()), TestKit::RowName());

// The root and 127 further descriptors: the last has number 128.
TEST(LayoutBuilder, TableLimitIsReachable) {
  const TestKit::Run r = Built(Fields(127), {Fenwold::ShowDef});
  ASSERT_EQ(r.status, TestKit::returned) << r.err;
  ASSERT_EQ(r.out.size(), 129 * 37U);
  const std::string first = r.out.substr(0, 2 * 37);
  const std::string last = r.out.substr(128 * 37);
  EXPECT_TEXT(first, Lines({heading, "  1 '/'           0 127   0   2   0"}));
  EXPECT_TEXT(last, Lines({"128 'd128'      126   1   0   0   0"}));
}

// 64 records open at once, the root's slot and 63 more: the innermost is
// number 65.
TEST(LayoutBuilder, StackLimitIsReachable) {
  Steps deep = NestedRecords(64);
  deep.insert(deep.end(), 64, End("r", 0));
  const TestKit::Run r = Built(deep, {Fenwold::ShowDef});
  ASSERT_EQ(r.status, TestKit::returned) << r.err;
  ASSERT_EQ(r.out.size(), 66 * 37U);
  const std::string last = r.out.substr(64 * 37);
  EXPECT_TEXT(last, Lines({" 64 'r'           0   0   0  65   0", " 65 'r'           0   0   0   0   0"}));
}

// The image is allocated anew and zero-filled, whatever an earlier layout
// left in it: the built-in one, and the largest.
struct Image {
  const char* name;
  void (*build)();
  std::uint32_t len;
};

void PrintTo(const Image& k, std::ostream* os) { *os << k.name; }

const Image images[] = {
    {"BuiltIn", [] { Fenwold::Build(); }, 36},
    {"Largest", [] { Fenwold::Build(Steps{Add("x", 0, Fenwold::maxImage)}); }, Fenwold::maxImage},
};

class Images : public testing::TestWithParam<Image> {};

TEST_P(Images, AreZeroFilled) {
  std::string image;
  ASSERT_RUN(InProcess([&] {
               Fenwold::InitState();
               Fenwold::Build(Steps{Add("x", 0, Fenwold::maxImage)});
               std::memset(Fenwold::buf, 0xAA, Fenwold::len);
               Fenwold::InitState();
               GetParam().build();
               image.assign(reinterpret_cast<const char*>(Fenwold::buf), Fenwold::len);
             }),
             Returned(""));
  ASSERT_EQ(image.size(), GetParam().len);
  const std::size_t at = image.find_first_not_of('\0');
  EXPECT_EQ(at, std::string::npos) << "byte " << at << " of the image is not 0";
}

INSTANTIATE_TEST_SUITE_P(LayoutBuilder, Images, testing::ValuesIn(images), TestKit::RowName());

// A layout built after a larger one keeps nothing of it: the new descriptors
// take the slots of records and arrays with members and lengths, and the new
// table and paths show none of them. In between, the cleared table holds the
// root alone, as entry 1, and there is no image; afterwards entry k of the
// table is descriptor k.
TEST(LayoutBuilder, ANewLayoutKeepsNothingOfTheLast) {
  Steps larger = {Beg("tel"), Add("a", 3, 7), End("tel", 2)};
  const Steps fields = Fields(20);
  larger.insert(larger.end(), fields.begin(), fields.end());
  const Steps smaller = {Beg("q"), End("q", 0), Add("abcdefghij", 0, 1)};
  std::vector<const Fenwold::TRecDesc*> cleared;
  const Fenwold::TRecDesc* root = nullptr;
  std::uint32_t count = 0;
  std::uint32_t len = 1;
  const std::uint8_t* image = nullptr;
  std::vector<std::uint32_t> numbers;  // the number of each entry, 1 to the count
  EXPECT_RUN(
      InProcess([&] {
        Fenwold::InitState();
        Fenwold::Build(larger);
        Fenwold::InitState();
        cleared.assign(std::begin(Fenwold::arr), std::end(Fenwold::arr));
        root = Fenwold::root;
        count = Fenwold::cnt;
        len = Fenwold::len;
        image = Fenwold::buf;
        Fenwold::Build(smaller);
        for (std::uint32_t k = 1; k <= Fenwold::cnt; ++k) numbers.push_back(Fenwold::Idx(Fenwold::arr[k]));
        Fenwold::ShowDef();
        Fenwold::Show();
      }),
      Returned(Lines({heading, "  1 '/'           0   1   0   2   0", "  2 'q'           0   0   0   0   3",
                      "  3 'abcdefgh'    0   1   0   0   0", "S /.q", "S /.abcdefgh"})));
  std::vector<const Fenwold::TRecDesc*> rootAlone(Fenwold::maxDesc + 1, nullptr);
  rootAlone[1] = root;
  EXPECT_NE(root, nullptr);
  EXPECT_EQ(cleared, rootAlone);
  EXPECT_EQ(count, 1U);
  EXPECT_EQ(len, 0U);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 3}));
}

// The name keys: a stored name is at most its first eight characters, and a
// given name matches it only when it is the same characters, letter case
// counting.
struct NameKey {
  const char* name;
  const char* stored;
  std::string given;
  bool nul;  // whether the given name is passed with its terminating NUL
  bool match;
};

void PrintTo(const NameKey& k, std::ostream* os) { *os << k.name; }

const NameKey nameKeys[] = {
    {"TenLettersDoNotMatchThemselves", "abcdefghij", "abcdefghij", true, false},
    {"NineLettersDoNotMatch", "abcdefghij", "abcdefghi", true, false},
    {"FirstEightLettersMatch", "abcdefghij", "abcdefgh", true, true},
    {"CaseOfTheEighthCounts", "abcdefghij", "abcdefgH", true, false},
    {"SameName", "ab", "ab", true, true},
    {"SameNameWithoutNul", "ab", "ab", false, true},
    {"Prefix", "ab", "a", true, false},
    {"Extension", "ab", "abc", true, false},
    {"OtherCase", "ab", "AB", true, false},
    {"EmptyMatchesEmpty", "", "", true, true},
    {"EmptyAndALetter", "", "a", true, false},
    {"NameAndEmpty", "ab", "", true, false},
};

class NameKeys : public testing::TestWithParam<NameKey> {};

TEST_P(NameKeys, Match) {
  const NameKey& k = GetParam();
  const Fenwold::TRecDesc* stored = nullptr;
  ASSERT_RUN(InProcess([&] {
               Fenwold::InitState();
               stored =
                   Fenwold::New(Types::TStr(k.stored, static_cast<std::uint32_t>(std::strlen(k.stored) + 1)));
             }),
             Returned(""));
  const auto n = static_cast<std::uint32_t>(k.given.size() + (k.nul ? 1 : 0));
  EXPECT_EQ(Fenwold::Match(*stored, Types::TStr(k.given.c_str(), n)), k.match);
}

INSTANTIATE_TEST_SUITE_P(LayoutBuilder, NameKeys, testing::ValuesIn(nameKeys), TestKit::RowName());

}  // namespace
