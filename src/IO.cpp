#include "IO.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "FIOStd.h"
#include "Lib3.h"

namespace IO {

namespace {

bool initialised = false;

// The listing cannot be delivered, so the run ends here and nothing more goes
// to standard output. A reader that closed the pipe chose to stop reading and
// is told nothing; every other failure is reported.
[[noreturn]] void Lost() {
  if (errno == EPIPE) Lib3::End();
  Lib3::FatalError("IO: Cannot write standard output");
}

void Put(const char* s, std::size_t n) {
  if (std::fwrite(s, 1, n, FIOStd::out) != n) Lost();
}

void Put(char c) {
  if (std::fputc(c, FIOStd::out) == EOF) Lost();
}

void Spaces(std::uint32_t n) {
  while (n-- > 0) Put(' ');
}

}  // namespace

void WrStr(Types::TStr s) { Put(s.s, Types::Length(s)); }

void WrChar(char c) {
  if (c != '\0') Put(c);
}

void WrCard(std::uint32_t x, std::int32_t w) {
  char d[10];
  std::uint32_t n = 0;
  do {
    d[n++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x != 0);
  const std::uint32_t a = w < 0 ? 0U - static_cast<std::uint32_t>(w) : static_cast<std::uint32_t>(w);
  const std::uint32_t fill = a > n ? a - n : 0;
  if (w > 0) Spaces(fill);
  while (n > 0) Put(d[--n]);
  if (w < 0) Spaces(fill);
}

void WrLn() {
  Put("\r\n", 2);
  // The process ends without flushing, so each line leaves now; a file may
  // show that it cannot take the line only here.
  if (std::fflush(FIOStd::out) != 0) Lost();
}

void Init() {
  if (initialised) return;
  initialised = true;
  FIOStd::Init();
  Lib3::Init();
}

}  // namespace IO
