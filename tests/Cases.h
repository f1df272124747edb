// The cases kept as files. Each tests/runs/NAME.txt is an input, and NAME.err
// beside it is the standard error that a run on it must leave. Its standard
// output follows from that and is kept once, in tests/expected: without an
// error the layout table and the leaf paths, with one the table alone (an
// input file opens, so its errors come after the table). Every run ends with
// exit status 255. Needs no GoogleTest, so that the case driver shares it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Support.h"

namespace TestKit {

struct FileCase {
  std::string input;  // path of the input file
  Run want;           // what a run on it must leave
};

// What a whole run on an input file leaves that writes err to standard error:
// the standard output that follows from it, and exit status 255.
Run FileRun(std::string err);

// NAME of every tests/runs/NAME.txt, in order.
std::vector<std::string> RunCaseNames();

// The case tests/runs/NAME.txt; throws when it has no expected error file.
FileCase RunCase(std::string_view name);

// The example of the README, examples/input.txt, and its whole output,
// examples/output.txt.
FileCase ExampleCase();

}  // namespace TestKit
