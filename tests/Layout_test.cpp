// The record layout: descriptor table, builder and both listings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Fenwold.h"
#include "Lib3.h"
#include "Support.h"

namespace {

using Fenwold::TOp;
using Fenwold::TRecDesc;
using Fenwold::TStep;
using TestKit::Capture;
using TestKit::Lines;
using Types::TStr;

using Steps = std::vector<TStep>;

// Each step is built as {operation, name, d, l}: Add passes both numbers through, End only d, and
// Beg neither. The listings show that d becomes the descriptor's dim, so Add("x", 1, 2) lists as
// len 2, dim 1.
TStep Beg(TStr s) { return {TOp::beg, s, 0, 0}; }
TStep Add(TStr s, std::uint32_t d, std::uint32_t l) { return {TOp::add, s, d, l}; }
TStep End(TStr s, std::uint32_t d) { return {TOp::end, s, d, 0}; }

// A generated name, kept alive for the whole test program.
TStr Keep(std::string s) {
  // A deque never relocates its elements on emplace_back, and the pool is static, so every TStr
  // handed out earlier keeps pointing at live characters until the program ends.
  static std::deque<std::string> pool;
  const std::string& k = pool.emplace_back(std::move(s));
  return TStr(k.data(), static_cast<std::uint32_t>(k.size()));
}

// n fields of one byte named d2, d3, ... after their descriptor numbers.
Steps Fields(std::uint32_t n) {
  Steps s;
  // Numbering starts at 2 because descriptor 1 is the root, so each name matches its descriptor
  // number. For example, n = 3 gives d2, d3 and d4 as descriptors 2 to 4. Each is one byte with d
  // 0, so they lie at offsets 0 to n-1 and the root is n bytes long.
  for (std::uint32_t k = 2; k < n + 2; ++k)
    s.push_back(Add(Keep(std::string("d").append(std::to_string(k))), 0, 1));
  return s;
}

// n records, each open inside the one before, all named r.
Steps Nested(std::uint32_t n) { return Steps(n, Beg("r")); }

// InitState comes first so that no descriptor or image left by an earlier build or test takes part
// in this one.
void Build(const Steps& s) {
  Fenwold::InitState();
  Fenwold::Build(s);
}

// Puts garbage into the record image so that the next Build must clear it.
void Spoil() {
  // A single field of maxImage bytes makes the image as large as it can be, and the memset then
  // fills every byte with 0xAA.
  Build({Add("x", 0, Fenwold::maxImage)});
  std::memset(Fenwold::buf, 0xAA, Fenwold::len);
}

std::string Name(const TRecDesc& r) { return std::string(r.str, Types::Length(r.str)); }

// ---- Descriptor table ----

TEST(Table, InitStateHoldsTheRootAlone) {
  // A prior layout, tel holding a 3-byte a twice (3 × 2 = 6 bytes), gives InitState something to
  // discard.
  Build({Beg("tel"), Add("a", 0, 3), End("tel", 2)});
  ASSERT_EQ(Fenwold::len, 6U);
  Fenwold::InitState();
  ASSERT_EQ(Fenwold::cnt, 1);
  const TRecDesc& r = *Fenwold::root;
  // arr[2] must be empty again even though tel used it a moment ago.
  EXPECT_EQ(Fenwold::arr[1], &r);
  EXPECT_EQ(Fenwold::arr[2], nullptr);
  EXPECT_EQ(r.idx, 1);
  EXPECT_EQ(Name(r), "/");
  EXPECT_EQ(r.ofs, 0U);
  EXPECT_EQ(r.len, 0U);
  EXPECT_EQ(r.dim, 0U);
  EXPECT_EQ(r.fst, nullptr);
  EXPECT_EQ(r.nxt, nullptr);
  EXPECT_EQ(Fenwold::buf, nullptr);
  EXPECT_EQ(Fenwold::len, 0U);
}

TEST(Table, BuiltInLayout) {
  // fst and nxt are given as descriptor numbers, with 0 for none, and are compared through Idx.
  struct Row {
    std::uint8_t idx;
    const char* str;
    std::uint32_t ofs, len, dim;
    std::uint8_t fst, nxt;
  };
  // Worked offsets: e starts at 7 and holds f of 2 bytes twelve times, so it is 24 long. e0
  // follows at 7 + 24 = 31, and tel ends at 32. bla is 2 elements of 2 bytes at 32, and the root
  // ends at 36.
  const Row rows[] = {
      {1, "/", 0, 36, 0, 2, 0},    {2, "tel", 0, 32, 0, 3, 10}, {3, "a", 0, 1, 0, 0, 4},
      {4, "b", 1, 2, 0, 5, 6},     {5, "c", 1, 2, 0, 0, 0},     {6, "d", 3, 4, 0, 0, 7},
      {7, "e", 7, 24, 12, 8, 9},   {8, "f", 7, 2, 0, 0, 0},     {9, "e0", 31, 1, 0, 0, 0},
      {10, "bla", 32, 4, 2, 0, 0},
  };
  // Spoil first, so the zero image checked at the end proves that Build clears every byte it
  // reuses.
  Spoil();
  Fenwold::InitState();
  Fenwold::Build();
  ASSERT_EQ(Fenwold::cnt, 10);
  for (const Row& w : rows) {
    const TRecDesc& r = *Fenwold::arr[w.idx];
    SCOPED_TRACE(w.str);
    EXPECT_EQ(r.idx, w.idx);
    EXPECT_EQ(Name(r), w.str);
    EXPECT_EQ(r.ofs, w.ofs);
    EXPECT_EQ(r.len, w.len);
    EXPECT_EQ(r.dim, w.dim);
    EXPECT_EQ(Fenwold::Idx(r.fst), w.fst);
    EXPECT_EQ(Fenwold::Idx(r.nxt), w.nxt);
  }
  EXPECT_EQ(Fenwold::arr[11], nullptr);
  EXPECT_EQ(Fenwold::root, Fenwold::arr[1]);
  ASSERT_EQ(Fenwold::len, 36U);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Fenwold::buf), 36), std::string(36, '\0'));
}

