// The in-process harness: runs a phase, or a whole run, inside the test
// process. A fatal error unwinds back here instead of ending the process, and
// standard output and standard error go to files of the harness, so that a
// wrong result is an assertion failure that shows what was written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Support.h"

namespace TestKit {

// Runs f with Lib3::quit unwinding back here and FIOStd::out and FIOStd::err
// on files of the harness; puts all three back afterwards, however f ends.
// The run ended (255) when f ended it through quit, and `returned` when f
// returned.
Run InProcess(const std::function<void()>& f);

// The scanner reads from the given source until the guard goes; then it lets
// go of it (a file read stays open otherwise: the scanner never closes its
// input, and Windows removes no file that is open). Opening may end the run
// with an error, so make the guard inside InProcess.
class ScnrInput {
 public:
  // The file at path, as the program reads "input.txt".
  static ScnrInput File(const std::string& path);
  // Bytes from memory, delivered in blocks of the given sizes in turn (each cut
  // to what the reader asks for and what is left); none: as large as asked.
  static ScnrInput Bytes(std::string bytes, std::vector<std::uint32_t> sizes = {});
  ~ScnrInput();
  ScnrInput(const ScnrInput&) = delete;
  ScnrInput& operator=(const ScnrInput&) = delete;

 private:
  ScnrInput() = default;
};

// A whole run as the program makes it, in this process, over the file at
// path as its input: the input opened as at start-up, the four phases on the
// built-in layout, and the end that follows them as it follows main's return.
// So it ends with 255, with an error or without.
Run WholeRun(const std::string& path);

}  // namespace TestKit
