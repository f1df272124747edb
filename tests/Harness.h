// The in-process harness: runs a phase, or a whole run, inside the test
// process. A fatal error unwinds back here instead of ending the process, and
// standard output and standard error go to files of the harness, so that a
// wrong result is an assertion failure that shows what was written.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace TestKit {

// What an in-process run left behind.
struct Outcome {
  std::string out;         // every byte written to standard output
  std::string err;         // the error line with its line end; empty when none
  bool completed = false;  // false when the run was ended by an error

  bool operator==(const Outcome&) const = default;
};

// How gtest shows an outcome: the bytes as C escapes, so CR LF shows.
void PrintTo(const Outcome& o, std::ostream* os);

// A completed run that wrote out, and an ended one that wrote out and then err.
Outcome Completed(std::string out);
Outcome Ended(std::string out, std::string_view errLine);  // the line without its line end

// Runs f with Lib3::quit unwinding back here and FIOStd::out and FIOStd::err
// on files of the harness; puts all three back afterwards, however f ends.
Outcome InProcess(const std::function<void()>& f);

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

// The phases of a whole run on the built-in layout, in this process: Build,
// ShowDef, then Assign and Show over input as the file "input.txt".
Outcome WholeRun(std::string_view input);

}  // namespace TestKit