TEST(Table, NewStoresAtMostEightCharactersOnAClearedDescriptor) {
  // The earlier build leaves non-zero ofs, len and dim in the slots that New will hand out again
  // after InitState.
  Build({Beg("tel"), Add("a", 3, 7), End("tel", 2)});
  Fenwold::InitState();
  const TRecDesc& ten = *Fenwold::New("abcdefghij");
  const TRecDesc& eight = *Fenwold::New("ABCDEFGH");
  const TRecDesc& none = *Fenwold::New("");
  EXPECT_EQ(std::string(ten.str, 8), "abcdefgh");
  EXPECT_EQ(std::string(eight.str, 8), "ABCDEFGH");
  EXPECT_EQ(std::string(none.str, 8), std::string(8, '\0'));
  // Four descriptors means the root plus one for each New, so the second New lands in slot 3.
  EXPECT_EQ(Fenwold::cnt, 4);
  EXPECT_EQ(Fenwold::arr[3], &eight);
  EXPECT_EQ(eight.idx, 3);
  // The slot held the record "tel" before; nothing of it may survive.
  EXPECT_EQ(ten.ofs, 0U);
  EXPECT_EQ(ten.len, 0U);
  EXPECT_EQ(ten.dim, 0U);
  EXPECT_EQ(ten.fst, nullptr);
  EXPECT_EQ(ten.nxt, nullptr);
}

TEST(Table, NameMatching) {
  Fenwold::InitState();
  const TRecDesc& ten = *Fenwold::New("abcdefghij");
  const TRecDesc& ab = *Fenwold::New("ab");
  const TRecDesc& none = *Fenwold::New("");
  const char unterminated[] = {'a', 'b'};
  // Only eight characters are stored, so any name longer than eight never matches, not even its
  // own full name. LongRecordNameCannotBeClosed relies on this.
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefghij"));
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefghi"));
  EXPECT_TRUE(Fenwold::Match(ten, "abcdefgh"));
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefgH"));
  EXPECT_TRUE(Fenwold::Match(ab, "ab"));
  // A two-character array with no trailing zero still matches "ab".
  EXPECT_TRUE(Fenwold::Match(ab, unterminated));
  EXPECT_FALSE(Fenwold::Match(ab, "a"));
  EXPECT_FALSE(Fenwold::Match(ab, "abc"));
  EXPECT_FALSE(Fenwold::Match(ab, "AB"));
  EXPECT_TRUE(Fenwold::Match(none, ""));
  EXPECT_FALSE(Fenwold::Match(none, "a"));
  // Matching is exact and case-sensitive: a prefix, a longer name or the empty name all fail.
  EXPECT_FALSE(Fenwold::Match(ab, ""));
}

