// The cases kept as files, tests/runs/NAME.txt, each a whole run in this
// process: Runs/Files.InProcess/NAME. The case driver runs the same cases
// through the built program, as run.NAME.
#include <gtest/gtest.h>

#include <string>

#include "Cases.h"
#include "Expect.h"
#include "Harness.h"

namespace {

class Files : public testing::TestWithParam<std::string> {};

TEST_P(Files, InProcess) {
  const TestKit::FileCase k = TestKit::RunCase(GetParam());
  EXPECT_RUN(TestKit::WholeRun(k.input), k.want);
}

INSTANTIATE_TEST_SUITE_P(Runs, Files, testing::ValuesIn(TestKit::RunCaseNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
