// An input.txt in a folder that may not be searched is there but cannot be
// looked at: it cannot be opened, and it is not reported missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support.h"

#ifndef _WIN32
#include <unistd.h>

namespace {

// The folder loses its search permission once the run stands in it. Root may
// search any folder, so as root the program runs as the user nobody.
TEST(InputInUnsearchableFolder, CannotBeOpened) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  std::vector<std::string> argv = {"/bin/sh", "-c", "chmod a-x . && exec \"$@\"", "sh"};
  if (geteuid() == 0) {
    argv.insert(argv.end(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const std::vector<std::string> prog = TestKit::Program();
  argv.insert(argv.end(), prog.begin(), prog.end());
  const TestKit::Run r = TestKit::RunCommand(dir.Path(), argv);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, TestKit::Lines({"Scnr: Open: Cannot open input file"}));
  EXPECT_EQ(r.status, 255);
}

}  // namespace
#endif
