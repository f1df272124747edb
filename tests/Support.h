// Test support: temporary directories, runs of the program binary, runs of
// code in a child process, and capture of console output. The process part
// has one implementation for POSIX systems and one for Windows.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace TestKit {

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path of name inside the directory.
  std::string operator/(std::string_view name) const;
  // Writes bytes as the file name inside the directory.
  void Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// What a run left behind: exit status (on POSIX systems -signal for a signal),
// standard output and error.
struct Run {
  int status;
  std::string out;
  std::string err;
};

// Where a run's standard output and standard error go.
enum class Into {
  files,    // each into a file of its own
  oneFile,  // both into one file, in the order written: all in Run::out
  pipe,     // standard output into a pipe that is read as the run goes
  onePipe,  // both into one pipe: all in Run::out
};

// The command that starts the built program: on an emulated target the
// emulator comes first.
std::vector<std::string> Program();

// Runs the built program in dir with the given arguments.
Run RunProgram(const std::string& dir, std::initializer_list<std::string> args = {}, Into into = Into::files);

// Runs argv[0] with its arguments in dir; RunProgram runs Program() so.
Run RunCommand(const std::string& dir, std::vector<std::string> argv, Into into = Into::files);

// Runs the built program in a fresh directory whose input.txt holds input, and
// expects exactly out on standard output, err on standard error and status 255.
void ExpectRun(std::string_view input, const std::string& out, const std::string& err);

// Runs f in a child process whose standard output and error are captured;
// the child ends as a returning main does, through exit(0). On POSIX systems
// the child is a fork. On Windows it is this test binary run again on the
// running test alone, which runs the test up to this call and f there; the
// earlier RunChild calls of the test return an empty Run in it, so a test
// must reach each of its RunChild calls whatever the earlier ones returned.
Run RunChild(const std::function<void()>& f);

// Points the scanner at the example input, so that it lets go of the file it
// was reading: the scanner never closes its input, and Windows removes no
// file that is open.
void ReleaseInput();

// What f writes through the console output, in this process.
std::string Capture(const std::function<void()>& f);

// The lines, each ended with CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// The bytes of the file at path; none when there is no such file.
std::string Slurp(const std::string& path);

// The heading and rows of the built-in layout's table, and its 18 leaf paths.
// Inline, so that constants of other files built from them during static
// initialisation see them built.
inline const std::string layoutTable = Lines({
    "idx str         ofs len dim fst nxt",
    "  1 '/'           0  36   0   2   0",
    "  2 'tel'         0  32   0   3  10",
    "  3 'a'           0   1   0   0   4",
    "  4 'b'           1   2   0   5   6",
    "  5 'c'           1   2   0   0   0",
    "  6 'd'           3   4   0   0   7",
    "  7 'e'           7  24  12   8   9",
    "  8 'f'           7   2   0   0   0",
    "  9 'e0'         31   1   0   0   0",
    " 10 'bla'        32   4   2   0   0",
});

inline const std::string leafPaths = Lines({
    "S /.tel.a",
    "S /.tel.b.c",
    "S /.tel.d",
    "S /.tel.e[0].f",
    "S /.tel.e[1].f",
    "S /.tel.e[2].f",
    "S /.tel.e[3].f",
    "S /.tel.e[4].f",
    "S /.tel.e[5].f",
    "S /.tel.e[6].f",
    "S /.tel.e[7].f",
    "S /.tel.e[8].f",
    "S /.tel.e[9].f",
    "S /.tel.e[10].f",
    "S /.tel.e[11].f",
    "S /.tel.e0",
    "A /.bla[0]",
    "A /.bla[1]",
});

// The whole of standard output of a run that ends without error.
inline const std::string normalRun = layoutTable + leafPaths;

}  // namespace TestKit
