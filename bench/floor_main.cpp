// Reads input.txt as the floor does and prints its size and end position; with
// the argument "tokens", as the least token scanner does, and prints its counts.
#include <cstdio>
#include <cstring>

#include "Floor.h"
#include "Tokens.h"

int main(int argc, char** argv) {
  std::FILE* f = Floor::Open("input.txt");
  if (f == nullptr) {
    std::perror("input.txt");
    return 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "tokens") == 0) {
    const Tokens::TResult r = Tokens::Scan(f);
    std::printf("%llu tokens, %u lines\n", static_cast<unsigned long long>(r.tokens), r.lines);
    return 0;
  }
  const Floor::TResult r = Floor::Scan(f);
  std::printf("%llu bytes, end at (%u,%u)\n", static_cast<unsigned long long>(r.bytes), r.l, r.c);
  return 0;
}
