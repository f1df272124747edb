// The record layout: the descriptor table and the builder that fills it, or
// the one error line that ends the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Fenwold.h"
#include "Harness.h"
#include "Steps.h"

namespace {

using Fenwold::TRecDesc;
using TestKit::Add;
using TestKit::Beg;
using TestKit::Build;
using TestKit::Completed;
using TestKit::End;
using TestKit::Fields;
using TestKit::InProcess;
using TestKit::Steps;

// n records, each open inside the one before, all named r.
Steps Nested(std::uint32_t n) { return Steps(n, Beg("r")); }

// Puts garbage into the record image so that the next Build must clear it.
void Spoil() {
  ASSERT_EQ(Build({Add("x", 0, Fenwold::maxImage)}), Completed(""));
  std::memset(Fenwold::buf, 0xAA, Fenwold::len);
}

std::string Name(const TRecDesc& r) { return std::string(r.str, Types::Length(r.str)); }

// ---- Descriptor table ----

TEST(Table, InitStateHoldsTheRootAlone) {
  ASSERT_EQ(Build({Beg("tel"), Add("a", 0, 3), End("tel", 2)}), Completed(""));
  ASSERT_EQ(Fenwold::len, 6U);
  Fenwold::InitState();
  ASSERT_EQ(Fenwold::cnt, 1);
  const TRecDesc& r = *Fenwold::root;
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
  struct Row {
    std::uint8_t idx;
    const char* str;
    std::uint32_t ofs, len, dim;
    std::uint8_t fst, nxt;
  };
  const Row rows[] = {
      {1, "/", 0, 36, 0, 2, 0},    {2, "tel", 0, 32, 0, 3, 10}, {3, "a", 0, 1, 0, 0, 4},
      {4, "b", 1, 2, 0, 5, 6},     {5, "c", 1, 2, 0, 0, 0},     {6, "d", 3, 4, 0, 0, 7},
      {7, "e", 7, 24, 12, 8, 9},   {8, "f", 7, 2, 0, 0, 0},     {9, "e0", 31, 1, 0, 0, 0},
      {10, "bla", 32, 4, 2, 0, 0},
  };
  Spoil();
  ASSERT_EQ(Build(), Completed(""));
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
  ASSERT_EQ(Build({Beg("tel"), Add("a", 3, 7), End("tel", 2)}), Completed(""));
  const TRecDesc* made[3] = {};
  ASSERT_EQ(InProcess([&] {
              Fenwold::InitState();
              made[0] = Fenwold::New("abcdefghij");
              made[1] = Fenwold::New("ABCDEFGH");
              made[2] = Fenwold::New("");
            }),
            Completed(""));
  const TRecDesc& ten = *made[0];
  const TRecDesc& eight = *made[1];
  const TRecDesc& none = *made[2];
  EXPECT_EQ(std::string(ten.str, 8), "abcdefgh");
  EXPECT_EQ(std::string(eight.str, 8), "ABCDEFGH");
  EXPECT_EQ(std::string(none.str, 8), std::string(8, '\0'));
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
  const TRecDesc* made[3] = {};
  ASSERT_EQ(InProcess([&] {
              Fenwold::InitState();
              made[0] = Fenwold::New("abcdefghij");
              made[1] = Fenwold::New("ab");
              made[2] = Fenwold::New("");
            }),
            Completed(""));
  const TRecDesc& ten = *made[0];
  const TRecDesc& ab = *made[1];
  const TRecDesc& none = *made[2];
  const char unterminated[] = {'a', 'b'};
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefghij"));
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefghi"));
  EXPECT_TRUE(Fenwold::Match(ten, "abcdefgh"));
  EXPECT_FALSE(Fenwold::Match(ten, "abcdefgH"));
  EXPECT_TRUE(Fenwold::Match(ab, "ab"));
  EXPECT_TRUE(Fenwold::Match(ab, unterminated));
  EXPECT_FALSE(Fenwold::Match(ab, "a"));
  EXPECT_FALSE(Fenwold::Match(ab, "abc"));
  EXPECT_FALSE(Fenwold::Match(ab, "AB"));
  EXPECT_TRUE(Fenwold::Match(none, ""));
  EXPECT_FALSE(Fenwold::Match(none, "a"));
  EXPECT_FALSE(Fenwold::Match(ab, ""));
}

TEST(Table, Idx) {
  Fenwold::InitState();
  EXPECT_EQ(Fenwold::Idx(nullptr), 0);
  EXPECT_EQ(Fenwold::Idx(Fenwold::root), 1);
}

TEST(Table, CharacterClasses) {
  struct Class {
    char c;
    bool alp, alpNum;
  };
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
  ASSERT_EQ(Build(Fields(127)), Completed(""));
  EXPECT_EQ(Fenwold::cnt, 128);
  EXPECT_EQ(Fenwold::len, 127U);

  Steps deep = Nested(64);
  deep.insert(deep.end(), 64, End("r", 0));
  ASSERT_EQ(Build(deep), Completed(""));
  EXPECT_EQ(Fenwold::cnt, 65);

  ASSERT_EQ(Build({Beg("r"), Add("a", 0, 1), End("r", 0x7FFF), Add("b", 0, 0), Add("c", 1, 1)}),
            Completed(""));
  ASSERT_EQ(Fenwold::len, 32768U);
  EXPECT_EQ(Fenwold::arr[3]->ofs, 0U);
  EXPECT_EQ(Fenwold::arr[4]->ofs, 0x7FFFU);
  EXPECT_EQ(Fenwold::arr[5]->ofs, 0x7FFFU);

  Spoil();
  ASSERT_EQ(Build({Add("x", 0, 32768)}), Completed(""));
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
  Steps dupAtLimit = Fields(127);
  dupAtLimit.push_back(Add("d2", 0, 1));
  const Steps tooDeep = Nested(65);
  Steps bothLimits = Fields(63);
  bothLimits.insert(bothLimits.end(), tooDeep.begin(), tooDeep.end());
  // Empty names keep the path of the 65th record short enough to be seen whole.
  Steps emptyDeep(64, Beg(""));
  emptyDeep.push_back(Beg("x"));
  std::string path = "r";
  for (int k = 1; k < 65; ++k) path += ".r";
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
    EXPECT_EQ(Build(f.steps), TestKit::Ended("", f.err));
  }
}

// "_" counts as a letter in a name, first or later, for records and fields
// alike; the names are stored and found as given.
TEST(Builder, NamesMayHoldUnderscores) {
  ASSERT_EQ(Build({Beg("_r"), Add("a_1", 0, 1), Add("_", 2, 1), End("_r", 0), Add("z__", 0, 2)}),
            Completed(""));
  ASSERT_EQ(Fenwold::cnt, 5);
  const char* const names[] = {"/", "_r", "a_1", "_", "z__"};
  for (std::uint8_t k = 1; k <= 5; ++k) EXPECT_EQ(Name(*Fenwold::arr[k]), names[k - 1]);
  EXPECT_TRUE(Fenwold::Match(*Fenwold::arr[4], "_"));
  EXPECT_EQ(Fenwold::arr[5]->ofs, 3U);
  EXPECT_EQ(Fenwold::len, 5U);
}

}  // namespace
