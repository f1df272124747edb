// Source reader and token scanner over "input.txt".
#pragma once

#include <cstdint>

#include "Types.h"

namespace Scnr {

// A position in the input: line and column, counted from 1; (0, 0) is none.
struct TPosDesc {
  std::uint32_t l;
  std::uint32_t c;
};

enum TSymbol : std::uint8_t {
  symNull,
  symNum,
  symId,
  symLit,
  symNot,
  symMul,
  symDiv,
  symAnd,
  symPlus,
  symMinus,
  symOr,
  symEql,
  symNeq,
  symLss,
  symLeq,
  symGtr,
  symGeq,
  symLPar,
  symLBrk,
  symLBrc,
  symRBrc,
  symRBrk,
  symRPar,
  symCol,
  symBec,
  symBar,
  symSemi,
  symComma,
  symDot,
  symEOS
};

inline constexpr std::uint32_t litLen = 16;

// The current token.
extern TSymbol sym;
extern TPosDesc pos;       // its first character; kept at the end of input
extern std::uint32_t num;  // value of the last number
extern char lit[litLen];   // text of the last identifier or literal
extern std::uint32_t len;  // number of characters in lit

// Skips blank space and comments and delivers the next token. A listener is
// told each token and each comment read, never the end of input; it must be
// set when the input is opened, where the scanner looks whether anyone
// listens.
void Read();

// For the reports, and exact only while someone listens: the current token's
// place, pos with its offset in the input (kept with pos at the end of input),
// and the offset just past it.
Types::TPlace Place();
std::uint64_t Past();

// Opens "input.txt" and makes its first character current.
void Init();

// Starts reading the file n afresh. Init does this for "input.txt"; tests use
// it to scan files of their own.
void Open(Types::TStr n);

// A block read: puts up to n bytes of the input at d and returns how many it
// put there; 0 only at the end of the input. A short block is no end: the
// reader asks again when it has used it up.
using TRdBin = std::uint32_t (*)(unsigned char* d, std::uint32_t n);

// Test seam: starts reading afresh from the blocks that rd delivers, as Open
// does from a file; tests and the fuzz target deliver them from memory.
void Open(TRdBin rd);

}  // namespace Scnr