TEST(Table, Idx) {
  Fenwold::InitState();
  // Idx maps a missing descriptor to 0 and any other to its number, the same encoding the Row
  // tables use.
  EXPECT_EQ(Fenwold::Idx(nullptr), 0);
  EXPECT_EQ(Fenwold::Idx(Fenwold::root), 1);
}

TEST(Table, CharacterClasses) {
  struct Class {
    char c;
    bool alp, alpNum;
  };
  // The boundary characters sit just outside the ASCII ranges: '@' and '[' around A–Z, '`' and '{'
  // around a–z, '/' and ':' around 0–9. '\xC4' shows that a high-bit byte is neither class.
  const Class cases[] = {
      {'A', true, true},      {'Z', true, true},   {'a', true, true},   {'z', true, true},
      {'_', true, true},      {'0', false, true},  {'9', false, true},  {'@', false, false},
      {'[', false, false},    {'`', false, false}, {'{', false, false}, {'/', false, false},
      {':', false, false},    {'-', false, false}, {' ', false, false}, {'\0', false, false},
      {'\xC4', false, false},
  };
  for (const Class& k : cases) {
    EXPECT_EQ(Fenwold::Alp(k.c), k.alp) << int{k.c};
    EXPECT_EQ(Fenwold::AlpNum(k.c), k.alpNum) << int{k.c};
  }
}

// ---- Builder ----

TEST(Builder, LimitsAreReachable) {
  // 127 fields plus the root fill 128 descriptors; TooManyFields shows that one more fails.
  Build(Fields(127));
  EXPECT_EQ(Fenwold::cnt, 128);
  EXPECT_EQ(Fenwold::len, 127U);

  // 64 nested records are accepted; StackExhausted shows that the 65th fails.
  Steps deep = Nested(64);
  deep.insert(deep.end(), 64, End("r", 0));
  Build(deep);
  EXPECT_EQ(Fenwold::cnt, 65);

  // Descriptors are root 1, r 2, a 3, b 4, c 5. r is 1 byte times 0x7FFF, so b starts at 32767. b
  // is 0 bytes long and does not advance the offset, so c starts at 32767 too, ending at 32768.
  Build({Beg("r"), Add("a", 0, 1), End("r", 0x7FFF), Add("b", 0, 0), Add("c", 1, 1)});
  ASSERT_EQ(Fenwold::len, 32768U);
  EXPECT_EQ(Fenwold::arr[3]->ofs, 0U);
  EXPECT_EQ(Fenwold::arr[4]->ofs, 0x7FFFU);
  EXPECT_EQ(Fenwold::arr[5]->ofs, 0x7FFFU);

  Spoil();
  // Spoil fills the largest image, so this full-size build must zero every one of its 32768 bytes.
  Build({Add("x", 0, 32768)});
  ASSERT_EQ(Fenwold::len, 32768U);
  const std::string image(reinterpret_cast<const char*>(Fenwold::buf), Fenwold::len);
  EXPECT_EQ(image, std::string(32768, '\0'));
}

struct Failure {
  const char* name;
  Steps steps;
  std::string err;  // the line on standard error, without its line end
};

// What a message becomes in the builder's 128-character message array.
std::string Cut(const std::string& s) { return s.substr(0, 128); }

