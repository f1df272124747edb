// Layouts for the builder, written as its steps.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "Fenwold.h"
#include "Harness.h"

namespace TestKit {

using Steps = std::vector<Fenwold::TStep>;

inline Fenwold::TStep Beg(Types::TStr s) { return {Fenwold::TOp::beg, s, 0, 0}; }
inline Fenwold::TStep Add(Types::TStr s, std::uint32_t d, std::uint32_t l) {
  return {Fenwold::TOp::add, s, d, l};
}
inline Fenwold::TStep End(Types::TStr s, std::uint32_t d) { return {Fenwold::TOp::end, s, d, 0}; }

// A generated name, kept alive for the whole test program.
inline Types::TStr Keep(std::string s) {
  static std::deque<std::string> pool;
  const std::string& k = pool.emplace_back(std::move(s));
  return Types::TStr(k.data(), static_cast<std::uint32_t>(k.size()));
}

// n fields of one byte named d2, d3, ... after their descriptor numbers.
inline Steps Fields(std::uint32_t n) {
  Steps s;
  for (std::uint32_t k = 2; k < n + 2; ++k)
    s.push_back(Add(Keep(std::string("d").append(std::to_string(k))), 0, 1));
  return s;
}

// Records named abcdefgh nested 28 deep around the fields ab and abc: the path
// of ab, "/", 28 times ".abcdefgh" and ".ab", has 256 characters, and that of
// abc one more.
inline Steps DeepPaths() {
  Steps s(28, Beg("abcdefgh"));
  s.push_back(Add("ab", 0, 1));
  s.push_back(Add("abc", 0, 1));
  s.insert(s.end(), 28, End("abcdefgh", 0));
  return s;
}

// In the harness: the table cleared, the layout of the steps built, and then
// the listings of print written, in this order.
inline Run Built(const Steps& s, std::initializer_list<void (*)()> print = {}) {
  return InProcess([&] {
    Fenwold::InitState();
    Fenwold::Build(s);
    for (void (*p)() : print) p();
  });
}

}  // namespace TestKit
