// Test support: temporary folders, the expected texts kept as files, and runs
// of the built program in a process of its own. Needs no GoogleTest, so that
// the case driver shares it. The process part has one implementation for
// POSIX systems and one for Windows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TestKit {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path of name inside the folder.
  std::string operator/(std::string_view name) const;
  // Writes bytes as the file name inside the folder.
  void Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The bytes of the file at path; none when there is no such file.
std::string Slurp(const std::string& path);

// The path of a file of the source tree, given from its top.
std::string SourcePath(std::string_view path);

// The lines, each ended with CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// The built-in layout's table and its leaf paths, as the program prints them;
// kept once, in tests/expected, for the tests, the fuzz target and the example.
const std::string& LayoutTable();
const std::string& LeafPaths();
// The whole of standard output of a run that ends without error.
const std::string& NormalRun();

// What a run left: how it ended, standard output and standard error. The
// built program ends with its exit status (on POSIX systems -signal for a
// signal). Code run in this process either returns, or ends the run through
// Lib3::quit as every end of the program does, which the program turns into
// exit status 255.
struct Run {
  int status;
  std::string out;
  std::string err;

  bool operator==(const Run&) const = default;
};

// The status of code in this process that returned instead of ending the run;
// no exit status has this value.
inline constexpr int returned = 1000;

// A run that ended (status 255) after writing out and the line errLine with
// its line end on standard error; or nothing on standard error.
Run Ended(std::string out, std::string_view errLine);
Run Ended(std::string out);
// Code in this process that returned after writing out.
Run Returned(std::string out);

// What a standard channel of the program is connected to.
enum class To {
  file,      // a file of its own, read back after the run
  pipe,      // a pipe that the test reads as the run goes
  out,       // standard error only: wherever standard output goes
  terminal,  // a raw pseudo-terminal (POSIX)
  closed,    // nothing: the descriptor is closed (POSIX)
  full,      // /dev/full, where every write fails (Linux)
  gone,      // a pipe whose reader has already closed it (POSIX)
};

struct Setup {
  To out = To::file;
  To err = To::file;
  bool inClosed = false;    // POSIX: standard input closed; else the null device
  std::uint64_t fsize = 0;  // POSIX: the largest file the program may write; 0 for no limit
};

// The command that starts a program of this build: on an emulated target the
// emulator comes first.
std::vector<std::string> Command(std::string_view bin);
// The command that starts the built program.
std::vector<std::string> Program();

// A program started in a process of its own. Its standard input is the null
// device unless closed; the files of its channels live in a folder of the
// object's own. On POSIX systems the program sees SIGPIPE and SIGXFSZ as a
// user starts it, whatever this process does with them.
class Child {
 public:
  Child(const std::string& dir, std::vector<std::string> argv, const Setup& s);
  ~Child();  // waits for the end, when Wait has not
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The process id, for a look at /proc.
  long Id() const;
  // Reads standard output (a pipe or terminal) up to and with the next line
  // feed, or to its end.
  std::string ReadLine();
  // Closes this end of the pipe: the program writes to a pipe without reader.
  void CloseReader();
  // Reads what is left of a piped output, waits for the end and collects.
  Run Wait();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Runs argv[0] with its arguments in dir to its end.
Run RunCommand(const std::string& dir, std::vector<std::string> argv, const Setup& s = {});

// Runs the built program in dir with the given arguments.
Run RunProgram(const std::string& dir, std::initializer_list<std::string> args = {}, const Setup& s = {});

}  // namespace TestKit
