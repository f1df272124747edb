// Assignment statements against the built-in layout: the record image they
// leave, or the one error line that ends the run and what was stored before it.
//
// The built-in image: a byte 0; b.c bytes 1-2; d bytes 3-6; e twelve elements
// of 2 bytes from byte 7 (f at the start of each); e0 byte 31; bla two
// elements of 2 bytes from byte 32; 36 bytes in all.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "Fenwold.h"
#include "FixedTokens.h"
#include "Harness.h"
#include "Scnr.h"

namespace {

struct Bytes {
  std::uint32_t at;
  std::vector<std::uint8_t> b;
};

std::string Hex(const std::uint8_t* p, std::uint32_t n) {
  std::string s;
  for (std::uint32_t k = 0; k < n; ++k) {
    char h[4];
    std::snprintf(h, sizeof h, "%02X ", p[k]);
    s += h;
  }
  return s;
}

// An all-zero image of n bytes with the given bytes set.
std::string Image(std::initializer_list<Bytes> set, std::uint32_t n = 36) {
  std::vector<std::uint8_t> img(n, 0);
  for (const Bytes& x : set) {
    for (std::size_t k = 0; k < x.b.size(); ++k) img.at(x.at + k) = x.b[k];
  }
  return Hex(img.data(), n);
}

std::string Current() { return Hex(Fenwold::buf, Fenwold::len); }

// What assigning an input left: the run's outcome, the token it ended at and
// the record image.
struct Assigned {
  TestKit::Outcome o;
  Scnr::TSymbol end = Scnr::symNull;
  std::string image;
};

// Builds the layout, the built-in one or that of steps, and assigns the input.
Assigned AssignInput(const std::string& in, std::span<const Fenwold::TStep> steps = {}) {
  Assigned a;
  a.o = TestKit::InProcess([&] {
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
  a.image = Current();
  return a;
}

struct Accepted {
  std::string in;
  std::string image;
};

TEST(Assign, AcceptedFilesLeaveTheirBytesInTheImage) {
  const Accepted cases[] = {
      {"tel.a := 1;\ntel.b.c := 515;\ntel.d := $FFFFFFFF;\ntel.e[3].f := 258;\ntel.e0 := 7;\nbla[1] := "
       "255;\n",
       Image({{0, {0x01, 0x03, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}},
              {13, {0x02, 0x01}},
              {31, {0x07}},
              {34, {0xFF}}})},
      {"", Image({})},
      {" \r\n\t \n", Image({})},
      {"(* only *) (* comments (* here *) *)", Image({})},
      {"tel := 1;", Image({{0, {0x01}}})},
      {"bla := 65535;", Image({{32, {0xFF, 0xFF}}})},
      {"tel.e.f := 1;", Image({{7, {0x01}}})},
      {"tel.b := 65535;", Image({{1, {0xFF, 0xFF}}})},
      {"tel.d := 65536; tel.d := 1;", Image({{3, {0x01, 0x00, 0x01, 0x00}}})},
      {"tel.a := 255; tel.a := 0;", Image({})},
      {"tel.e[1] := 16777215;", Image({{9, {0xFF, 0xFF, 0xFF}}})},
      // Each store writes just its number's significant bytes: 4, 4, 2, then 1.
      {"tel.d := $FFFFFFFF; tel.d := 16777216; tel.d := 65535; tel.d := 255;",
       Image({{3, {0xFF, 0xFF, 0x00, 0x01}}})},
      {"tel.e[11].f := %1000000000000001;", Image({{29, {0x01, 0x80}}})},
      {"bla[1] := 65535;", Image({{34, {0xFF, 0xFF}}})},
      {"tel . a := 1 ;", Image({{0, {0x01}}})},
      {"tel.a:=1;", Image({{0, {0x01}}})},
      {"tel(*x*).(*y*)a\r\n:=\r\n1\r\n;\r\n", Image({{0, {0x01}}})},
  };
  for (const Accepted& k : cases) {
    SCOPED_TRACE(k.in);
    const Assigned a = AssignInput(k.in);
    EXPECT_EQ(a.o, TestKit::Completed(""));
    EXPECT_EQ(a.end, Scnr::symEOS);
    EXPECT_EQ(a.image, k.image);
  }
}

// Indices at every level add up: r[i].s[j].f[k] lies at 24i + 6j + 2k.
TEST(Assign, IndexOffsetsAddUpOverNestedArrays) {
  using Fenwold::TOp;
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
  EXPECT_EQ(a.o, TestKit::Completed(""));
  EXPECT_EQ(a.image, Image({{6, {0xFF}}, {18, {0x01}}, {38, {0x02, 0x01}}, {46, {0xFF, 0xFF, 0xFF}}}, 49));
}

// Names are compared whole: no prefix, no extension, and nothing left in the
// identifier text by a longer name before.
TEST(Assign, NamesMatchOnlyWhole) {
  using Fenwold::TOp;
  const Fenwold::TStep steps[] = {
      {TOp::beg, "abcdefgh", 0, 0},
      {TOp::add, "ab", 0, 1},
      {TOp::add, "abcdefg", 0, 1},
      {TOp::end, "abcdefgh", 0, 0},
  };
  const Assigned whole = AssignInput("abcdefgh.ab := 1; abcdefgh.abcdefg := 2;", steps);
  EXPECT_EQ(whole.o, TestKit::Completed(""));
  EXPECT_EQ(whole.image, Image({{0, {0x01, 0x02}}}, 2));
  const struct {
    const char* in;
    const char* err;
  } cases[] = {
      {"abcdefgh.a := 1;", "Assign: @(1,10): Undeclared identifier"},
      {"abcdefgh.abc := 1;", "Assign: @(1,10): Undeclared identifier"},
      {"abcdefgh.abcdefgh := 1;", "Assign: @(1,10): Undeclared identifier"},
      {"abcdefgh.abcdefghi := 1;", "Assign: @(1,10): Undeclared identifier"},
      {"abcdefgh.abcdefghijklmnop := 1;", "Assign: @(1,10): Undeclared identifier"},
      {"abcdefghi.ab := 1;", "Assign: @(1,1): Undeclared identifier"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.in);
    EXPECT_EQ(AssignInput(k.in, steps).o, TestKit::Ended("", k.err));
  }
}

// A member is found by its whole name whatever the byte order of the host:
// names of every length from 1 to 8, each the start of the next, stored in
// the reverse order.
TEST(Assign, NamesOfEveryLengthAreFoundWhole) {
  using Fenwold::TOp;
  const Fenwold::TStep steps[] = {
      {TOp::add, "a", 0, 1},       {TOp::add, "ab", 0, 1},       {TOp::add, "abc", 0, 1},
      {TOp::add, "abcd", 0, 1},    {TOp::add, "abcde", 0, 1},    {TOp::add, "abcdef", 0, 1},
      {TOp::add, "abcdefg", 0, 1}, {TOp::add, "abcdefgh", 0, 1},
  };
  const Assigned a = AssignInput(
      "abcdefgh := 8; abcdefg := 7; abcdef := 6; abcde := 5; abcd := 4; abc := 3; ab := 2; a := 1;", steps);
  EXPECT_EQ(a.o, TestKit::Completed(""));
  EXPECT_EQ(a.image, Image({{0, {1, 2, 3, 4, 5, 6, 7, 8}}}, 8));
}

struct Rejected {
  std::string in;
  std::string err;  // without its line end
  std::string image = Image({});
};

// Every token of one or two characters where a statement should begin.
TEST(Assign, NoStatementBeginsWithAFixedToken) {
  for (const TestKit::FixedToken& t : TestKit::fixedTokens) {
    SCOPED_TRACE(t.text);
    const Assigned a = AssignInput(std::string("tel.a := 1;\n ") + t.text + " tel.a := 2;");
    EXPECT_EQ(a.o, TestKit::Ended("", "Assign: @(2,2): Identifier or EOF expected"));
    EXPECT_EQ(a.image, Image({{0, {0x01}}}));
  }
}

TEST(Assign, RejectedFilesEndWithOneErrorLine) {
  const std::string one = Image({{0, {0x01}}});
  const Rejected cases[] = {
      {"tel.x := 1;", "Assign: @(1,5): Undeclared identifier"},
      {"a := 1;", "Assign: @(1,1): Undeclared identifier"},
      {"TEL.a := 1;", "Assign: @(1,1): Undeclared identifier"},
      {"tel.e0x := 1;", "Assign: @(1,5): Undeclared identifier"},
      {"tel.a.b := 1;", "Assign: @(1,7): Undeclared identifier"},
      {"abcdefghijklmnop := 1;", "Assign: @(1,1): Undeclared identifier"},
      // Longer than any stored name, though their first characters spell one.
      {"tel.bcdefghij := 1;", "Assign: @(1,5): Undeclared identifier"},
      {"tel.e0abcdefgh := 1;", "Assign: @(1,5): Undeclared identifier"},
      {"telabcdefgh.a := 1;", "Assign: @(1,1): Undeclared identifier"},
      {"tel.abcdefghijklmnop := 1;", "Assign: @(1,5): Undeclared identifier"},
      {"tel.a[0] := 1;", "Assign: @(1,6): Not an array"},
      {"tel[0] := 1;", "Assign: @(1,4): Not an array"},
      {"bla[x] := 1;", "Assign: @(1,5): Number expected"},
      {"bla[2] := 1;", "Assign: @(1,5): Index out of range"},
      {"bla[4294967295] := 1;", "Assign: @(1,5): Index out of range"},
      {"tel.e[12].f := 1;", "Assign: @(1,7): Index out of range"},
      {"bla[1 := 1;", "Assign: @(1,7): Expected \"]\""},
      {"bla[1][0] := 1;", "Assign: @(1,7): Expected \":=\""},
      {"tel.a = 1;", "Assign: @(1,7): Expected \":=\""},
      {"tel. := 1;", "Assign: @(1,6): Identifier expected"},
      {"tel.a := x;", "Assign: @(1,10): Number or literal expected"},
      {"tel.a := -1;", "Assign: @(1,10): Number or literal expected"},
      {"tel.a := 'ab';", "Assign: @(1,10): String assignment not yet implemented"},
      {"tel.a := 256;", "Assign: @(1,10): Number too large"},
      {"tel.b.c := 65536;", "Assign: @(1,12): Number too large"},
      {"tel.e[11].f := 65536;", "Assign: @(1,16): Number too large"},
      {"tel.a := 4294967296;", "Scnr:  @(1,19): Number too large"},
      {"tel.a := 1$;", "Scnr:  @(1,12): Invalid digit", one},
      // A number followed straight by a letter is a number with a wrong digit.
      {"tel.a := 1a;", "Scnr:  @(1,11): Invalid digit"},
      {"tel.a := 1; tel.d := 7z; tel.a := 2;", "Scnr:  @(1,23): Invalid digit", one},
      {"tel.a := %1a;", "Scnr:  @(1,12): Invalid digit"},
      {"tel.e[1a].f := 1;", "Scnr:  @(1,8): Invalid digit"},
      {"tel.a :=", "Assign: @(1,7): Number or literal expected"},
      {"tel.a := 1", "Assign: @(1,10): Semicolon expected", one},
      {"tel.a := 1 (* end *)", "Assign: @(1,12): Semicolon expected", one},
      {"tel.a := 1\ntel.d := 2;", "Assign: @(2,1): Semicolon expected", one},
      {"5;", "Assign: @(1,1): Identifier or EOF expected"},
      {"tel.a := 1; ;", "Assign: @(1,13): Identifier or EOF expected", one},
      {"tel.a := 1;\n\n   tel.q := 2;", "Assign: @(3,8): Undeclared identifier", one},
      {"tel.a := 1; tel.d := ?", "Scnr:  @(1,22): Invalid character", one},
      // The bound is the whole array, but no byte goes past the image end:
      // nothing of such a statement is stored.
      {"bla[1] := 65536;", "Assign: @(1,11): Number too large"},
      {"bla[1] := 258; bla[1] := 16777215;", "Assign: @(1,26): Number too large",
       Image({{34, {0x02, 0x01}}})},
      {"bla[1] := 4294967295;", "Assign: @(1,11): Number too large"},
  };
  for (const Rejected& k : cases) {
    SCOPED_TRACE(k.in);
    const Assigned a = AssignInput(k.in);
    EXPECT_EQ(a.o, TestKit::Ended("", k.err));
    EXPECT_EQ(a.image, k.image);
  }
}

}  // namespace