std::vector<Failure> Failures() {
  Steps tooMany = Fields(127);
  tooMany.push_back(Add("x", 0, 0));
  Steps tooManyBeg = Fields(127);
  tooManyBeg.push_back(Beg("x"));
  // Adding a duplicate when the table is full still reports the duplicate, so the name check runs
  // before New.
  Steps dupAtLimit = Fields(127);
  dupAtLimit.push_back(Add("d2", 0, 1));
  const Steps tooDeep = Nested(65);
  // Root plus 63 fields plus 64 nested records makes 128 descriptors, so the 65th record would
  // both overflow the table and exceed the depth. The table error is the one reported.
  Steps bothLimits = Fields(63);
  bothLimits.insert(bothLimits.end(), tooDeep.begin(), tooDeep.end());
  // Empty names keep the path of the 65th record short enough to be seen whole.
  Steps emptyDeep(64, Beg(""));
  emptyDeep.push_back(Beg("x"));
  std::string path = "r";
  for (int k = 1; k < 65; ++k) path += ".r";
  // Worked limits: 3 × 10923 = 32769, one over 32768. 65536 × 65536 = 2^32 overflows 32 bits,
  // while 65537 × 65535 = 2^32 − 1 fits. At offset 0xFFFFFFF0, 15 one-byte elements end at
  // 0xFFFFFFFF, while 16, or 9 of two bytes, overflow. An empty name leaves the quoted part off
  // the message.
  return {
      {"InvalidFirstCharacter", {Beg("tel"), Add("9x", 0, 1)}, "Build.Chk: Invalid field name: '9x'"},
      {"InvalidLaterCharacter", {Add("a-b", 0, 1)}, "Build.Chk: Invalid field name: 'a-b'"},
      {"InvalidRecordName", {Beg("ok"), Beg("t el")}, "Build.Chk: Invalid field name: 't el'"},
      {"DuplicateField",
       {Beg("tel"), Add("a", 0, 1), Beg("b"), Add("c", 0, 2), Add("c", 0, 2)},
       "Build.Chk: Field already exists: 'tel.b.c'"},
      {"DuplicateRecord", {Add("x", 0, 1), Beg("x")}, "Build.Chk: Field already exists: 'x'"},
      {"DuplicateEmptyName", {Beg("tel"), Add("", 0, 1), Add("", 0, 1)}, "Build.Chk: Field already exists"},
      {"DuplicateByFirstEightCharacters",
       {Add("abcdefgh", 0, 1), Add("abcdefgh", 0, 1)},
       "Build.Chk: Field already exists: 'abcdefgh'"},
      {"InvalidBeforeDuplicate", {Add("9", 0, 1), Add("9", 0, 1)}, "Build.Chk: Invalid field name: '9'"},
      {"TooManyFields", tooMany, "New: Too many records"},
      {"TooManyRecords", tooManyBeg, "New: Too many records"},
      {"DuplicateBeforeTableLimit", dupAtLimit, "Build.Chk: Field already exists: 'd2'"},
      {"TableLimitBeforeStackLimit", bothLimits, "New: Too many records"},
      {"StackExhausted", tooDeep, Cut("Build.Enter: Stack exhausted: '" + path + "'")},
      {"StackExhaustedWholePath", emptyDeep, "Build.Enter: Stack exhausted: '" + std::string(64, '.') + "x'"},
      {"EndWithoutRecord", {End("x", 0)}, "Build.End: No active record: 'x'"},
      {"EndAfterAllClosed", {Beg("a"), End("a", 0), End("b", 0)}, "Build.End: No active record: 'b'"},
      {"EndEmptyNameWithoutRecord", {End("", 0)}, "Build.End: No active record"},
      {"NameMismatch", {Beg("tel"), Beg("b"), End("x", 0)}, "Build.End: Name mismatch: 'tel.x'"},
      {"LongRecordNameCannotBeClosed",
       {Beg("abcdefghij"), End("abcdefghij", 0)},
       "Build.End: Name mismatch: 'abcdefghij'"},
      {"IncompleteRecord", {Beg("tel"), Add("a", 0, 1)}, "Build: Incomplete record"},
      {"RootTooLarge", {Add("a", 0, 32768), Add("b", 0, 1)}, "Build: Root record too large"},
      {"RootTooLargeByArray", {Beg("r"), Add("a", 0, 3), End("r", 10923)}, "Build: Root record too large"},
      {"RootOfLargestLength", {Add("a", 0, 0xFFFFFFFF)}, "Build: Root record too large"},
      {"FieldLengthOverflow", {Beg("r"), Add("a", 65536, 65536)}, "Build.Add: Length overflow: 'r.a'"},
      {"FieldOffsetOverflow",
       {Add("a", 0, 0xFFFFFFFF), Beg("r"), Add("b", 0, 1)},
       "Build.Add: Length overflow: 'r.b'"},
      {"RecordLengthOverflow",
       {Beg("o"), Beg("r"), Add("a", 0, 65536), End("r", 65536)},
       "Build.End: Length overflow: 'o.r'"},
      {"OverflowBeforeNameMismatch",
       {Beg("r"), Add("a", 0, 65536), End("x", 65536)},
       "Build.End: Length overflow: 'x'"},
      {"RecordOffsetOverflow",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 2), End("r", 9)},
       "Build.End: Length overflow: 'r'"},
      // The largest lengths and offsets pass the builder, to be refused as
      // too large for the image; one byte more overflows.
      {"FieldOfLargestProduct", {Add("a", 65537, 65535)}, "Build: Root record too large"},
      {"RecordOfLargestProduct",
       {Beg("r"), Add("a", 0, 65535), End("r", 65537)},
       "Build: Root record too large"},
      {"RecordAtLargestOffset",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 1), End("r", 15)},
       "Build: Root record too large"},
      {"RecordOneByteTooFar",
       {Add("a", 0, 0xFFFFFFF0), Beg("r"), Add("f", 0, 1), End("r", 16)},
       "Build.End: Length overflow: 'r'"},
  };
}

