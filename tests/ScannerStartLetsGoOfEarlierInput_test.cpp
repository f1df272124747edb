// The scanner's start-up after a file that was opened before it, as a test
// opens one: that file is closed, not left open for the rest of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Scnr.h"
#include "Support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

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

TEST(ScannerStartLetsGoOfEarlierInput, EarlierFileIsClosed) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "fromInput");
  dir.Write("before.txt", "fromBefore");
  const TestKit::Run r = TestKit::RunChild([&] {
    if (chdir(dir.Path().c_str()) != 0) return;
    Scnr::Open("before.txt");
    const bool openBefore = HeldOpen("before.txt");
    Scnr::Init();
    Scnr::Read();
    const std::string s = std::string(Scnr::lit, Scnr::len) + (openBefore ? " was open" : " was not open") +
                          (HeldOpen("before.txt") ? ", still open" : ", closed");
    std::fputs(s.c_str(), stdout);
    std::fflush(stdout);  // the run ends through its hook, which flushes nothing
  });
  EXPECT_EQ(r.out, "fromInput was open, closed");
  EXPECT_EQ(r.err, "");
}

}  // namespace
#endif
