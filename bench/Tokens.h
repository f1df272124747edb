// The least work of a scanner that steps through the input byte by byte, as
// the program's does: read it in blocks of 4096 bytes; step over blanks and
// nested comments, counting lines; for every token, look up the class of its
// first byte and step over the rest of it. Nothing is handed out, no value,
// text or position, and no statement is looked at. Where the floor pays for
// every byte, this pays for every token as well: each token's kind and length
// decide where the scan goes next.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace Tokens {

struct TResult {
  std::uint64_t tokens;  // a token or a "(*" cut by a block end is miscounted, rarely
  std::uint32_t lines;
};

enum TClass : std::uint8_t { blank, lf, alnum, mark, pair, lpar, single };  // mark: "$" or "%"

struct TTable {
  TClass cls[256];
  constexpr TTable() : cls{} {
    for (std::uint32_t c = 0; c < 256; ++c) cls[c] = c <= ' ' || c >= 127 ? blank : single;
    for (std::uint32_t c = '0'; c <= '9'; ++c) cls[c] = alnum;
    for (std::uint32_t c = 'A'; c <= 'Z'; ++c) cls[c] = cls[c + 32] = alnum;
    for (const char c : {'$', '%'}) cls[static_cast<unsigned char>(c)] = mark;
    for (const char c : {':', '<', '>'}) cls[static_cast<unsigned char>(c)] = pair;
    cls[static_cast<unsigned char>('\n')] = lf;
    cls[static_cast<unsigned char>('(')] = lpar;
  }
};

inline constexpr TTable tab;

inline bool AlNum(unsigned char c) { return tab.cls[c] == alnum; }

// Inside a comment: the bytes that are not "(", "*", line feed or 0.
inline bool Plain(unsigned char c) { return c != '(' && c != '*' && c != '\n' && c != 0; }

inline TResult Scan(std::FILE* f) {
  static unsigned char d[4096 + 1];
  TResult r{0, 1};
  std::uint32_t lvl = 0;   // comments open
  unsigned char last = 0;  // inside a comment, "(" or "*" as the last byte of a block
  for (;;) {
    const std::size_t n = std::fread(d, 1, sizeof d - 1, f);
    if (n == 0) break;
    d[n] = 0;  // stops every run
    const unsigned char* p = d;
    const unsigned char* const e = d + n;
    if (last == '(' && *p == '*') {
      ++lvl;
      ++p;
    } else if (last == '*' && *p == ')') {
      --lvl;
      ++p;
    }
    last = 0;
    while (p < e) {
      if (lvl > 0) {
        while (Plain(*p)) ++p;
        if (p == e) break;
        const unsigned char c = *p++;
        if (c == '\n') {
          ++r.lines;
        } else if (p == e) {
          last = c;
        } else if (c == '(' && *p == '*') {
          ++lvl;
          ++p;
        } else if (c == '*' && *p == ')') {
          --lvl;
          ++p;
        }
        continue;
      }
      const TClass k = tab.cls[*p];
      if (k == blank) {
        ++p;
      } else if (k == lf) {
        ++r.lines;
        ++p;
      } else if (k == alnum || k == mark) {
        while (AlNum(*++p)) {
        }
        ++r.tokens;
      } else if (k == lpar && p[1] == '*') {
        lvl = 1;
        p += 2;
      } else {
        p += k == pair && p[1] == '=' ? 2 : 1;
        ++r.tokens;
      }
    }
  }
  return r;
}

}  // namespace Tokens
