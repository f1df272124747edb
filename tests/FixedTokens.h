// Every token of one or two characters and its kind.
#pragma once

#include "Scnr.h"

namespace TestKit {

struct FixedToken {
  const char* text;
  Scnr::TSymbol sym;
};

inline constexpr FixedToken fixedTokens[] = {
    {"~", Scnr::symNot},  {"*", Scnr::symMul},   {"/", Scnr::symDiv},  {"&", Scnr::symAnd},
    {"+", Scnr::symPlus}, {"-", Scnr::symMinus}, {"=", Scnr::symEql},  {"#", Scnr::symNeq},
    {"<>", Scnr::symNeq}, {"<", Scnr::symLss},   {"<=", Scnr::symLeq}, {">", Scnr::symGtr},
    {">=", Scnr::symGeq}, {"(", Scnr::symLPar},  {"[", Scnr::symLBrk}, {"{", Scnr::symLBrc},
    {"}", Scnr::symRBrc}, {"]", Scnr::symRBrk},  {")", Scnr::symRPar}, {":", Scnr::symCol},
    {":=", Scnr::symBec}, {"|", Scnr::symBar},   {";", Scnr::symSemi}, {",", Scnr::symComma},
    {".", Scnr::symDot},
};

}  // namespace TestKit
