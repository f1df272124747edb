// An input.txt of 2 GiB or more opens like any other, also where long and
// size_t have 32 bits. The file is sparse and its first statement fails, so
// the run reads one block of it.
#include <gtest/gtest.h>

#include "Support.h"

#ifndef _WIN32
namespace {

TEST(InputOf3GiB, OpensAndIsRead) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "tel.z := 1;\n");
  // The file's length is set by the system's own tool, whatever this test was built with.
  ASSERT_EQ(TestKit::RunCommand(dir.Path(), {"/usr/bin/truncate", "-s", "3G", "input.txt"}).status, 0);
  const TestKit::Run r = TestKit::RunProgram(dir.Path());
  EXPECT_EQ(r.out, TestKit::layoutTable);
  EXPECT_EQ(r.err, TestKit::Lines({"Assign: @(1,5): Undeclared identifier"}));
  EXPECT_EQ(r.status, 255);
}

}  // namespace
#endif
