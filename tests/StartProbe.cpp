// A program of the tests: the scanner's start-up after a file that was opened
// before it, as a test opens one. Prints the first token of "input.txt" and
// whether the earlier file "before.txt" is still held open; start-up arms the
// end of the run, so it ends with 255.
#include <sys/stat.h>

#include <cstdio>

#include "Scnr.h"

namespace {

// Whether a descriptor of this process is open on the file at path.
bool HeldOpen(const char* path) {
  struct stat f {};
  if (stat(path, &f) != 0) return false;
  for (int fd = 0; fd < 1024; ++fd) {
    struct stat d {};
    if (fstat(fd, &d) == 0 && d.st_dev == f.st_dev && d.st_ino == f.st_ino) return true;
  }
  return false;
}

}  // namespace

int main() {
  Scnr::Open("before.txt");
  const bool before = HeldOpen("before.txt");
  Scnr::Init();
  Scnr::Read();
  std::printf("%.*s, before.txt %s, %s\n", static_cast<int>(Scnr::len), Scnr::lit,
              before ? "open" : "not open", HeldOpen("before.txt") ? "still open" : "closed");
  std::fflush(stdout);  // the armed end flushes nothing
}
