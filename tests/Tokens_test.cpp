// The token scanner over small inputs: the tokens it delivers, with kind,
// position and value, or the one error line that ends the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

const char* const symName[] = {
    "Null", "Num",  "Id",   "Lit", "Not", "Mul", "Div",  "And",   "Plus", "Minus",
    "Or",   "Eql",  "Neq",  "Lss", "Leq", "Gtr", "Geq",  "LPar",  "LBrk", "LBrc",
    "RBrc", "RBrk", "RPar", "Col", "Bec", "Bar", "Semi", "Comma", "Dot",  "EOS",
};

std::string Describe(const Tok& t) {
  std::string s = symName[t.sym];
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
std::string Current() {
  std::string s = Describe(Tok{sym, pos.l, pos.c, std::string(lit, len), num});
  if (len < litLen && lit[len] != '\0') s += "  (lit not closed by NUL)\n";
  return s;
}

// Every token up to the end of input; once there, the end stays put. The
// tokens are kept here, so that those before an error are known too.
void ScanAll(std::string& s) {
  for (int n = 0; n < 100000; ++n) {
    Read();
    s += Current();
    if (sym == symEOS) break;
  }
  const std::string eos = Current();
  Read();
  if (Current() != eos) s += "after the end: " + Current();
}

struct Case {
  std::string in;
  std::vector<Tok> toks;  // delivered before the end, or before the error
  std::string err;        // the error line without its line end; empty for none
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// "(*" n times, then "*)" n times: nesting far deeper than any call stack.
std::string Nested(std::size_t n) {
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
    {"a[2].b := $1F;",
     {Id("a", 1, 1), S(symLBrk, 1, 2), Num(2, 1, 3), S(symRBrk, 1, 4), S(symDot, 1, 5), Id("b", 1, 6),
      S(symBec, 1, 8), Num(31, 1, 11), S(symSemi, 1, 14), Eos(1, 14)},
     ""},
    {"x:=%1010 ;", {Id("x", 1, 1), S(symBec, 1, 2), Num(10, 1, 4), S(symSemi, 1, 10), Eos(1, 10)}, ""},
    {"~*/&+-=#()[]{}|;,.",
     {S(symNot, 1, 1), S(symMul, 1, 2), S(symDiv, 1, 3), S(symAnd, 1, 4), S(symPlus, 1, 5), S(symMinus, 1, 6),
      S(symEql, 1, 7), S(symNeq, 1, 8), S(symLPar, 1, 9), S(symRPar, 1, 10), S(symLBrk, 1, 11),
      S(symRBrk, 1, 12), S(symLBrc, 1, 13), S(symRBrc, 1, 14), S(symBar, 1, 15), S(symSemi, 1, 16),
      S(symComma, 1, 17), S(symDot, 1, 18), Eos(1, 18)},
     ""},
    {"<> < > <= >= <>= :=: = ( *",
     {S(symNeq, 1, 1), S(symLss, 1, 4), S(symGtr, 1, 6), S(symLeq, 1, 8), S(symGeq, 1, 11), S(symNeq, 1, 14),
      S(symEql, 1, 16), S(symBec, 1, 18), S(symCol, 1, 20), S(symEql, 1, 22), S(symLPar, 1, 24),
      S(symMul, 1, 26), Eos(1, 26)},
     ""},
    {"Abc abc e0 x9Y", {Id("Abc", 1, 1), Id("abc", 1, 5), Id("e0", 1, 9), Id("x9Y", 1, 12), Eos(1, 12)}, ""},
    {"abcdefghijklmnop;", {Id("abcdefghijklmnop", 1, 1), S(symSemi, 1, 17), Eos(1, 17)}, ""},
    {"'' \"\" 'say \"hi\"' \"it's\" '!~ '",
     {Lit("", 1, 1), Lit("", 1, 4), Lit("say \"hi\"", 1, 7), Lit("it's", 1, 18), Lit("!~ ", 1, 25),
      Eos(1, 25)},
     ""},
    {"'abcdefghijklmnop'x", {Lit("abcdefghijklmnop", 1, 1), Id("x", 1, 19), Eos(1, 19)}, ""},
    // The bounds of a literal's characters: 32 and 126 are in it.
    {"' ~' '~ '", {Lit(" ~", 1, 1), Lit("~ ", 1, 6), Eos(1, 6)}, ""},
    // Names of 16 letters that the reader must finish after its block: at the
    // end of the input, and across the block end.
    {"x abcdefghijklmnop", {Id("x", 1, 1), Id("abcdefghijklmnop", 1, 3), Eos(1, 3)}, ""},
    {Blanks(4090) + "abcdefghijklmnop;",
     {Id("abcdefghijklmnop", 1, 4091), S(symSemi, 1, 4107), Eos(1, 4107)},
     ""},
    // Numbers in three bases, up to the largest.
    {"$ff $FF %0 0 12;",
     {Num(255, 1, 1), Num(255, 1, 5), Num(0, 1, 9), Num(0, 1, 12), Num(12, 1, 14), S(symSemi, 1, 16),
      Eos(1, 16)},
     ""},
    {"4294967295 $FFFFFFFF $000000000001 " + max32Bin,
     {Num(4294967295U, 1, 1), Num(4294967295U, 1, 12), Num(1, 1, 22), Num(4294967295U, 1, 36), Eos(1, 36)},
     ""},
    // Long numbers, leading zeros, and numbers that run up to the block end or
    // over it.
    {"1234567 12345678 123456789 0000000004294967295;",
     {Num(1234567, 1, 1), Num(12345678, 1, 9), Num(123456789, 1, 18), Num(4294967295U, 1, 28),
      S(symSemi, 1, 47), Eos(1, 47)},
     ""},
    {"$89abcdef $0089ABCDEF $7 $0000000000000000ff",
     {Num(0x89ABCDEF, 1, 1), Num(0x89ABCDEF, 1, 11), Num(7, 1, 23), Num(255, 1, 26), Eos(1, 26)},
     ""},
    {"%10000000 %1" + std::string(31, '0') + " %" + std::string(40, '0') + "101",
     {Num(128, 1, 1), Num(0x80000000U, 1, 11), Num(5, 1, 45), Eos(1, 45)},
     ""},
    {Blanks(4090) + "123456;", {Num(123456, 1, 4091), S(symSemi, 1, 4097), Eos(1, 4097)}, ""},
    {Blanks(4093) + "$12345678;", {Num(0x12345678, 1, 4094), S(symSemi, 1, 4103), Eos(1, 4103)}, ""},
    {Blanks(4080) + "%" + std::string(20, '1'), {Num(0xFFFFF, 1, 4081), Eos(1, 4081)}, ""},
    // Blank space: controls, NUL, DEL and bytes 128 to 255 separate tokens.
    {std::string("\t\r\v\f\x01\x1f \x7f\x80\xff", 10) + std::string(1, '\0') + "x\xc3\xa9y",
     {Id("x", 1, 12), Id("y", 1, 15), Eos(1, 15)},
     ""},
    {"", {Eos(0, 0)}, ""},
    {"  \n\t\r\n ", {Eos(0, 0)}, ""},
    // Comments: nested, empty, at the end; pos stays at the last "(".
    {"(* p (* q *) r *) x", {Id("x", 1, 19), Eos(1, 19)}, ""},
    {"(**)", {Eos(1, 1)}, ""},
    {"x; (* a\n**) (*(**)*)\n", {Id("x", 1, 1), S(symSemi, 1, 2), Eos(2, 5)}, ""},
    {"(* ((* *) ** *) y", {Id("y", 1, 17), Eos(1, 17)}, ""},
    {"(*(*)*)*) x", {Id("x", 1, 11), Eos(1, 11)}, ""},
    {Nested(deep) + "x", {Id("x", 1, 4 * deep + 1), Eos(1, 4 * deep + 1)}, ""},
    // Lines: LF ends a line; CR takes a column.
    {"tel.a := 1;\r\n\r\n\tb\r\n",
     {Id("tel", 1, 1), S(symDot, 1, 4), Id("a", 1, 5), S(symBec, 1, 7), Num(1, 1, 10), S(symSemi, 1, 11),
      Id("b", 3, 2), Eos(3, 2)},
     ""},
    // Block boundary: 4096 bytes come in one block, the 4097th in the next.
    {Blanks(4095) + "z", {Id("z", 1, 4096), Eos(1, 4096)}, ""},
    {Blanks(4096) + "z", {Id("z", 1, 4097), Eos(1, 4097)}, ""},
    {std::string(4090, '\n') + "abcdefghij", {Id("abcdefghij", 4091, 1), Eos(4091, 1)}, ""},
    {Blanks(4095) + "y?", {Id("y", 1, 4096)}, "Scnr:  @(1,4097): Invalid character"},
    {std::string(4094, '\n') + "'ab\n", {}, "Scnr:  @(4095,4): Invalid character in literal"},

    // Errors, at the character at fault.
    {"4294967296", {}, "Scnr:  @(1,10): Number too large"},
    {"$100000000", {}, "Scnr:  @(1,10): Number too large"},
    {"x " + over32Bin, {Id("x", 1, 1)}, "Scnr:  @(1,36): Number too large"},
    {"99999999999", {}, "Scnr:  @(1,10): Number too large"},
    // The same with something after the number, so that it ends inside the
    // block: Read's quick path takes it, and must hand the error on.
    {"42949672950 ", {}, "Scnr:  @(1,11): Number too large"},
    {"$FFFFFFFF0 ", {}, "Scnr:  @(1,10): Number too large"},
    {"00000000000000004294967296;", {}, "Scnr:  @(1,26): Number too large"},
    // A letter or digit outside the base.
    {"12ab", {}, "Scnr:  @(1,3): Invalid digit"},
    {"0x1F", {}, "Scnr:  @(1,2): Invalid digit"},
    {Blanks(4094) + "123x", {}, "Scnr:  @(1,4098): Invalid digit"},
    // A short number mid-block, where Read takes its quick path.
    {"tel.a := 1a;",
     {Id("tel", 1, 1), S(symDot, 1, 4), Id("a", 1, 5), S(symBec, 1, 7)},
     "Scnr:  @(1,11): Invalid digit"},
    {Blanks(2000) + "7z; x := 2;", {}, "Scnr:  @(1,2002): Invalid digit"},
    {"x\n 42G;\n", {Id("x", 1, 1)}, "Scnr:  @(2,4): Invalid digit"},
    {"%102", {}, "Scnr:  @(1,4): Invalid digit"},
    {"$FG", {}, "Scnr:  @(1,3): Invalid digit"},
    {"$ 1", {}, "Scnr:  @(1,2): Invalid digit"},
    {"a := $", {Id("a", 1, 1), S(symBec, 1, 3)}, "Scnr:  @(1,7): Invalid digit"},
    {"%;", {}, "Scnr:  @(1,2): Invalid digit"},
    {"%2", {}, "Scnr:  @(1,2): Invalid digit"},
    // A base mark right after a number starts a number of its own, which needs
    // a digit: inside the block, and with the mark or its follower in the next.
    {"1$;", {Num(1, 1, 1)}, "Scnr:  @(1,3): Invalid digit"},
    {"1%;", {Num(1, 1, 1)}, "Scnr:  @(1,3): Invalid digit"},
    {Blanks(4094) + "1$;", {Num(1, 1, 4095)}, "Scnr:  @(1,4097): Invalid digit"},
    {Blanks(4094) + "1%", {Num(1, 1, 4095)}, "Scnr:  @(1,4097): Invalid digit"},
    {Blanks(4095) + "1$;", {Num(1, 1, 4096)}, "Scnr:  @(1,4098): Invalid digit"},
    {"abcdefghijklmnopq", {}, "Scnr:  @(1,17): Identifier or literal too long"},
    {"'abcdefghijklmnopq'", {}, "Scnr:  @(1,18): Identifier or literal too long"},
    {"'abc\r\n'", {}, "Scnr:  @(1,5): Invalid character in literal"},
    {"x\n'abc\n'", {Id("x", 1, 1)}, "Scnr:  @(2,5): Invalid character in literal"},
    {"'a\tb'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"'a\x1f'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"'a\x7f'", {}, "Scnr:  @(1,3): Invalid character in literal"},
    {"'\x80'", {}, "Scnr:  @(1,2): Invalid character in literal"},
    {"'\xe9'", {}, "Scnr:  @(1,2): Invalid character in literal"},
    {"x  \"abc", {Id("x", 1, 1)}, "Scnr:  @(1,4): Unterminated literal (start pos)"},
    {"x (*)", {Id("x", 1, 1)}, "Scnr:  @(1,3): Unterminated comment (start pos)"},
    // The asterisk that opens a comment never also closes one, at any depth.
    {"(* (*) *) x", {}, "Scnr:  @(1,1): Unterminated comment (start pos)"},
    {"(* (* (*) *) *) x", {}, "Scnr:  @(1,1): Unterminated comment (start pos)"},
    {"x\n  (* a (* b *)\n", {Id("x", 1, 1)}, "Scnr:  @(2,3): Unterminated comment (start pos)"},
    {"a_", {Id("a", 1, 1)}, "Scnr:  @(1,2): Invalid character"},
    {"a;\r\n  !", {Id("a", 1, 1), S(symSemi, 1, 2)}, "Scnr:  @(2,3): Invalid character"},
    {"?", {}, "Scnr:  @(1,1): Invalid character"},
    {"@", {}, "Scnr:  @(1,1): Invalid character"},
    {"\\", {}, "Scnr:  @(1,1): Invalid character"},
    {"^", {}, "Scnr:  @(1,1): Invalid character"},
    {"`", {}, "Scnr:  @(1,1): Invalid character"},
};

// Each token inside the block, at the end of the input, and ending just
// after the block end (a pair split by it).
std::vector<Case> FixedCases() {
  std::vector<Case> v;
  for (const TestKit::FixedToken& f : TestKit::fixedTokens) {
    const std::string t = f.text;
    const auto n = static_cast<std::uint32_t>(t.size());
    v.push_back({t + " " + t, {S(f.sym, 1, 1), S(f.sym, 1, n + 2), Eos(1, n + 2)}, ""});
    v.push_back({Blanks(4096 - n + 1) + t, {S(f.sym, 1, 4096 - n + 2), Eos(1, 4096 - n + 2)}, ""});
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
      v.push_back({Blanks(at) + "ab" + c + ";", after(Id("ab", 1, col)), ""});
      v.push_back({Blanks(at) + "26" + c + ";", after(Num(26, 1, col)), ""});
      v.push_back({Blanks(at + 1) + ";" + c + ";", after(S(symSemi, 1, col + 1)), ""});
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

std::string Printable(const std::string& in) {
  std::string s;
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127) {
      s += ch;
    } else {
      char h[8];
      std::snprintf(h, sizeof h, "\\x%02x", c);
      s += h;
    }
  }
  return s;
}

// Short enough to read in a failure message: the ends of long inputs.
std::string Shown(const std::string& in) {
  if (in.size() <= 60) return Printable(in);
  return Printable(in.substr(0, 20)) + "..." + Printable(in.substr(in.size() - 20)) + " (" +
         std::to_string(in.size()) + " bytes)";
}

// Where the blocks come from: the file, or memory in blocks of these sizes.
struct Source {
  const char* name;
  std::vector<std::uint32_t> sizes;  // empty for the file
};

// Short blocks move the block ends into every token: they must not show.
const Source sources[] = {
    {"file", {}},
    {"blocks of 1 byte", {1}},
    {"blocks of changing sizes", {3, 1, 4095, 2, 4096, 17}},
};

TEST(Scnr, TokensAndErrors) {
  TestKit::TempDir dir;
  const std::string file = dir / "input.txt";
  for (const Case& k : AllCases()) {
    dir.Write("input.txt", k.in);
    for (const Source& from : sources) {
      SCOPED_TRACE(Shown(k.in) + " from " + from.name);
      std::string toks;
      const TestKit::Outcome o = TestKit::InProcess([&] {
        if (from.sizes.empty()) {
          const auto in = TestKit::ScnrInput::File(file);
          ScanAll(toks);
        } else {
          const auto in = TestKit::ScnrInput::Bytes(k.in, from.sizes);
          ScanAll(toks);
        }
      });
      EXPECT_EQ(toks, Describe(k.toks));
      EXPECT_EQ(o, k.err.empty() ? TestKit::Completed("") : TestKit::Ended("", k.err));
    }
  }
}

// A second Open starts afresh: no token yet, and while the new file is not
// open its errors carry no position.
TEST(Scnr, OpenAgainForgetsTheOldFile) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "x\n  y");
  const std::string file = dir / "input.txt";
  std::string seen;
  const TestKit::Outcome o = TestKit::InProcess([&] {
    const auto first = TestKit::ScnrInput::File(file);
    Read();
    Read();
    seen += Current();
    const auto again = TestKit::ScnrInput::File(file);
    seen += Current();
    Read();
    seen += Current();
    const auto missing = TestKit::ScnrInput::File(dir / "missing.txt");
  });
  EXPECT_EQ(seen, Describe(std::vector<Tok>{Id("y", 2, 3), S(symNull, 0, 0), Id("x", 1, 1)}));
  EXPECT_EQ(o, TestKit::Ended("", "Scnr: Open: Input file does not exist"));
}

// A name is missing when its folder is, and when what should be its folder is
// a file.
TEST(Scnr, NameUnderAFileIsMissing) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "x");
  for (const char* name : {"nowhere/input.txt", "input.txt/input.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TestKit::InProcess([&] { const auto in = TestKit::ScnrInput::File(dir / name); }),
              TestKit::Ended("", "Scnr: Open: Input file does not exist"));
  }
}

}  // namespace
