// Whole runs over an "input.txt", in this process: the table, then the leaf
// paths or the one error line, for inputs that a user can meet and the files
// under runs/ do not show: odd bytes, very long lines, very many statements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Harness.h"
#include "Support.h"

namespace {

using TestKit::Completed;
using TestKit::Ended;
using TestKit::LayoutTable;
using TestKit::NormalRun;
using TestKit::Outcome;

// Bytes that separate tokens like a blank: NUL, controls, 127 and above.
std::string Filler(std::size_t n) {
  static const char bytes[] = {'\0', '\x01', '\t', '\r', ' ', '\x7f', '\x80', '\xa0', '\xfe', '\xff'};
  std::string s(n, ' ');
  for (std::size_t k = 0; k < n; ++k) s[k] = bytes[k % sizeof bytes];
  return s;
}

// 100000 statements, one a line.
std::string ManyStatements() {
  std::string in;
  for (std::uint32_t k = 0; k < 100000; ++k) {
    in += "tel.e[" + std::to_string(k % 12) + "].f := " + std::to_string(k % 65536) + ";\n";
  }
  return in;
}

struct Case {
  const char* what;
  std::string in;
  Outcome want;
};

Outcome Error(std::string_view line) { return Ended(LayoutTable(), line); }

TEST(WholeRun, TableThenPathsOrOneError) {
  const std::size_t mega5 = 5 * 1024 * 1024;
  const std::string many = ManyStatements();
  const Case cases[] = {
      {"CR LF lines", "tel.a := 1;\r\ntel.e[11].f := $FFFF;\r\nbla := 0;\r\n", Completed(NormalRun())},
      {"a wrong first statement", "tel.z := 1;\n", Error("Assign: @(1,5): Undeclared identifier")},
      {"an index too large on line 2", "tel.a := 1;\ntel.e[12].f := 1;\n",
       Error("Assign: @(2,7): Index out of range")},
      {"past the end of the image", "bla[1] := 65536;\n", Error("Assign: @(1,11): Number too large")},
      {"a literal open at the line end", "tel.a := 1;\ntel.b.c := 'abc\ntel.d := 2;\n",
       Error("Scnr:  @(2,16): Invalid character in literal")},
      {"a token where a statement begins", "tel.a := 1;\n~ tel.a := 2;\n",
       Error("Assign: @(2,1): Identifier or EOF expected")},
      {"a comment never closed", "tel.a := 1;\n(* (* *)\n",
       Error("Scnr:  @(2,1): Unterminated comment (start pos)")},
      // Odd bytes separate tokens and are refused in literals.
      {"odd bytes between tokens", Filler(30) + "tel" + Filler(7) + ".a:=" + Filler(3) + "1;" + Filler(11),
       Completed(NormalRun())},
      {"byte 255 right after a name and a number", "tel\xff.a := 26\xff;\xff", Completed(NormalRun())},
      {"odd bytes inside a comment", std::string("(* \0\x80\xff\n *) tel.a := 1;", 22),
       Completed(NormalRun())},
      {"NUL in a literal", std::string("tel.a := 'a\0b';", 15),
       Error("Scnr:  @(1,12): Invalid character in literal")},
      {"byte 200 in a literal", "tel.a := \"a\xc8\";", Error("Scnr:  @(1,12): Invalid character in literal")},
      {"NUL inside a name", std::string("te\0l.a := 1;", 12), Error("Assign: @(1,1): Undeclared identifier")},
      // A line longer than any block: columns keep counting across 1280 blocks.
      {"a line of five megabytes", "tel.a := 1;" + Filler(mega5) + "bla[1] := 255;\n",
       Completed(NormalRun())},
      {"an error at the end of a line of five megabytes", "tel.a := 1; " + Filler(mega5) + "tel.x := 1;",
       Error("Assign: @(1," + std::to_string(mega5 + 12 + 5) + "): Undeclared identifier")},
      // Lines keep counting across many blocks.
      {"100000 statements", many, Completed(NormalRun())},
      {"an error after 100000 statements", many + "  tel.e[12].f := 1;\n",
       Error("Assign: @(100001,9): Index out of range")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(TestKit::WholeRun(k.in), k.want);
  }
}

}  // namespace
