// Assignment statements: the record image they leave, or the one error line
// that ends the run and what was stored before it. Their messages on the
// built-in layout, which the image does not show, are cases kept as files
// (tests/runs/assign_*).
//
// The built-in image: a byte 0; b.c bytes 1-2; d bytes 3-6; e twelve elements
// of 2 bytes from byte 7 (f at the start of each); e0 byte 31; bla two
// elements of 2 bytes from byte 32; 36 bytes in all.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Expect.h"
#include "Fenwold.h"
#include "FixedTokens.h"
#include "Harness.h"
#include "Scnr.h"

namespace {

using Fenwold::TOp;
using TestKit::Ended;
using TestKit::Returned;

struct Bytes {
  std::uint32_t at;
  std::vector<std::uint8_t> b;
};

// An all-zero image of n bytes with the given bytes set.
std::string Image(std::initializer_list<Bytes> set, std::uint32_t n = 36) {
  std::string img(n, '\0');
  for (const Bytes& x : set) {
    for (std::size_t k = 0; k < x.b.size(); ++k) img.at(x.at + k) = static_cast<char>(x.b[k]);
  }
  return img;
}

// The leaf path of every byte of the record image, as the leaf listing
// writes it; empty for a byte in no leaf.
std::vector<std::string> leafOf;

void LeafOfEachByte() {
  leafOf.assign(Fenwold::len, "");
  Fenwold::Leaves([](const Fenwold::TLeaf& l) {
    for (std::uint32_t k = l.ofs; k < l.ofs + l.len && k < leafOf.size(); ++k) leafOf[k].assign(l.path, l.n);
  });
}

// What assigning an input left: how the run ended, the token it ended at, the
// record image, and the leaf path of each of its bytes.
struct Assigned {
  TestKit::Run run;
  Scnr::TSymbol end = Scnr::symNull;
  std::string image;
  std::vector<std::string> leaves;
};

// Builds the layout, the built-in one or that of steps, and assigns the input.
Assigned AssignInput(const std::string& in, std::span<const Fenwold::TStep> steps = {}) {
  Assigned a;
  a.run = TestKit::InProcess([&] {
    Fenwold::InitState();
    if (steps.empty()) {
      Fenwold::Build();
    } else {
      Fenwold::Build(steps);
    }
    const auto input = TestKit::ScnrInput::Bytes(in);
    Fenwold::Assign();
    a.end = Scnr::sym;
  });
  a.image.assign(reinterpret_cast<const char*>(Fenwold::buf), Fenwold::len);
  LeafOfEachByte();
  a.leaves = leafOf;
  return a;
}

// The bytes that differ, with their offsets and leaf paths; a run of them in
// one leaf on one line.
testing::AssertionResult SameImage(const char*, const char*, const Assigned& got, const std::string& want) {
  if (got.image == want) return testing::AssertionSuccess();
  testing::AssertionResult r = testing::AssertionFailure();
  if (got.image.size() != want.size()) {
    return r << "the record image has " << got.image.size() << " bytes, expected " << want.size();
  }
  r << "the record image differs (- expected, + actual):";
  for (std::size_t k = 0; k < want.size();) {
    if (got.image[k] == want[k]) {
      ++k;
      continue;
    }
    std::size_t e = k + 1;
    while (e < want.size() && got.image[e] != want[e] && got.leaves[e] == got.leaves[k]) ++e;
    r << "\n"
      << (e - k == 1 ? "byte " : "bytes ") << k << (e - k == 1 ? "" : "-" + std::to_string(e - 1)) << " "
      << (got.leaves[k].empty() ? "(in no leaf)" : got.leaves[k]) << ":"
      << " -" << TestKit::Hex(want.substr(k, e - k)) << " +" << TestKit::Hex(got.image.substr(k, e - k));
    k = e;
  }
  return r;
}

struct Input {
  const char* name;
  std::string in;
  std::string err;  // the error line without its line end; empty when the input is accepted
  std::string image;
};

void PrintTo(const Input& k, std::ostream* os) { *os << k.name; }

const std::string one = Image({{0, {0x01}}});

const Input inputs[] = {
    {"EveryKindOfItem",
     "tel.a := 1;\ntel.b.c := 515;\ntel.d := $FFFFFFFF;\ntel.e[3].f := 258;\ntel.e0 := 7;\nbla[1] := 255;\n",
     "",
     Image(
         {{0, {0x01, 0x03, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}}, {13, {0x02, 0x01}}, {31, {0x07}}, {34, {0xFF}}})},
    {"Empty", "", "", Image({})},
    {"BlankSpaceOnly", " \r\n\t \n", "", Image({})},
    {"CommentsOnly", "(* only *) (* comments (* here *) *)", "", Image({})},
    {"RecordAsAWhole", "tel := 1;", "", Image({{0, {0x01}}})},
    {"ArrayAsAWhole", "bla := 65535;", "", Image({{32, {0xFF, 0xFF}}})},
    {"ArrayWithoutIndexIsElement0", "tel.e.f := 1;", "", Image({{7, {0x01}}})},
    {"RecordOfOneField", "tel.b := 65535;", "", Image({{1, {0xFF, 0xFF}}})},
    {"ShorterStoreKeepsTheHighBytes", "tel.d := 65536; tel.d := 1;", "",
     Image({{3, {0x01, 0x00, 0x01, 0x00}}})},
    {"ZeroIsStoredAsOneByte", "tel.a := 255; tel.a := 0;", "", Image({})},
    {"BoundIsTheWholeArray", "tel.e[1] := 16777215;", "", Image({{9, {0xFF, 0xFF, 0xFF}}})},
    // Each store writes just its number's significant bytes: 4, 4, 2, then 1.
    {"SignificantBytesOnly", "tel.d := $FFFFFFFF; tel.d := 16777216; tel.d := 65535; tel.d := 255;", "",
     Image({{3, {0xFF, 0xFF, 0x00, 0x01}}})},
    {"LastElementOfARecordArray", "tel.e[11].f := %1000000000000001;", "", Image({{29, {0x01, 0x80}}})},
    {"LastElementUpToTheImageEnd", "bla[1] := 65535;", "", Image({{34, {0xFF, 0xFF}}})},
    {"BlanksBetweenTokens", "tel . a := 1 ;", "", one},
    {"NoBlanks", "tel.a:=1;", "", one},
    {"CommentsAndLineEndsBetweenTokens", "tel(*x*).(*y*)a\r\n:=\r\n1\r\n;\r\n", "", one},
    // A refused number stores none of its bytes; one that is read is stored
    // before the ";" is looked at.
    {"NumberTooLargeStoresNothing", "tel.a := 256;", "Assign: @(1,10): Number too large", Image({})},
    {"NumberTooLargeForAnElement", "tel.e[11].f := 65536;", "Assign: @(1,16): Number too large", Image({})},
    {"ScannerErrorAfterTheNumber", "tel.a := 1$;", "Scnr:  @(1,12): Invalid digit", one},
    {"ScannerErrorInALaterStatement", "tel.a := 1; tel.d := 7z; tel.a := 2;", "Scnr:  @(1,23): Invalid digit",
     one},
    {"InvalidCharacterAsAValue", "tel.a := 1; tel.d := ?", "Scnr:  @(1,22): Invalid character", one},
    {"SemicolonMissingAtTheEnd", "tel.a := 1", "Assign: @(1,10): Semicolon expected", one},
    {"SemicolonMissingBeforeAComment", "tel.a := 1 (* end *)", "Assign: @(1,12): Semicolon expected", one},
    {"EmptyStatement", "tel.a := 1; ;", "Assign: @(1,13): Identifier or EOF expected", one},
    {"ErrorOnLine3", "tel.a := 1;\n\n   tel.q := 2;", "Assign: @(3,8): Undeclared identifier", one},
    // The bound is the whole array, but no byte goes past the image end:
    // nothing of such a statement is stored.
    {"PastTheImageEndAfterAStore", "bla[1] := 258; bla[1] := 16777215;", "Assign: @(1,26): Number too large",
     Image({{34, {0x02, 0x01}}})},
    {"LargestNumberPastTheImageEnd", "bla[1] := 4294967295;", "Assign: @(1,11): Number too large", Image({})},
};

class Inputs : public testing::TestWithParam<Input> {};

TEST_P(Inputs, LeaveTheirBytesInTheImage) {
  const Input& k = GetParam();
  const Assigned a = AssignInput(k.in);
  if (k.err.empty()) {
    EXPECT_RUN(a.run, Returned(""));
    EXPECT_EQ(a.end, Scnr::symEOS);
  } else {
    EXPECT_RUN(a.run, Ended("", k.err));
  }
  EXPECT_PRED_FORMAT2(SameImage, a, k.image);
}

INSTANTIATE_TEST_SUITE_P(Assignments, Inputs, testing::ValuesIn(inputs), TestKit::RowName());

// Every token of one or two characters where a statement should begin.
class FixedTokens : public testing::TestWithParam<TestKit::FixedToken> {};

TEST_P(FixedTokens, BeginNoStatement) {
  const Assigned a = AssignInput(std::string("tel.a := 1;\n ") + GetParam().text + " tel.a := 2;");
  EXPECT_RUN(a.run, Ended("", "Assign: @(2,2): Identifier or EOF expected"));
  EXPECT_PRED_FORMAT2(SameImage, a, one);
}

INSTANTIATE_TEST_SUITE_P(Assignments, FixedTokens, testing::ValuesIn(TestKit::fixedTokens),
                         TestKit::RowName());

// Indices at every level add up: r[i].s[j].f[k] lies at 24i + 6j + 2k.
TEST(Assignments, IndexOffsetsAddUpOverNestedArrays) {
  const Fenwold::TStep steps[] = {
      {TOp::beg, "r", 0, 0}, {TOp::beg, "s", 0, 0}, {TOp::add, "f", 3, 2},
      {TOp::end, "s", 4, 0}, {TOp::end, "r", 2, 0}, {TOp::add, "g", 0, 1},
  };
  const Assigned a = AssignInput(
      "r[1].s[2].f[1] := 258;\n"
      "r.s[3].f := 1;\n"
      "r[0].s[1] := 255;\n"
      "r[1].s[3].f[2] := 16777215;\n",  // one byte past f, into g
      steps);
  EXPECT_RUN(a.run, Returned(""));
  EXPECT_PRED_FORMAT2(SameImage, a,
                      Image({{6, {0xFF}}, {18, {0x01}}, {38, {0x02, 0x01}}, {46, {0xFF, 0xFF, 0xFF}}}, 49));
}

// Names are compared whole: no prefix, no extension, and nothing left in the
// identifier text by a longer name before.
const Fenwold::TStep eightAndShorter[] = {
    {TOp::beg, "abcdefgh", 0, 0},
    {TOp::add, "ab", 0, 1},
    {TOp::add, "abcdefg", 0, 1},
    {TOp::end, "abcdefgh", 0, 0},
};

TEST(Assignments, WholeNamesAreFound) {
  const Assigned a = AssignInput("abcdefgh.ab := 1; abcdefgh.abcdefg := 2;", eightAndShorter);
  EXPECT_RUN(a.run, Returned(""));
  EXPECT_PRED_FORMAT2(SameImage, a, Image({{0, {0x01, 0x02}}}, 2));
}

struct PartName {
  const char* name;
  const char* in;
  const char* err;
};

void PrintTo(const PartName& k, std::ostream* os) { *os << k.name; }

const PartName partNames[] = {
    {"StartOfAName", "abcdefgh.a := 1;", "Assign: @(1,10): Undeclared identifier"},
    {"LongerStartOfAName", "abcdefgh.abc := 1;", "Assign: @(1,10): Undeclared identifier"},
    {"NameOfTheRecordInside", "abcdefgh.abcdefgh := 1;", "Assign: @(1,10): Undeclared identifier"},
    {"NineCharacters", "abcdefgh.abcdefghi := 1;", "Assign: @(1,10): Undeclared identifier"},
    {"SixteenCharacters", "abcdefgh.abcdefghijklmnop := 1;", "Assign: @(1,10): Undeclared identifier"},
    {"RecordNameExtended", "abcdefghi.ab := 1;", "Assign: @(1,1): Undeclared identifier"},
};

class PartNames : public testing::TestWithParam<PartName> {};

TEST_P(PartNames, AreUndeclared) {
  EXPECT_RUN(AssignInput(GetParam().in, eightAndShorter).run, Ended("", GetParam().err));
}

INSTANTIATE_TEST_SUITE_P(Assignments, PartNames, testing::ValuesIn(partNames), TestKit::RowName());

// A member is found by its whole name whatever the byte order of the host:
// names of every length from 1 to 8, each the start of the next, stored in
// the reverse order.
TEST(Assignments, NamesOfEveryLengthAreFoundWhole) {
  const Fenwold::TStep steps[] = {
      {TOp::add, "a", 0, 1},       {TOp::add, "ab", 0, 1},       {TOp::add, "abc", 0, 1},
      {TOp::add, "abcd", 0, 1},    {TOp::add, "abcde", 0, 1},    {TOp::add, "abcdef", 0, 1},
      {TOp::add, "abcdefg", 0, 1}, {TOp::add, "abcdefgh", 0, 1},
  };
  const Assigned a = AssignInput(
      "abcdefgh := 8; abcdefg := 7; abcdef := 6; abcde := 5; abcd := 4; abc := 3; ab := 2; a := 1;", steps);
  EXPECT_RUN(a.run, Returned(""));
  EXPECT_PRED_FORMAT2(SameImage, a, Image({{0, {1, 2, 3, 4, 5, 6, 7, 8}}}, 8));
}

}  // namespace
