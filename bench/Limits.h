// The true limits of this machine for the input path, below the floor. Both
// read the file as the floor and the program do, in 4096-byte blocks:
//   Read   touches nothing: the cost of getting the bytes at all;
//   Lines  the least work of keeping line and column: line feeds counted many
//          bytes at a time, the column taken from the last line feed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Floor.h"

namespace Limits {

inline std::uint64_t Read(std::FILE* f) {
  alignas(64) static unsigned char d[4096];
  std::uint64_t bytes = 0;
  for (std::size_t n; (n = std::fread(d, 1, sizeof d, f)) != 0;) bytes += n;
  return bytes;
}

// The line feeds in d[0, n). No branch depends on the bytes, and the counts
// go into 8-bit sums over 128 bytes, so compilers turn the inner loop into
// vector compares, 16 or 32 bytes at a time.
inline std::uint64_t Feeds(const unsigned char* d, std::size_t n) {
  constexpr std::size_t run = 128;  // fits an 8-bit sum; a full block is 32 runs
  std::uint64_t k = 0;
  std::size_t i = 0;
  for (; n - i >= run; i += run) {
    std::uint8_t s = 0;
    for (std::size_t j = 0; j < run; ++j) s = static_cast<std::uint8_t>(s + (d[i + j] == '\n'));
    k += s;
  }
  for (; i < n; ++i) k += d[i] == '\n';
  return k;
}

// The same end position as Floor::Scan.
inline Floor::TResult Lines(std::FILE* f) {
  alignas(64) static unsigned char d[4096];
  Floor::TResult r{0, 1, 1};
  for (std::size_t n; (n = std::fread(d, 1, sizeof d, f)) != 0;) {
    r.bytes += n;
    const std::uint64_t k = Feeds(d, n);
    if (k == 0) {
      r.c += static_cast<std::uint32_t>(n);
      continue;
    }
    r.l += static_cast<std::uint32_t>(k);
    std::size_t j = n;
    while (d[j - 1] != '\n') --j;
    r.c = static_cast<std::uint32_t>(n - j + 1);
  }
  return r;
}

}  // namespace Limits
