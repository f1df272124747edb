// The in-process harness: runs a phase, or a whole run, inside the test
// process. A fatal error unwinds back here instead of ending the process, and
// standard output and standard error go to files of the harness, so that a
// wrong result is an assertion failure that shows what was written.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Scnr.h"
#include "Support.h"
#include "Types.h"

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

// The name of a token kind in tests: Id, Num, Semi and so on.
const char* SymName(Scnr::TSymbol s);

// One report to a listener. A comment is kept as a token of kind symNull.
struct Report {
  enum What : std::uint8_t { token, comment, store, error } what;
  Types::TToken t;   // token, comment
  Types::TStore s;   // store
  Types::TPhase ph;  // error
  Types::TPlace at;
  std::string msg;
};

// While it lives, the run's reports are kept, and put as lines of text in
// the order they were made:
//   Id 1:1@0-3                          a token: place, offset, offset past it
//   Num16 1:10@9-12                     a number, with its base
//   Comment 1:5@4-9
//   Store 29+3=16777215 by 1:1@0 number 1:14@13-21
//   Error assign 1:10@9: Semicolon expected
//   Error build: Build: Root record too large     (an error without a place)
// One at a time; make it before the input is opened, where the scanner looks
// whether anyone listens. Some listen to only some kinds of report, the
// others left none.
class Told {
 public:
  Told();
  explicit Told(std::initializer_list<Report::What> kinds);
  ~Told();
  Told(const Told&) = delete;
  Told& operator=(const Told&) = delete;

  static const std::vector<Report>& Reports();
  static std::string Text();

 private:
  const Types::TListener* was_;
};

}  // namespace TestKit
