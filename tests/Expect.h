// Assertions that show what differs, line by line, with every byte visible:
// runs stream by stream with how they ended, and texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Diff.h"
#include "Support.h"

namespace TestKit {

inline testing::AssertionResult SameRun(const char*, const char*, const Run& got, const Run& want) {
  const std::string d = Differences(want, got);
  if (d.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << d;
}

// The text is named by the expression that gives it.
inline testing::AssertionResult SameText(const char* what, const char*, std::string_view got,
                                         std::string_view want) {
  const std::string d = LineDiff(what, want, got);
  if (d.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << d;
}

// The name of a table's row in its test's name: the row's field name, made of
// letters, digits and _.
struct RowName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& i) const {
    return std::string(i.param.name);
  }
};

}  // namespace TestKit

#define EXPECT_RUN(got, want) EXPECT_PRED_FORMAT2(::TestKit::SameRun, got, want)
#define ASSERT_RUN(got, want) ASSERT_PRED_FORMAT2(::TestKit::SameRun, got, want)
#define EXPECT_TEXT(got, want) EXPECT_PRED_FORMAT2(::TestKit::SameText, got, want)
