// The case driver, a program of the tests: runs the built program on one case
// kept as a file, in a fresh folder as a user runs it, and compares what the
// run leaves with what the case expects. A difference fails it as a test
// fails, with the differing lines.
//   fenwold_run NAME        the case tests/runs/NAME.txt
//   fenwold_run --example   the example of the README
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "Cases.h"
#include "Diff.h"
#include "Support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fenwold_run NAME | fenwold_run --example\n", stderr);
    return 2;
  }
  const std::string_view name = argv[1];
  try {
    const TestKit::FileCase k = name == "--example" ? TestKit::ExampleCase() : TestKit::RunCase(name);
    const TestKit::TempDir dir;
    std::filesystem::copy_file(k.input, dir / "input.txt");
    const std::string d = TestKit::Differences(k.want, TestKit::RunProgram(dir.Path()));
    if (d.empty()) return 0;
    // The input as it is named in the source tree.
    const std::string top = TestKit::SourcePath("");
    const std::string input = k.input.starts_with(top) ? k.input.substr(top.size()) : k.input;
    std::printf("%s: the run left other results than expected\n%s", input.c_str(), d.c_str());
  } catch (const std::exception& e) {
    std::printf("fenwold_run %s: %s\n", argv[1], e.what());
  }
  return 1;
}
