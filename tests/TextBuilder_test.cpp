// The bounded text builder: what ends up in the bound array, and nothing
// outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "Expect.h"
#include "SO.h"

namespace {

using namespace std::string_literals;

// One row: the array size, the appends, and what the array and the length must be afterwards.
struct Case {
  const char* name;
  std::uint32_t m;                          // size of the bound array
  std::function<void(SO::TBuffer&)> write;  // the appends after Init
  std::string bytes;                        // all m bytes of the array afterwards
  // The builder's length b.l after the appends; it counts written characters, not the terminator.
  std::uint32_t l;
};

// Bytes the builder never wrote keep this value.
constexpr char untouched = '#';

// A terminator follows the text only while there is room for it. An array filled exactly, as in
// CutAtEndWithoutTerminator (m 5, "ABCDEFG" cut to "ABCDE"), has none, and later appends are
// dropped.
const Case cases[] = {
    {"EmptyAfterInit", 4, [](SO::TBuffer&) {}, "\0###"s, 0},
    {"CutAtEndWithoutTerminator", 5,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "ABCDEFG");
       SO::WrChar(b, 'X');
       SO::WrCharRep(b, 'Y', 3);
     },
     "ABCDE"s, 5},
    {"FitsWithTerminator", 6, [](SO::TBuffer& b) { SO::WrStr(b, "ABCDE"); }, "ABCDE\0"s, 5},
    {"RightAligned", 8,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "AB");
       // A width of 5 right-aligns 42 as "   42", which with "AB" makes 7 characters and leaves
       // room for the terminator at index 7.
       SO::WrLngCard(b, 42, 5);
     },
     "AB   42\0"s, 7},
    {"LeftAligned", 8,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "AB");
       SO::WrLngCard(b, 42, -5);
     },
     "AB42   \0"s, 7},
    {"FillTakesTheLastRoom", 4,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "AB");
       // With m 4 the padding takes the last two places, so none of the digits fit.
       SO::WrLngCard(b, 42, 5);
     },
     "AB  "s, 4},
    {"LeftFillCutAtEnd", 5,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "AB");
       SO::WrLngCard(b, 42, -5);
     },
     "AB42 "s, 5},
    {"WidthOneIsThePlainNumber", 8,
     [](SO::TBuffer& b) {
       SO::WrLngCard(b, 123, 1);
       SO::WrLngCard(b, 0, 1);
     },
     "1230\0###"s, 4},
    {"LargestNumber", 12, [](SO::TBuffer& b) { SO::WrLngCard(b, 4294967295U, 1); }, "4294967295\0#"s, 10},
    {"TooWideWrittenWhole", 12,
     [](SO::TBuffer& b) {
       // A width smaller than the number, 3 or 0 here, still writes all five digits.
       SO::WrLngCard(b, 12345, 3);
       SO::WrLngCard(b, 12345, 0);
     },
     "1234512345\0#"s, 10},
    {"ChopReplacesTooWide", 8,
     [](SO::TBuffer& b) {
       // With chop set, the expected bytes show each too-wide number written as '?' once per place
       // of its width: 3, 0 and 2 make five. Then " 42" fills the last three.
       b.c.c = true;
       SO::WrLngCard(b, 12345, 3);
       SO::WrLngCard(b, 12345, 0);
       SO::WrLngCard(b, 12345, -2);
       SO::WrLngCard(b, 42, 3);
     },
     "????? 42"s, 8},
    {"OneNarrowerThanItsField", 8,
     [](SO::TBuffer& b) {
       SO::WrLngCard(b, 7, 2);
       SO::WrLngCard(b, 7, -2);
     },
     " 77 \0###"s, 4},
    {"ChopKeepsAnExactFit", 8,
     [](SO::TBuffer& b) {
       // Numbers exactly as wide as their fields, 123 in 3 and 42 in 2, are written as they are.
       b.c.c = true;
       SO::WrLngCard(b, 123, 3);
       SO::WrLngCard(b, 42, -2);
     },
     "12342\0##"s, 5},
    {"EmptyTextFillsItsField", 8,
     [](SO::TBuffer& b) {
       // An empty text still pads its field: one space for width 1 and two for width -2.
       SO::WrStrAdj(b, "", 1);
       SO::WrChar(b, '|');
       SO::WrStrAdj(b, "", -2);
       SO::WrChar(b, '|');
     },
     " |  |\0##"s, 5},
    {"FillSettings", 8,
     [](SO::TBuffer& b) {
       // By the expected bytes, c.p fills the padding before a right-aligned number ("007") and
       // c.s the padding after a left-aligned one ("7..").
       b.c.p = '0';
       b.c.s = '.';
       SO::WrLngCard(b, 7, 3);
       SO::WrLngCard(b, 7, -3);
     },
     "0077..\0#"s, 6},
    {"OneCharacterArray", 1,
     [](SO::TBuffer& b) {
       // 'A' takes the only place, so no terminator fits and the other appends write nothing.
       SO::WrChar(b, 'A');
       SO::WrStr(b, "BC");
       SO::WrLngCard(b, 9, 1);
     },
     "A"s, 1},
    {"OneCharacterArrayStaysEmpty", 1, [](SO::TBuffer& b) { SO::WrCharRep(b, 'A', 0); }, "\0"s, 0},
    {"StringEndsAtItsNul", 6,
     [](SO::TBuffer& b) {
       const char s[] = {'A', 'B', '\0', 'C', 'D'};
       SO::WrStr(b, s);
     },
     "AB\0###"s, 2},
    {"StringWithoutNulEndsAtItsEnd", 6,
     [](SO::TBuffer& b) {
       const char s[] = {'A', 'B', 'C'};
       SO::WrStr(b, s);
       SO::WrChar(b, 'D');
     },
     "ABCD\0#"s, 4},
    {"NulCharacterIsStoredAndCounted", 4,
     [](SO::TBuffer& b) {
       // A NUL character is stored and counted like any other, so l is 2 and the terminator lands
       // at index 2.
       SO::WrChar(b, '\0');
       SO::WrChar(b, 'A');
     },
     "\0A\0#"s, 2},
    {"RepeatZeroAndCut", 4,
     [](SO::TBuffer& b) {
       SO::WrCharRep(b, 'x', 0);
       SO::WrStr(b, "AB");
       SO::WrCharRep(b, 'x', 0);
       SO::WrCharRep(b, 'y', 3);
     },
     "AByy"s, 4},
    {"InitStartsAgain", 4,
     [](SO::TBuffer& b) {
       SO::WrStr(b, "ABCD");
       // Init starts over on the same array: 'Z' and its terminator overwrite the first two bytes,
       // and "CD" from before stays.
       SO::Init(b, b.s, b.m);
       SO::WrChar(b, 'Z');
     },
     "Z\0CD"s, 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Appends : public testing::TestWithParam<Case> {};

TEST_P(Appends, ArrayAndLength) {
  const Case& c = GetParam();
  // Guard bytes after the array catch any write past its end.
  char a[40];
  std::memset(a, untouched, sizeof a);
  SO::TBuffer b;
  SO::Init(b, a, c.m);
  c.write(b);
  const std::string array(a, c.m);
  const std::string guard(a + c.m, sizeof a - c.m);
  EXPECT_TEXT(array, c.bytes);
  EXPECT_EQ(b.l, c.l);
  EXPECT_TEXT(guard, std::string(guard.size(), untouched));
}

INSTANTIATE_TEST_SUITE_P(TextBuilder, Appends, testing::ValuesIn(cases), TestKit::RowName());

struct Digit {
  const char* name;
  std::uint32_t d;
  char c;
};

void PrintTo(const Digit& k, std::ostream* os) { *os << k.name; }

// Values from 10 upward are shown as letters, 10 as 'A' up to 35 as 'Z'.
const Digit digits[] = {
    {"Zero", 0, '0'}, {"Nine", 9, '9'}, {"Ten", 10, 'A'}, {"Fifteen", 15, 'F'}, {"ThirtyFive", 35, 'Z'},
};

class Digits : public testing::TestWithParam<Digit> {};

TEST_P(Digits, CharShowsDigitsAndLetters) { EXPECT_EQ(SO::Char(GetParam().d), GetParam().c); }

INSTANTIATE_TEST_SUITE_P(TextBuilder, Digits, testing::ValuesIn(digits), TestKit::RowName());

struct Number {
  const char* name;
  std::uint32_t x, b, m;  // number, base, size of the array
  std::string bytes;      // all m bytes of the array afterwards
};

void PrintTo(const Number& k, std::ostream* os) { *os << k.name; }

// CardToStr into the first m of 40 characters; the rest guard it.
struct Converted {
  std::string array;
  std::string guard;
};

// Fills a 40-character buffer with the untouched mark, converts into its first m characters, and
// splits the buffer into the array and the guard.
Converted CardToStr(const Number& k) {
  char a[40];
  std::memset(a, untouched, sizeof a);
  SO::CardToStr(k.x, a, k.m, k.b);
  return {std::string(a, k.m), std::string(a + k.m, sizeof a - k.m)};
}

// The expected array includes the bytes after the terminator, which stay untouched. Base 2 for
// 4294967295 needs 32 digits plus a terminator, so m is 33.
const Number numbers[] = {
    {"TwoFiveFiveInBase16", 255, 16, 4, "FF\0#"s},
    {"TwoFiveFiveInBase2", 255, 2, 10, "11111111\0#"s},
    {"SixLettersInBase16", 0xABCDEF, 16, 8, "ABCDEF\0#"s},
    {"LastLetterInBase36", 35, 36, 2, "Z\0"s},
    {"Zero", 0, 10, 3, "0\0#"s},
    {"LargestInBase10", 4294967295U, 10, 16, "4294967295\0#####"s},
    {"LargestInBase2", 4294967295U, 2, 33, std::string(32, '1') + "\0"s},
    {"ExactlyFullWithoutTerminator", 12345, 10, 5, "12345"s},
};

class Numbers : public testing::TestWithParam<Number> {};

TEST_P(Numbers, CardToStrInEveryBase) {
  const Converted c = CardToStr(GetParam());
  EXPECT_TEXT(c.array, GetParam().bytes);
  EXPECT_TEXT(c.guard, std::string(c.guard.size(), untouched));
}

INSTANTIATE_TEST_SUITE_P(TextBuilder, Numbers, testing::ValuesIn(numbers), TestKit::RowName());

// An array too short for the digits and a base below 2 are no use that the
// program makes, and what they give is open; but they still end, and write
// nothing outside the m characters they are given.
const Number misuses[] = {
    {"ArrayTooShort", 12345, 10, 3, ""},
    {"OneCharacterForBinary", 4294967295U, 2, 1, ""},
    {"BaseOne", 7, 1, 33, ""},
};

class Misuses : public testing::TestWithParam<Number> {};

// Only the guard is checked, since what these misuses leave inside the array is left open.
TEST_P(Misuses, CardToStrStaysInsideItsArray) {
  const Converted c = CardToStr(GetParam());
  EXPECT_TEXT(c.guard, std::string(c.guard.size(), untouched));
}

INSTANTIATE_TEST_SUITE_P(TextBuilder, Misuses, testing::ValuesIn(misuses), TestKit::RowName());

}  // namespace
