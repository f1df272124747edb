#include "Scnr.h"

#include <algorithm>
#include <cstdio>

#include "FIOStd.h"
#include "Lib2.h"
#include "Lib3.h"
#include "SO.h"

namespace Scnr {

TSymbol sym = symNull;
TPosDesc pos = {0, 0};
std::uint32_t num = 0;
char lit[litLen] = {};
std::uint32_t len = 0;

namespace {

constexpr std::uint32_t blockLen = 4096;

struct TBufDesc {
  std::uint32_t n;                // bytes delivered by the last block read
  unsigned char d[blockLen + 1];  // d[n] is always 0: loops stop there without a bound test
};

using TPtr = const unsigned char*;

// What a byte means where a token may begin.
enum TClass : std::uint8_t {
  clsBlank,  // separates tokens
  clsLf,     // separates tokens and ends a line
  clsZero,   // the byte 0: blank, or the stop mark after the block
  // The kinds from here to clsPercent are the commonest: Read takes them
  // while no one listens.
  clsLetter,
  clsDigit,
  clsSingle,  // a token of one character, kind in TTables::single
  clsColon,
  clsDollar,
  clsPercent,
  clsQuote,
  clsLPar,
  clsLess,
  clsGreater,
  clsInvalid
};

constexpr std::uint8_t noDigit = 255;

struct TTables {
  TClass cls[256];
  TSymbol single[256];
  std::uint8_t dig[256];  // digit value of a letter or digit, noDigit for any other byte
  bool plain[256];        // nothing that a comment looks at: not "(", "*", line feed or 0
};

constexpr TTables MakeTables() {
  TTables t{};
  for (std::uint32_t c = 0; c < 256; ++c) {
    t.cls[c] = c <= ' ' || c >= 127 ? clsBlank : clsInvalid;
    t.single[c] = symNull;
    t.dig[c] = noDigit;
    t.plain[c] = c != '(' && c != '*' && c != '\n' && c != 0;
  }
  const auto cls = [&t](char c) -> TClass& { return t.cls[static_cast<unsigned char>(c)]; };
  cls('\n') = clsLf;
  cls('\0') = clsZero;
  for (std::uint8_t c = 0; c < 10; ++c) {
    t.cls['0' + c] = clsDigit;
    t.dig['0' + c] = c;
  }
  for (std::uint8_t c = 0; c < 26; ++c) {
    t.cls['A' + c] = t.cls['a' + c] = clsLetter;
    t.dig['A' + c] = t.dig['a' + c] = static_cast<std::uint8_t>(10 + c);
  }
  const struct {
    char c;
    TSymbol s;
  } singles[] = {{'#', symNeq},   {'&', symAnd},   {')', symRPar}, {'*', symMul},  {'+', symPlus},
                 {',', symComma}, {'-', symMinus}, {'.', symDot},  {'/', symDiv},  {';', symSemi},
                 {'=', symEql},   {'[', symLBrk},  {']', symRBrk}, {'{', symLBrc}, {'|', symBar},
                 {'}', symRBrc},  {'~', symNot}};
  for (const auto& s : singles) {
    cls(s.c) = clsSingle;
    t.single[static_cast<unsigned char>(s.c)] = s.s;
  }
  cls('"') = cls('\'') = clsQuote;
  cls('$') = clsDollar;
  cls('%') = clsPercent;
  cls('(') = clsLPar;
  cls(':') = clsColon;
  cls('<') = clsLess;
  cls('>') = clsGreater;
  return t;
}

constexpr TTables tab = MakeTables();

bool initialised = false;
FIOStd::TChan src = FIOStd::inv;
TRdBin rd = nullptr;  // where the blocks come from; none while no input is open
TBufDesc buf;
bool eof = false;

// The reader's place. The current character is *cur; Read works on a copy in
// a register, and Get and the token readers take and return it. cur == end
// when the block is used up, and *cur is then 0; the next block is read when
// a character is needed, and at the end of input none comes. Columns and
// offsets are not counted per byte: the byte at p is in column At(p).c, at
// offset Ofs(p).
TPtr cur = buf.d;
TPtr end = buf.d;
std::uint32_t line = 0;
std::uint32_t cb = 0;
std::uint64_t ob = 0;  // the offset of the block's first byte

// Read takes the classes from clsLetter to clsLetter + quick - 1 itself: the
// commonest kinds, or none while someone listens. ReadFrom takes the rest and
// tells each token, so whether anyone listens costs Read no test of its own,
// and the offset of pos, at, which only the reports need, is kept by ReadFrom
// alone.
std::uint8_t quick = 0;
std::uint64_t at = 0;

TPosDesc At(TPtr p) { return {line, cb + static_cast<std::uint32_t>(p - buf.d)}; }
std::uint64_t Ofs(TPtr p) { return ob + static_cast<std::uint64_t>(p - buf.d); }

Types::TPlace PlaceAt(TPtr p) {
  const TPosDesc q = At(p);
  return {q.l, q.c, Ofs(p)};
}

// The place of the current token.
Types::TPlace Here() { return {pos.l, pos.c, at}; }

// An error at the place p; while no input is open there is none, and p is
// none too.
[[noreturn, gnu::cold, gnu::noinline]] void Error(const Types::TPlace& p, Types::TStr t) {
  char s[128];
  SO::TBuffer b;
  SO::Init(b, s);
  SO::WrStr(b, "Scnr: ");
  if (rd != nullptr) {
    SO::WrStr(b, " @(");
    SO::WrLngCard(b, p.l, 1);
    SO::WrChar(b, ',');
    SO::WrLngCard(b, p.c, 1);
    SO::WrStr(b, "): ");
  }
  SO::WrStr(b, t);
  Lib3::FatalError(s, p, t);
}

// Only a missing entry is absent: an entry that cannot be looked at cannot
// be opened either.
bool Exists(const char* n) {
  const FIOStd::TEntry e = FIOStd::Entry(n);
  if (e == FIOStd::TEntry::unknown) Error({}, "Open: Cannot open input file");
  return e == FIOStd::TEntry::some;
}

// The block read of the open file. A failed read is no end of input.
std::uint32_t RdBin(unsigned char* d, std::uint32_t n) {
  const std::size_t got = std::fread(d, 1, n, src);
  if (got == 0 && std::ferror(src) != 0) Error(PlaceAt(buf.d), "Get: Cannot read input file");
  return static_cast<std::uint32_t>(got);
}

// Called when the place has run onto end: reads the next block, or marks the
// end of input. The new block's first byte continues the column where the old
// block ended. Returns the new place. Cold and out of line: it runs once a
// block, and inlined it would cost the token readers registers on every call.
[[gnu::cold, gnu::noinline]] TPtr Refill() {
  cb += buf.n;
  ob += buf.n;
  // A count is believed no further than the block, so the stop mark stays in it.
  buf.n = std::min(rd(buf.d, blockLen), blockLen);
  buf.d[buf.n] = 0;
  end = buf.d + buf.n;
  eof = buf.n == 0;
  return buf.d;
}

// No token yet and no input open. Only a restart, or the start after a file
// that a test opened, has a file open here; the run's own input is never
// closed.
void Forget() {
  sym = symNull;
  pos = {0, 0};
  at = 0;
  if (src != FIOStd::inv) std::fclose(src);
  src = FIOStd::inv;
  rd = nullptr;
  eof = false;
}

// Reads the first block from r. The character before the first is taken to
// be a line end: the first character is at line 1, column 1.
void Start(TRdBin r) {
  rd = r;
  quick = Types::listener == nullptr ? clsPercent - clsLetter + 1 : 0;
  buf.n = 0;
  line = 1;
  cb = 1;
  ob = 0;
  cur = Refill();
}

// Steps past a character that is not a line feed. Never called at the end.
TPtr Get(TPtr p) { return ++p == end ? Refill() : p; }

// Counts the line that the line feed at p ends: the next character is in
// column 1.
void NewLine(TPtr p) {
  ++line;
  cb = 0U - static_cast<std::uint32_t>(p - buf.d);
}

// Steps past the line feed at p.
TPtr GetLine(TPtr p) {
  NewLine(p);
  return Get(p);
}

bool Alpha(unsigned char c) { return tab.dig[c] != noDigit; }

// Reads on into the identifier whose first n characters are in lit. The stop
// mark after the block is no letter, so the loop needs no end test per
// character; a name that runs onto the mark goes on in IdentOn.
[[gnu::always_inline]] inline TPtr Ident(TPtr p, std::uint32_t n) {
  for (; Alpha(*p); ++p) {
    if (n == litLen) Error(PlaceAt(p), "Identifier or literal too long");
    lit[n++] = static_cast<char>(*p);
  }
  if (n < litLen) lit[n] = '\0';
  len = n;
  sym = symId;
  return p;
}

// The identifier that ran onto the block end goes on in the next block.
[[gnu::cold, gnu::noinline]] TPtr IdentOn(TPtr p) {
  while (p == end && !eof) p = Ident(Refill(), len);
  return p;
}

TPtr Literal(TPtr p) {
  const unsigned char q = *p;
  p = Get(p);
  std::uint32_t n = 0;
  for (unsigned char c = *p; c != q; c = *p) {
    if (c < 32 || c > 126) {
      if (eof) Error(Here(), "Unterminated literal (start pos)");
      Error(PlaceAt(p), "Invalid character in literal");
    }
    if (n == litLen) Error(PlaceAt(p), "Identifier or literal too long");
    lit[n++] = static_cast<char>(c);
    p = Get(p);
  }
  if (n < litLen) lit[n] = '\0';
  len = n;
  sym = symLit;
  return Get(p);
}

// Reads on into the number whose value so far is v, at a digit or at the
// block end. num * b + d is tested in 64 bits: exact, and no division per
// digit. As in Ident, the stop mark ends the loop, and NumberOn goes on.
template <std::uint32_t b>
[[gnu::always_inline]] inline TPtr Number(TPtr p, std::uint64_t v) {
  std::uint32_t d;
  for (; (d = tab.dig[*p]) < b; ++p) {
    v = v * b + d;
    if (v > 0xFFFFFFFFU) Error(PlaceAt(p), "Number too large");
  }
  if (d != noDigit) Error(PlaceAt(p), "Invalid digit");
  num = static_cast<std::uint32_t>(v);
  sym = symNum;
  return p;
}

// The number that ran onto the block end goes on in the next block.
template <std::uint32_t b>
[[gnu::cold, gnu::noinline]] TPtr NumberOn(TPtr p) {
  while (p == end && !eof) p = Number<b>(Refill(), num);
  return p;
}

// A whole number from its first digit at p.
template <std::uint32_t b>
[[gnu::always_inline]] inline TPtr Digits(TPtr p) {
  p = Number<b>(p, 0);
  return p == end ? NumberOn<b>(p) : p;
}

// The number after a base mark whose first digit is not in the block: it is
// in the next block, or it is missing.
template <std::uint32_t b>
[[gnu::cold, gnu::noinline]] TPtr BasedOn(TPtr p) {
  if (p == end) p = Refill();
  if (tab.dig[*p] >= b) Error(PlaceAt(p), "Invalid digit");
  return Digits<b>(p);
}

// A number after its base mark at p: at least one digit must follow.
template <std::uint32_t b>
[[gnu::always_inline]] inline TPtr Based(TPtr p) {
  ++p;
  return tab.dig[*p] < b ? Digits<b>(p) : BasedOn<b>(p);
}

// Entered after "(" with the asterisk current; comments nest.
TPtr Comment(TPtr p) {
  p = Get(p);
  std::uint32_t lvl = 1;
  for (;;) {
    // Most of a comment is plain bytes, stepped over by a loop of one test
    // each; written as do-while, compilers keep it so.
    if (tab.plain[*p]) {
      do {
        ++p;
      } while (tab.plain[*p]);
    }
    switch (*p) {
      case '\n': p = GetLine(p); break;
      case '(':
        p = Get(p);
        if (*p == '*') {
          ++lvl;
          p = Get(p);
        }
        break;
      case '*':
        p = Get(p);
        if (*p == ')') {
          p = Get(p);
          if (--lvl == 0) return p;
        }
        break;
      default:  // a 0 byte, or the stop mark after the block
        if (p != end) {
          ++p;
        } else if (eof) {
          Error(Here(), "Unterminated comment (start pos)");
        } else {
          p = Refill();
        }
    }
  }
}

// A token of one character, or of two when the next one is c.
TPtr Pair(TPtr p, TSymbol one, unsigned char c, TSymbol two) {
  p = Get(p);
  sym = one;
  if (*p != c) return p;
  sym = two;
  return Get(p);
}

// Steps over blanks and line feeds inside the block.
[[gnu::always_inline]] inline TPtr Blanks(TPtr p) {
  for (TClass k; (k = tab.cls[*p]) <= clsLf; ++p) {
    if (k == clsLf) NewLine(p);
  }
  return p;
}

// A token of the commonest kinds, clsLetter to clsPercent.
[[gnu::always_inline]] inline TPtr Common(TPtr p, TClass k) {
  if (k == clsLetter) {
    p = Ident(p, 0);
    return p == end ? IdentOn(p) : p;
  }
  if (k == clsSingle) {
    sym = tab.single[*p];
    return p + 1;
  }
  if (k == clsDigit) return Digits<10>(p);
  if (k == clsColon) return Pair(p, symCol, '=', symBec);
  if (k == clsDollar) return Based<16>(p);
  return Based<2>(p);
}

// ---- Reports ----
// Made only when someone listens, and out of line.

// The base of a number whose first byte is of class k.
std::uint8_t Base(TClass k) { return k == clsDollar ? 16 : k == clsPercent ? 2 : 10; }

// The current token, which ends at p; its first byte is of class k.
[[gnu::cold, gnu::noinline]] void Tell(TPtr p, TClass k) {
  const Types::TListener& t = *Types::listener;
  if (t.token != nullptr) t.token({sym, sym == symNum ? Base(k) : std::uint8_t{0}, Here(), Ofs(p)});
}

// The comment that began at pos and ends at p.
[[gnu::cold, gnu::noinline]] void TellComment(TPtr p) {
  const Types::TListener& t = *Types::listener;
  if (t.comment != nullptr) t.comment(Here(), Ofs(p));
}

// A token of the rarer kinds, or a comment: then sym is symNull.
TPtr Other(TPtr p, TClass k) {
  switch (k) {
    case clsQuote: return Literal(p);
    case clsLPar:
      p = Get(p);
      if (*p == '*') {
        sym = symNull;
        p = Comment(p);
        if (Types::listener != nullptr) TellComment(p);
        return p;
      }
      sym = symLPar;
      return p;
    case clsLess:
      p = Pair(p, symLss, '=', symLeq);
      if (sym == symLss && *p == '>') {
        sym = symNeq;
        p = Get(p);
      }
      return p;
    case clsGreater: return Pair(p, symGtr, '=', symGeq);
    default: Error(Here(), "Invalid character");
  }
}

// Everything that Read leaves: 0 bytes, the block end, the end of input,
// comments and the rarer tokens, each with its errors, and every token while
// someone listens. Out of line, so that Read's own path saves no registers.
[[gnu::noinline]] void ReadFrom(TPtr p) {
  TClass k;
  for (;;) {
    p = Blanks(p);
    k = tab.cls[*p];
    if (k == clsZero) {
      if (p != end) {
        ++p;
      } else if (eof) {
        sym = symEOS;
        break;
      } else {
        p = Refill();
      }
      continue;
    }
    pos = At(p);
    at = Ofs(p);
    p = k <= clsPercent ? Common(p, k) : Other(p, k);
    if (sym != symNull) break;
  }
  cur = p;
  if (Types::listener != nullptr && sym != symEOS) Tell(p, k);
}

}  // namespace

// The commonest tokens right after blanks and line feeds are taken here; a
// place left at the block end is refilled when the next character is needed.
void Read() {
  const TPtr p = Blanks(cur);
  const TClass k = tab.cls[*p];
  if (static_cast<std::uint8_t>(k - clsLetter) >= quick) {
    ReadFrom(p);
    return;
  }
  pos = At(p);
  cur = Common(p, k);
}

Types::TPlace Place() { return Here(); }

std::uint64_t Past() { return Ofs(cur); }

void Open(Types::TStr n) {
  constexpr std::uint32_t nameLen = 4096;
  char name[nameLen + 1];
  SO::TBuffer b;
  SO::Init(b, name, nameLen);
  SO::WrStr(b, n);
  name[nameLen] = '\0';
  Forget();
  if (!Exists(name)) Error({}, "Open: Input file does not exist");
  src = FIOStd::OpenRead(name);
  if (src == FIOStd::inv) Error({}, "Open: Cannot open input file");
  Start(RdBin);
}

void Open(TRdBin r) {
  Forget();
  Start(r);
}

void Init() {
  if (initialised) return;
  initialised = true;
  Types::Init();
  SO::Init();
  FIOStd::Init();
  Lib3::Init();
  Lib2::Init();
  Forget();
  // The count and the stop mark are all that is read before a block comes in.
  buf.n = 0;
  buf.d[0] = 0;
  cur = end = buf.d;
  line = cb = 0;
  ob = 0;
  Open("input.txt");
}

}  // namespace Scnr
