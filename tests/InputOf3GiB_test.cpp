// An input.txt of 2 GiB or more opens like any other, also where long and
// size_t have 32 bits. The file is sparse and its first statement fails, so
// the run reads one block of it.
#include <gtest/gtest.h>

#include "Support.h"

#ifndef _WIN32
#include <unistd.h>

namespace {

TEST(InputOf3GiB, OpensAndIsRead) {
  TestKit::TempDir dir;
  dir.Write("input.txt", "tel.z := 1;\n");
  ASSERT_EQ(truncate((dir / "input.txt").c_str(), off_t{3} << 30), 0);
  const TestKit::Run r = TestKit::RunProgram(dir.Path());
  EXPECT_EQ(r.out, TestKit::layoutTable);
  EXPECT_EQ(r.err, TestKit::Lines({"Assign: @(1,5): Undeclared identifier"}));
  EXPECT_EQ(r.status, 255);
}

}  // namespace
#endif
