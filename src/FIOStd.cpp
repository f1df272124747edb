#include "FIOStd.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace FIOStd {

TChan in = inv;
TChan out = inv;
TChan err = inv;

namespace {
bool initialised = false;

#ifdef _WIN32
// Windows opens the standard streams as text streams, which would write each
// line end the program writes, CR LF, as CR CR LF: bytes go out as they are.
void Binary(std::FILE* f) {
  const int fd = _fileno(f);
  if (fd >= 0) _setmode(fd, _O_BINARY);
}
#endif
}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  in = stdin;
  out = stdout;
  err = stderr;
#ifdef _WIN32
  Binary(stdout);
  Binary(stderr);
#endif
}

}  // namespace FIOStd
