// The token scanner over small inputs: the tokens it delivers, with kind,
// position and value, or the one error line that ends the run. Every case is
// read from the file, from memory a byte at a time, and from memory in blocks
// of changing sizes, which move the block ends into every token.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Expect.h"
#include "FixedTokens.h"
#include "Harness.h"
#include "Scnr.h"
#include "Support.h"

namespace {

using namespace Scnr;

struct Tok {
  TSymbol sym;
  std::uint32_t l, c;
  std::string text;       // identifiers and literals
  std::uint32_t num = 0;  // numbers
};

Tok S(TSymbol s, std::uint32_t l, std::uint32_t c) { return {s, l, c, ""}; }
Tok Id(std::string t, std::uint32_t l, std::uint32_t c) { return {symId, l, c, std::move(t)}; }
Tok Lit(std::string t, std::uint32_t l, std::uint32_t c) { return {symLit, l, c, std::move(t)}; }
Tok Num(std::uint32_t n, std::uint32_t l, std::uint32_t c) { return {symNum, l, c, "", n}; }
Tok Eos(std::uint32_t l, std::uint32_t c) { return S(symEOS, l, c); }

// One token a line: its kind, its number or text, and its position.
std::string Describe(const Tok& t) {
  std::string s = TestKit::SymName(t.sym);
  if (t.sym == symNum) s.append(" ").append(std::to_string(t.num));
  if (t.sym == symId || t.sym == symLit) s.append(" '").append(t.text).append("'");
  s.append(" @(").append(std::to_string(t.l)).append(",").append(std::to_string(t.c)).append(")\n");
  return s;
}

std::string Describe(const std::vector<Tok>& ts) {
  std::string s;
  for (const Tok& t : ts) s += Describe(t);
  return s;
}

// The current token; a text shorter than lit must be closed by a NUL.
std::string CurrentToken() {
  std::string s = Describe(Tok{sym, pos.l, pos.c, std::string(lit, len), num});
  if (len < litLen && lit[len] != '\0') s += "  (lit not closed by NUL)\n";
  return s;
}

// Every token up to the end of input; once there, the end stays put. The
// tokens are kept here, so that those before an error are known too.
void ScanAll(std::string& s) {
  for (int n = 0; n < 100000; ++n) {
    Read();
    s += CurrentToken();
    if (sym == symEOS) break;
  }
  const std::string eos = CurrentToken();
  Read();
  if (CurrentToken() != eos) s += "after the end: " + CurrentToken();
}

struct Case {
  std::string name;
  std::string in;
  std::vector<Tok> toks;  // delivered before the end, or before the error
  std::string err;        // the error line without its line end; empty for none
};

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// "(*" n times, then "*)" n times: nesting far deeper than any call stack.
std::string NestedComments(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "(*";
  for (std::size_t i = 0; i < n; ++i) s += "*)";
  return s;
}

const std::string max32Bin = "%" + std::string(32, '1');
const std::string over32Bin = "%1" + std::string(32, '0');
constexpr std::uint32_t deep = 1000000;

const std::vector<Case> cases = {
    // Token kinds and positions.
    {"KindsAndPositions",
     "a[2].b := $1F;",
     {Id("a", 1, 1), S(symLBrk, 1, 2), Num(2, 1, 3), S(symRBrk, 1, 4), S(symDot, 1, 5), Id("b", 1, 6),
      S(symBec, 1, 8), Num(31, 1, 11), S(symSemi, 1, 14), Eos(1, 14)},
     ""},
    {"BinaryNumberAndBecomes",
     "x:=%1010 ;",
     {Id("x", 1, 1), S(symBec, 1, 2), Num(10, 1, 4), S(symSemi, 1, 10), Eos(1, 10)},
     ""},
    {"EverySingleCharacterToken",
     "~*/&+-=#()[]{}|;,.",
     {S(symNot, 1, 1), S(symMul, 1, 2), S(symDiv, 1, 3), S(symAnd, 1, 4), S(symPlus, 1, 5), S(symMinus, 1, 6),
      S(symEql, 1, 7), S(symNeq, 1, 8), S(symLPar, 1, 9), S(symRPar, 1, 10), S(symLBrk, 1, 11),
      S(symRBrk, 1, 12), S(symLBrc, 1, 13), S(symRBrc, 1, 14), S(symBar, 1, 15), S(symSemi, 1, 16),
      S(symComma, 1, 17), S(symDot, 1, 18), Eos(1, 18)},
     ""},
    {"PairsAndTheirFirstCharacters",
     "<> < > <= >= <>= :=: = ( *",
     {S(symNeq, 1, 1), S(symLss, 1, 4), S(symGtr, 1, 6), S(symLeq, 1, 8), S(symGeq, 1, 11), S(symNeq, 1, 14),
      S(symEql, 1, 16), S(symBec, 1, 18), S(symCol, 1, 20), S(symEql, 1, 22), S(symLPar, 1, 24),
      S(symMul, 1, 26), Eos(1, 26)},
     ""},
    {"IdentifiersKeepTheirCase",
     "Abc abc e0 x9Y",
     {Id("Abc", 1, 1), Id("abc", 1, 5), Id("e0", 1, 9), Id("x9Y", 1, 12), Eos(1, 12)},
     ""},
    {"IdentifierOf16Letters",
     "abcdefghijklmnop;",
     {Id("abcdefghijklmnop", 1, 1), S(symSemi, 1, 17), Eos(1, 17)},
     ""},
    {"LiteralsBetweenEitherQuote",
     "'' \"\" 'say \"hi\"' \"it's\" '!~ '",
     {Lit("", 1, 1), Lit("", 1, 4), Lit("say \"hi\"", 1, 7), Lit("it's", 1, 18), Lit("!~ ", 1, 25),
      Eos(1, 25)},
     ""},
    {"LiteralOf16Characters",
     "'abcdefghijklmnop'x",
     {Lit("abcdefghijklmnop", 1, 1), Id("x", 1, 19), Eos(1, 19)},
     ""},
    // The bounds of a literal's characters: 32 and 126 are in it.
    {"LiteralCharacterBounds", "' ~' '~ '", {Lit(" ~", 1, 1), Lit("~ ", 1, 6), Eos(1, 6)}, ""},
    // Names of 16 letters that the reader must finish after its block: at the
    // end of the input, and across the block end.
    {"IdentifierOf16LettersAtTheEnd",
     "x abcdefghijklmnop",
     {Id("x", 1, 1), Id("abcdefghijklmnop", 1, 3), Eos(1, 3)},
     ""},
    {"IdentifierOf16LettersAcrossTheBlockEnd",
     Blanks(4090) + "abcdefghijklmnop;",
     {Id("abcdefghijklmnop", 1, 4091), S(symSemi, 1, 4107), Eos(1, 4107)},
     ""},
    // Numbers in three bases, up to the largest.
    {"NumbersInThreeBases",
     "$ff $FF %0 0 12;",
     {Num(255, 1, 1), Num(255, 1, 5), Num(0, 1, 9), Num(0, 1, 12), Num(12, 1, 14), S(symSemi, 1, 16),
      Eos(1, 16)},
     ""},
    {"LargestNumbers",
     "4294967295 $FFFFFFFF $000000000001 " + max32Bin,
     {Num(4294967295U, 1, 1), Num(4294967295U, 1, 12), Num(1, 1, 22), Num(4294967295U, 1, 36), Eos(1, 36)},
     ""},
    // Long numbers, leading zeros, and numbers that run up to the block end or
    // over it.
    {"LongNumbersAndLeadingZeros",
     "1234567 12345678 123456789 0000000004294967295;",
     {Num(1234567, 1, 1), Num(12345678, 1, 9), Num(123456789, 1, 18), Num(4294967295U, 1, 28),
      S(symSemi, 1, 47), Eos(1, 47)},
     ""},
    {"HexNumbersAndLeadingZeros",
     "$89abcdef $0089ABCDEF $7 $0000000000000000ff",
     {Num(0x89ABCDEF, 1, 1), Num(0x89ABCDEF, 1, 11), Num(7, 1, 23), Num(255, 1, 26), Eos(1, 26)},
     ""},
    {"BinaryNumbersAndLeadingZeros",
     "%10000000 %1" + std::string(31, '0') + " %" + std::string(40, '0') + "101",
     {Num(128, 1, 1), Num(0x80000000U, 1, 11), Num(5, 1, 45), Eos(1, 45)},
     ""},
    {"NumberAcrossTheBlockEnd",
     Blanks(4090) + "123456;",
     {Num(123456, 1, 4091), S(symSemi, 1, 4097), Eos(1, 4097)},
     ""},
    {"HexNumberAcrossTheBlockEnd",
     Blanks(4093) + "$12345678;",
     {Num(0x12345678, 1, 4094), S(symSemi, 1, 4103), Eos(1, 4103)},
     ""},
    {"BinaryNumberAcrossTheBlockEnd",
     Blanks(4080) + "%" + std::string(20, '1'),
     {Num(0xFFFFF, 1, 4081), Eos(1, 4081)},
     ""},
    // Blank space: controls, NUL, DEL and bytes 128 to 255 separate tokens.
    {"ControlsNulDelAndHighBytesSeparate",
     std::string("\t\r\v\f\x01\x1f \x7f\x80\xff", 10) + std::string(1, '\0') + "x\xc3\xa9y",
     {Id("x", 1, 12), Id("y", 1, 15), Eos(1, 15)},
     ""},
    {"Empty", "", {Eos(0, 0)}, ""},
    {"BlankSpaceOnly", "  \n\t\r\n ", {Eos(0, 0)}, ""},
    // Comments: nested, empty, at the end; pos stays at the last "(".
    {"NestedComment", "(* p (* q *) r *) x", {Id("x", 1, 19), Eos(1, 19)}, ""},
    {"EmptyComment", "(**)", {Eos(1, 1)}, ""},
    {"CommentsAtTheEnd", "x; (* a\n**) (*(**)*)\n", {Id("x", 1, 1), S(symSemi, 1, 2), Eos(2, 5)}, ""},
    {"ParenthesesAndAsterisksInAComment", "(* ((* *) ** *) y", {Id("y", 1, 17), Eos(1, 17)}, ""},
    {"CommentsNestedBackToBack", "(*(*)*)*) x", {Id("x", 1, 11), Eos(1, 11)}, ""},
    {"CommentsNestedAMillionDeep",
     NestedComments(deep) + "x",
     {Id("x", 1, 4 * deep + 1), Eos(1, 4 * deep + 1)},
     ""},
    // Lines: LF ends a line; CR takes a column.
    {"CrLfLines",
     "tel.a := 1;\r\n\r\n\tb\r\n",
     {Id("tel", 1, 1), S(symDot, 1, 4), Id("a", 1, 5), S(symBec, 1, 7), Num(1, 1, 10), S(symSemi, 1, 11),
      Id("b", 3, 2), Eos(3, 2)},
     ""},
    // Block boundary: 4096 bytes come in one block, the 4097th in the next.
    {"LastByteOfTheBlock", Blanks(4095) + "z", {Id("z", 1, 4096), Eos(1, 4096)}, ""},
    {"FirstByteOfTheSecondBlock", Blanks(4096) + "z", {Id("z", 1, 4097), Eos(1, 4097)}, ""},
    {"LinesAcrossTheBlockEnd",
     std::string(4090, '\n') + "abcdefghij",
     {Id("abcdefghij", 4091, 1), Eos(4091, 1)},
     ""},
    {"ErrorInTheSecondBlock", Blanks(4095) + "y?", {Id("y", 1, 4096)}, "Scnr:  @(1,4097): Invalid character"},
    {"LiteralErrorAfterManyLines",
     std::string(4094, '\n') + "'ab\n",
     {},
     "Scnr:  @(4095,4): Invalid character in literal"},

    // Errors, at the character at fault.
    {"NumberTooLarge", "4294967296", {}, "Scnr:  @(1,10): Number too large"},
    {"HexNumberTooLarge", "$100000000", {}, "Scnr:  @(1,10): Number too large"},
    {"BinaryNumberTooLarge", "x " + over32Bin, {Id("x", 1, 1)}, "Scnr:  @(1,36): Number too large"},
    {"ElevenDigits", "99999999999", {}, "Scnr:  @(1,10): Number too large"},
    // The same with something after the number, so that it ends inside the
    // block: Read's quick path takes it, and must hand the error on.
    {"NumberTooLargeInsideTheBlock", "42949672950 ", {}, "Scnr:  @(1,11): Number too large"},
    {"HexNumberTooLargeInsideTheBlock", "$FFFFFFFF0 ", {}, "Scnr:  @(1,10): Number too large"},
    {"NumberTooLargeAfterLeadingZeros",
     "00000000000000004294967296;",
     {},
     "Scnr:  @(1,26): Number too large"},
    // A letter or digit outside the base.
    {"LetterAfterDigits", "12ab", {}, "Scnr:  @(1,3): Invalid digit"},
    {"CPrefix", "0x1F", {}, "Scnr:  @(1,2): Invalid digit"},
    {"InvalidDigitInTheSecondBlock", Blanks(4094) + "123x", {}, "Scnr:  @(1,4098): Invalid digit"},
    // A short number mid-block, where Read takes its quick path.
    {"LetterAfterAShortNumber",
     "tel.a := 1a;",
     {Id("tel", 1, 1), S(symDot, 1, 4), Id("a", 1, 5), S(symBec, 1, 7)},
     "Scnr:  @(1,11): Invalid digit"},
    {"LetterAfterADigitMidBlock", Blanks(2000) + "7z; x := 2;", {}, "Scnr:  @(1,2002): Invalid digit"},
    {"LetterAfterANumberOnLine2", "x\n 42G;\n", {Id("x", 1, 1)}, "Scnr:  @(2,4): Invalid digit"},
    {"DigitTwoInBinary", "%102", {}, "Scnr:  @(1,4): Invalid digit"},
    {"LetterGInHex", "$FG", {}, "Scnr:  @(1,3): Invalid digit"},
    {"BlankAfterDollar", "$ 1", {}, "Scnr:  @(1,2): Invalid digit"},
    {"DollarAtTheEnd", "a := $", {Id("a", 1, 1), S(symBec, 1, 3)}, "Scnr:  @(1,7): Invalid digit"},
    {"SemicolonAfterPercent", "%;", {}, "Scnr:  @(1,2): Invalid digit"},
    {"TwoAfterPercent", "%2", {}, "Scnr:  @(1,2): Invalid digit"},
    // A base mark right after a number starts a number of its own, which needs
    // a digit: inside the block, and with the mark or its follower in the next.
    {"DollarRightAfterANumber", "1$;", {Num(1, 1, 1)}, "Scnr:  @(1,3): Invalid digit"},
    {"PercentRightAfterANumber", "1%;", {Num(1, 1, 1)}, "Scnr:  @(1,3): Invalid digit"},
    {"DollarRightAfterANumberAtTheBlockEnd",
     Blanks(4094) + "1$;",
     {Num(1, 1, 4095)},
     "Scnr:  @(1,4097): Invalid digit"},
    {"PercentRightAfterANumberAtTheBlockEnd",
     Blanks(4094) + "1%",
     {Num(1, 1, 4095)},
     "Scnr:  @(1,4097): Invalid digit"},
    {"DollarInTheSecondBlock", Blanks(4095) + "1$;", {Num(1, 1, 4096)}, "Scnr:  @(1,4098): Invalid digit"},
    {"IdentifierOf17Letters", "abcdefghijklmnopq", {}, "Scnr:  @(1,17): Identifier or literal too long"},
    {"LiteralOf17Characters", "'abcdefghijklmnopq'", {}, "Scnr:  @(1,18): Identifier or literal too long"},
    {"LiteralOpenAtACarriageReturn", "'abc\r\n'", {}, "Scnr:  @(1,5): Invalid character in literal"},
    {"LiteralOpenAtALineFeed", "x\n'abc\n'", {Id("x", 1, 1)}, "Scnr:  @(2,5): Invalid character in literal"},
    {"TabInALiteral", "'a\tb'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"Byte31InALiteral", "'a\x1f'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"Byte127InALiteral", "'a\x7f'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"Byte128InALiteral", "'\x80'", {}, "Scnr:  @(1,2): Invalid character in literal"},
    {"Byte233InALiteral", "'\xe9'", {}, "Scnr:  @(1,2): Invalid character in literal"},
    {"LiteralUnterminated", "x  \"abc", {Id("x", 1, 1)}, "Scnr:  @(1,4): Unterminated literal (start pos)"},
    {"CommentUnterminated", "x (*)", {Id("x", 1, 1)}, "Scnr:  @(1,3): Unterminated comment (start pos)"},
    // The asterisk that opens a comment never also closes one, at any depth.
    {"OpeningAsteriskNeverCloses", "(* (*) *) x", {}, "Scnr:  @(1,1): Unterminated comment (start pos)"},
    {"OpeningAsteriskNeverClosesDeeper",
     "(* (* (*) *) *) x",
     {},
     "Scnr:  @(1,1): Unterminated comment (start pos)"},
    {"CommentUnterminatedOnLine2",
     "x\n  (* a (* b *)\n",
     {Id("x", 1, 1)},
     "Scnr:  @(2,3): Unterminated comment (start pos)"},
    {"Underscore", "a_", {Id("a", 1, 1)}, "Scnr:  @(1,2): Invalid character"},
    {"ExclamationMark", "a;\r\n  !", {Id("a", 1, 1), S(symSemi, 1, 2)}, "Scnr:  @(2,3): Invalid character"},
    {"QuestionMark", "?", {}, "Scnr:  @(1,1): Invalid character"},
    {"AtSign", "@", {}, "Scnr:  @(1,1): Invalid character"},
    {"Backslash", "\\", {}, "Scnr:  @(1,1): Invalid character"},
    {"Circumflex", "^", {}, "Scnr:  @(1,1): Invalid character"},
    {"GraveAccent", "`", {}, "Scnr:  @(1,1): Invalid character"},

};

// Each token twice inside the block, and at the end of the input ending just
// after the block end (a pair split by it).
std::vector<Case> FixedCases() {
  std::vector<Case> v;
  for (const TestKit::FixedToken& f : TestKit::fixedTokens) {
    const std::string t = f.text;
    const auto n = static_cast<std::uint32_t>(t.size());
    v.push_back({f.name + std::string("Twice"),
                 t + " " + t,
                 {S(f.sym, 1, 1), S(f.sym, 1, n + 2), Eos(1, n + 2)},
                 ""});
    v.push_back({f.name + std::string("EndingAfterTheBlockEnd"),
                 Blanks(4096 - n + 1) + t,
                 {S(f.sym, 1, 4096 - n + 2), Eos(1, 4096 - n + 2)},
                 ""});
  }
  return v;
}

// The edges of the byte classes: 0, 31, 32, 127, 128 and 255 separate tokens
// and end a name or a number; 126 is a token. Each between two tokens, right
// after a name and right after a number, inside the block and as the first
// byte of the next block.
std::vector<Case> EdgeByteCases() {
  std::vector<Case> v;
  for (const std::uint32_t b : {0U, 31U, 32U, 126U, 127U, 128U, 255U}) {
    const std::string c(1, static_cast<char>(b));
    for (const std::uint32_t at : {0U, 4094U}) {
      const std::uint32_t col = at + 1;
      const auto after = [&](Tok first) {
        std::vector<Tok> t{std::move(first)};
        if (b == '~') t.push_back(S(symNot, 1, col + 2));
        t.push_back(S(symSemi, 1, col + 3));
        t.push_back(Eos(1, col + 3));
        return t;
      };
      const std::string name = "Byte" + std::to_string(b) + (at == 0 ? "" : "InTheNextBlock");
      v.push_back({name + "AfterAName", Blanks(at) + "ab" + c + ";", after(Id("ab", 1, col)), ""});
      v.push_back({name + "AfterANumber", Blanks(at) + "26" + c + ";", after(Num(26, 1, col)), ""});
      v.push_back(
          {name + "AfterASemicolon", Blanks(at + 1) + ";" + c + ";", after(S(symSemi, 1, col + 1)), ""});
    }
  }
  return v;
}

std::vector<Case> AllCases() {
  std::vector<Case> v = cases;
  for (const std::vector<Case>& more : {FixedCases(), EdgeByteCases()})
    v.insert(v.end(), more.begin(), more.end());
  return v;
}

// What scanning the case's input left: the tokens, and how the run ended.
struct Scanned {
  std::string tokens;
  TestKit::Run run;
};

// Reads the tokens from the blocks that ScnrInput opens.
template <class Open>
Scanned Scan(Open open) {
  Scanned s;
  s.run = TestKit::InProcess([&] {
    const TestKit::ScnrInput in = open();
    ScanAll(s.tokens);
  });
  return s;
}

class Scans : public testing::TestWithParam<Case> {
 protected:
  void Expect(const Scanned& s) const {
    const Case& k = GetParam();
    const std::string& tokens = s.tokens;
    EXPECT_TEXT(tokens, Describe(k.toks));
    EXPECT_RUN(s.run, k.err.empty() ? TestKit::Returned("") : TestKit::Ended("", k.err));
  }
};

TEST_P(Scans, FromTheFile) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", GetParam().in);
  Expect(Scan([&] { return TestKit::ScnrInput::File(dir / "input.txt"); }));
}

TEST_P(Scans, InBlocksOfOneByte) {
  Expect(Scan([&] { return TestKit::ScnrInput::Bytes(GetParam().in, {1}); }));
}

TEST_P(Scans, InBlocksOfChangingSizes) {
  Expect(Scan([&] { return TestKit::ScnrInput::Bytes(GetParam().in, {3, 1, 4095, 2, 4096, 17}); }));
}

// The line and column of the byte at offset at of in, as the scanner counts
// them; the offset just past the end has a place too.
TPosDesc PlaceOf(const std::string& in, std::size_t at) {
  const std::string before = in.substr(0, at);
  const std::size_t lf = before.rfind('\n');
  const auto l = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t c = lf == std::string::npos ? at + 1 : at - lf;
  return {static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(c)};
}

// What a listener was told, checked against the input: each token as Describe
// gives its kind and place, and a line for every report whose offsets do not
// point where its place does, run backwards or overlap, or do not cover a
// whole literal or comment.
std::string Heard(const std::string& in) {
  std::string s;
  std::uint64_t last = 0;
  for (const TestKit::Report& r : TestKit::Told::Reports()) {
    if (r.what == TestKit::Report::error) continue;
    const Types::TToken& t = r.t;
    if (r.what == TestKit::Report::token) s += Describe(S(static_cast<TSymbol>(t.sym), t.from.l, t.from.c));
    if (t.from.at < last || t.to <= t.from.at || t.to > in.size()) {
      s += "  bytes out of order\n";
      continue;
    }
    last = t.to;
    // Inside the input, so they fit its sizes.
    const auto from = static_cast<std::size_t>(t.from.at);
    const auto to = static_cast<std::size_t>(t.to);
    const TPosDesc p = PlaceOf(in, from);
    if (p.l != t.from.l || p.c != t.from.c)
      s.append("  offset ").append(std::to_string(from)).append(" is elsewhere\n");
    const std::string text = in.substr(from, to - from);
    const bool quoted =
        text.size() >= 2 && text.front() == text.back() && (text[0] == '\'' || text[0] == '"');
    if (t.sym == symLit && !quoted) s += "  not a whole literal\n";
    const bool comment =
        text.size() >= 4 && text.substr(0, 2) == "(*" && text.substr(text.size() - 2) == "*)";
    if (r.what == TestKit::Report::comment && !comment) s += "  not a whole comment\n";
  }
  return s;
}

// While someone listens every token takes the scanner's other path: the
// tokens are the same, and each is told as it is read.
TEST_P(Scans, ToAListener) {
  const Case& k = GetParam();
  const TestKit::Told told;
  Expect(Scan([&] { return TestKit::ScnrInput::Bytes(k.in, {5, 4096, 1, 4093}); }));
  std::vector<Tok> toks;
  for (const Tok& t : k.toks) {
    if (t.sym != symEOS) toks.push_back(S(t.sym, t.l, t.c));
  }
  EXPECT_TEXT(Heard(k.in), Describe(toks));
}

INSTANTIATE_TEST_SUITE_P(Tokens, Scans, testing::ValuesIn(AllCases()), TestKit::RowName());

// A second Open starts afresh: no token yet, positions counted from the new
// file's first byte however much of the old block was left, and while the new
// file is not open its errors carry no position.
TEST(Tokens, OpenAgainForgetsTheOldFile) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", "x\n  y z");
  const std::string file = dir / "input.txt";
  std::string seen;
  const TestKit::Run r = TestKit::InProcess([&] {
    const auto first = TestKit::ScnrInput::File(file);
    Read();
    Read();
    seen += CurrentToken();
    const auto again = TestKit::ScnrInput::File(file);
    seen += CurrentToken();
    Read();
    seen += CurrentToken();
    const auto missing = TestKit::ScnrInput::File(dir / "missing.txt");
  });
  EXPECT_TEXT(seen, Describe(std::vector<Tok>{Id("y", 2, 3), S(symNull, 0, 0), Id("x", 1, 1)}));
  EXPECT_RUN(r, TestKit::Ended("", "Scnr: Open: Input file does not exist"));
}