TEST(Builder, EveryErrorEndsTheRunWithItsLine) {
  for (const Failure& f : Failures()) {
    SCOPED_TRACE(f.name);
    // Every case ends the run, so each one runs through RunChild, whose result keeps standard
    // output, standard error and exit status apart.
    const TestKit::Run r = TestKit::RunChild([&] {
      Lib3::Init();
      Fenwold::InitState();
      Fenwold::Build(f.steps);
    });
    EXPECT_EQ(r.err, f.err + "\r\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 255);
  }
}

// ---- Listings ----

std::string Listings() {
  // ShowDef's table and Show's paths go into one string, in that order.
  return Capture([] {
    Fenwold::ShowDef();
    Fenwold::Show();
  });
}

TEST(Listing, BuiltInLayout) {
  Fenwold::InitState();
  Fenwold::Build();
  EXPECT_EQ(Listings(), TestKit::layoutTable + TestKit::leafPaths);
}

// The heading of ShowDef's table. Every line, this one included, takes 37 bytes in the listings,
// as the count in ThreeDigitDescriptorNumbers shows.
const char heading[] = "idx str         ofs len dim fst nxt";

struct Listing {
  const char* name;
  Steps steps;
  std::string out;  // ShowDef, then Show
};

// Each number column is four wide with no spacing of its own, so a five-digit length such as 32768
// runs into the column before it. In ArraysMultiply, o is 2 elements of 2 bytes, so its len is 4
// and z starts at 5.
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

// gtest prints a failing parameter by its name instead of its raw bytes.
void PrintTo(const Listing& l, std::ostream* os) { *os << l.name; }

class Listed : public testing::TestWithParam<Listing> {};

TEST_P(Listed, ShowDefThenShow) {
  Build(GetParam().steps);
  EXPECT_EQ(Listings(), GetParam().out);
}

// Each generated test takes its name from the Listing's name.
INSTANTIATE_TEST_SUITE_P(Layout, Listed, testing::ValuesIn(listings),
                         [](const testing::TestParamInfo<Listing>& i) { return i.param.name; });

// Without a root there is no tree: the heading alone, and no path.
TEST(Listing, NoTree) {
  Fenwold::InitState();
  // The root is removed by hand after InitState, and InitState runs again afterwards so that later
  // tests start with a root.
  Fenwold::root = nullptr;
  EXPECT_EQ(Listings(), Lines({heading}));
  Fenwold::InitState();
}

TEST(Listing, ThreeDigitDescriptorNumbers) {
  // 100 fields make descriptors 1 to 101, so the heading and 101 rows give 102 lines of 37 bytes.
  // The first two lines take 74 bytes, and number 100 fills the three-character idx column with no
  // leading space.
  Build(Fields(100));
  const std::string out = Capture(Fenwold::ShowDef);
  EXPECT_EQ(out.substr(0, 74), Lines({heading, "  1 '/'           0 100   0   2   0"}));
  const std::string last = Lines({
      " 99 'd99'        97   1   0   0 100",
      "100 'd100'       98   1   0   0 101",
      "101 'd101'       99   1   0   0   0",
  });
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_EQ(out.size(), 102 * 37U);
}

TEST(Listing, PathOf256CharactersAndNoMore) {
  // "/" plus 28 times ".abcdefgh" is 253 characters, ".ab" brings the first path to 256, and
  // ".abc" would make 257. So the first path is printed and the second ends the run with status
  // 255.
  Steps s = Steps(28, Beg("abcdefgh"));
  s.push_back(Add("ab", 0, 1));   // "/", 28 times ".abcdefgh", ".ab": 256 characters
  s.push_back(Add("abc", 0, 1));  // one more
  s.insert(s.end(), 28, End("abcdefgh", 0));
  std::string path = "/";
  for (int k = 0; k < 28; ++k) path += ".abcdefgh";
  path += ".ab";
  ASSERT_EQ(path.size(), 256U);
  const TestKit::Run r = TestKit::RunChild([&] {
    Lib3::Init();
    Build(s);
    Fenwold::Show();
  });
  EXPECT_EQ(r.out, "S " + path + "\r\n");
  EXPECT_EQ(r.err, "Show: String exhausted\r\n");
  EXPECT_EQ(r.status, 255);
}

}  // namespace
