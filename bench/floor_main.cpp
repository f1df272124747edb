// fenwold_floor [raw | lines | tokens]: reads input.txt in the working
// directory as the floor does and prints its size and end position; with raw,
// as the raw-read limit does, and prints its size; with lines, as the
// line-counting limit does, and prints what the floor prints; with tokens, as
// the least token scanner does, and prints its counts.
#include <cstdio>
#include <cstring>

#include "Floor.h"
#include "Limits.h"
#include "Tokens.h"

namespace {

int End(const Floor::TResult& r) {
  std::printf("%llu bytes, end at (%u,%u)\n", static_cast<unsigned long long>(r.bytes), r.l, r.c);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (*mode != '\0' && std::strcmp(mode, "raw") != 0 && std::strcmp(mode, "lines") != 0 &&
      std::strcmp(mode, "tokens") != 0) {
    std::fprintf(stderr, "usage: fenwold_floor [raw | lines | tokens]\n");
    return 2;
  }
  std::FILE* f = Floor::Open("input.txt");
  if (f == nullptr) {
    std::perror("input.txt");
    return 1;
  }
  if (std::strcmp(mode, "raw") == 0) {
    std::printf("%llu bytes\n", static_cast<unsigned long long>(Limits::Read(f)));
    return 0;
  }
  if (std::strcmp(mode, "lines") == 0) return End(Limits::Lines(f));
  if (std::strcmp(mode, "tokens") == 0) {
    const Tokens::TResult r = Tokens::Scan(f);
    std::printf("%llu tokens, %u lines\n", static_cast<unsigned long long>(r.tokens), r.lines);
    return 0;
  }
  return End(Floor::Scan(f));
}
