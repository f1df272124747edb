// A number ends at the first character that is neither a letter nor a digit;
// a letter or digit whose value is not below the base is an error at that
// character, wherever the number stands: never a digit, never a new token.
#include <gtest/gtest.h>

#include <string>

#include "Support.h"

namespace {

struct Case {
  const char* in;
  const char* err;  // without the line end
};

TEST(NumberLetters, LetterOrDigitBeyondTheBaseIsInvalid) {
  const Case cases[] = {
      {"tel.a := 1a;", "Scnr:  @(1,11): Invalid digit"},
      {"tel.a := 1z;", "Scnr:  @(1,11): Invalid digit"},
      {"tel.a := 9A;", "Scnr:  @(1,11): Invalid digit"},
      {"tel.a := $fg;", "Scnr:  @(1,12): Invalid digit"},
      {"tel.a := %12;", "Scnr:  @(1,12): Invalid digit"},
      {"tel.a := %1a;", "Scnr:  @(1,12): Invalid digit"},
      {"tel.e[1a].f := 1;", "Scnr:  @(1,8): Invalid digit"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.in);
    TestKit::ExpectRun(k.in, TestKit::layoutTable, TestKit::Lines({k.err}));
  }
}

}  // namespace