// The reader is asked for blocks of 4096 bytes, the scanner's unit of reading.
std::uint32_t asked = 0;

std::uint32_t Asked(unsigned char*, std::uint32_t n) {
  asked = n;
  return 0;
}

TEST(Tokens, BlocksOf4096BytesAreAskedFor) {
  asked = 0;
  EXPECT_RUN(TestKit::InProcess([] {
               Open(Asked);
               Read();
             }),
             TestKit::Returned(""));
  EXPECT_EQ(asked, 4096U);
}

// A name is missing when its folder is, and when what should be its folder is
// a file.
struct Missing {
  const char* name;
  const char* path;
};

void PrintTo(const Missing& k, std::ostream* os) { *os << k.name; }

const Missing missings[] = {
    {"InAMissingFolder", "nowhere/input.txt"},
    {"UnderAFile", "input.txt/input.txt"},
};

class MissingNames : public testing::TestWithParam<Missing> {};

TEST_P(MissingNames, AreMissingInputFiles) {
  const TestKit::TempDir dir;
  dir.Write("input.txt", "x");
  EXPECT_RUN(TestKit::InProcess([&] { const auto in = TestKit::ScnrInput::File(dir / GetParam().path); }),
             TestKit::Ended("", "Scnr: Open: Input file does not exist"));
}

INSTANTIATE_TEST_SUITE_P(Tokens, MissingNames, testing::ValuesIn(missings), TestKit::RowName());

}  // namespace
