#include "FIOStd.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// No descriptor numbers to reuse, and a failed write raises no signal.
void Guard() {
  Binary(stdout);
  Binary(stderr);
}

bool Folder(const char* n) {
  const DWORD a = GetFileAttributesA(n);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

#else

// A standard channel closed at start keeps its number, held by /dev/null
// opened the other way round: no file the program opens can take it, and
// using it still fails as it did when closed. The lower numbers are open by
// now, so open returns fd. Without /dev/null it stays closed; the input is
// opened read-only, so a write meant for the channel fails all the same.
void Reserve(int fd, int mode) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  open("/dev/null", mode);
}

void Guard() {
  Reserve(0, O_WRONLY);
  Reserve(1, O_RDONLY);
  Reserve(2, O_RDONLY);
  // A write that cannot be done must come back as a failure to report, not
  // end the process: to a pipe without reader, or past the file-size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// Follows a link: a link to a folder is no file either.
bool Folder(const char* n) {
  struct stat st {};
  return stat(n, &st) == 0 && S_ISDIR(st.st_mode);
}

#endif

}  // namespace

#ifdef _WIN32

// The attributes of a link are its own.
TEntry Entry(const char* n) {
  if (GetFileAttributesA(n) != INVALID_FILE_ATTRIBUTES) return TEntry::some;
  const DWORD e = GetLastError();
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? TEntry::none : TEntry::unknown;
}

#else

TEntry Entry(const char* n) {
  struct stat st {};
  if (lstat(n, &st) == 0) return TEntry::some;
  return errno == ENOENT || errno == ENOTDIR ? TEntry::none : TEntry::unknown;
}

#endif

void Init() {
  if (initialised) return;
  initialised = true;
  Guard();
  in = stdin;
  out = stdout;
  err = stderr;
}

TChan OpenRead(const char* n) {
  if (Folder(n)) return inv;
  std::FILE* f = std::fopen(n, "rb");
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace FIOStd
