// Every token of one or two characters, its kind, and a name for it in test
// names.
#pragma once

#include <ostream>

#include "Scnr.h"

namespace TestKit {

// One fixed token: text is its exact spelling, sym the kind the scanner must give it, and name a
// word of letters only that stands for the row in test names.
struct FixedToken {
  const char* text;
  Scnr::TSymbol sym;
  const char* name;
};

// GoogleTest calls this to print a row, so a failing row shows as its name.
inline void PrintTo(const FixedToken& t, std::ostream* os) { *os << t.name; }

// There are 25 rows with one spelling each. symNeq is the only kind with two spellings, "#" and
// "<>". The two-character spellings "<>", "<=", ">=" and ":=" each start with a one-character
// token that is also listed.
inline constexpr FixedToken fixedTokens[] = {
    {"~", Scnr::symNot, "Tilde"},
    {"*", Scnr::symMul, "Asterisk"},
    {"/", Scnr::symDiv, "Slash"},
    {"&", Scnr::symAnd, "Ampersand"},
    {"+", Scnr::symPlus, "Plus"},
    {"-", Scnr::symMinus, "Minus"},
    {"=", Scnr::symEql, "Equals"},
    {"#", Scnr::symNeq, "Hash"},
    {"<>", Scnr::symNeq, "LessGreater"},
    {"<", Scnr::symLss, "Less"},
    {"<=", Scnr::symLeq, "LessEquals"},
    {">", Scnr::symGtr, "Greater"},
    {">=", Scnr::symGeq, "GreaterEquals"},
    {"(", Scnr::symLPar, "LeftParenthesis"},
    {"[", Scnr::symLBrk, "LeftBracket"},
    {"{", Scnr::symLBrc, "LeftBrace"},
    {"}", Scnr::symRBrc, "RightBrace"},
    {"]", Scnr::symRBrk, "RightBracket"},
    {")", Scnr::symRPar, "RightParenthesis"},
    {":", Scnr::symCol, "Colon"},
    {":=", Scnr::symBec, "Becomes"},
    {"|", Scnr::symBar, "Bar"},
    {";", Scnr::symSemi, "Semicolon"},
    {",", Scnr::symComma, "Comma"},
    {".", Scnr::symDot, "Dot"},
};

}  // namespace TestKit
