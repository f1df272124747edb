/*
 * Builds the cases kept as files: case names come from the tests/runs folder, and each name
 * becomes an input path paired with the run it must leave. That run's standard output depends only
 * on whether the expected error text is empty.
 */
#include "Cases.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace TestKit {

namespace fs = std::filesystem;

Run FileRun(std::string err) {
  // An empty error text means the run reached its end, so the whole normal output is expected. Any
  // error leaves the layout table alone.
  std::string out = err.empty() ? NormalRun() : LayoutTable();
  return Run{255, std::move(out), std::move(err)};
}

std::vector<std::string> RunCaseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(SourcePath("tests/runs"))) {
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  }
  // Sorted because directory_iterator gives entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

FileCase RunCase(std::string_view name) {
  const std::string stem = SourcePath("tests/runs/") + std::string(name);
  if (!fs::exists(stem + ".err")) throw std::runtime_error("no expected standard error " + stem + ".err");
  return FileCase{stem + ".txt", FileRun(Slurp(stem + ".err"))};
}

FileCase ExampleCase() {
  return FileCase{SourcePath("examples/input.txt"), Ended(Slurp(SourcePath("examples/output.txt")))};
}

}  // namespace TestKit
