// Shared types: the program's character strings, and what a run reports to
// whoever listens.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Types {

// A character string as every module takes it: an array and its size. Its text
// is the characters before the first NUL, or all of them when it holds none.
struct TStr {
  const char* s;
  std::uint32_t m;

  // Implicit on purpose: every character array is a string argument.
  template <std::size_t N>
  // cppcheck-suppress noExplicitConstructor
  constexpr TStr(const char (&a)[N]) noexcept  // NOLINT(google-explicit-constructor)
      : s(a), m(static_cast<std::uint32_t>(N)) {}
  constexpr TStr(const char* a, std::uint32_t n) noexcept : s(a), m(n) {}
};

// Number of characters of the text of s.
constexpr std::uint32_t Length(TStr t) noexcept {
  std::uint32_t i = 0;
  while (i < t.m && t.s[i] != '\0') ++i;
  return i;
}

// ---- Reports ------------------------------------------------------------------
// A run can tell a listener what it does, as it does it: every token and
// comment the scanner reads, every store into the record image, and the error
// that ends the run. No listener is set unless someone asks; while none is,
// the scanner's path pays nothing for the reports and the rest the test of
// one pointer.

// The phase a run is in; start until the first phase begins.
enum TPhase : std::uint8_t { phStart, phBuild, phShowDef, phAssign, phShow };

// A place in the input: line and column as the scanner counts them, and the
// offset of its byte from the input's first, 0. Line 0 is no place.
struct TPlace {
  std::uint32_t l;
  std::uint32_t c;
  std::uint64_t at;
};

// A token: its kind (a Scnr::TSymbol), the base of a number (10, 16 or 2; 0
// for other kinds), its first byte's place and the offset just past its last.
struct TToken {
  std::uint8_t sym;
  std::uint8_t base;
  TPlace from;
  std::uint64_t to;
};

// A store: len bytes of the number num written at ofs in the record image, by
// the statement whose first token is at stmt; its number token is at from and
// ends just before the offset to.
struct TStore {
  std::uint32_t ofs;
  std::uint32_t len;
  std::uint32_t num;
  TPlace stmt;
  TPlace from;
  std::uint64_t to;
};

// What a listener is told, in the order it happens; a member left none is not
// told. Comments are told from their "(" to just past their closing ")". The
// error comes last: the run ends with it, and nothing after its place was read.
struct TListener {
  void (*token)(const TToken& t);
  void (*comment)(const TPlace& from, std::uint64_t to);
  void (*store)(const TStore& s);
  void (*error)(TPhase ph, const TPlace& at, TStr msg);
};

// None while no one listens. Set it before the input is opened: the scanner
// looks whether anyone listens then.
extern const TListener* listener;
extern TPhase phase;

void Init();

}  // namespace Types
