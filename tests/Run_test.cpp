// The program binary, run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IO.h"
#include "Lib3.h"
#include "Support.h"

// A pseudo-terminal is POSIX only; a Windows console is no byte stream.
#ifndef _WIN32
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>  // forkpty on macOS and the BSDs
#endif
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

using TestKit::Lines;
using TestKit::normalRun;
using TestKit::RunProgram;
using TestKit::TempDir;

#ifndef _WIN32
// Runs the program in dir on a terminal of its own; the terminal passes bytes
// unchanged, so what arrives is exactly what the program wrote.
TestKit::Run RunOnTerminal(const TempDir& dir) {
  termios raw{};
  cfmakeraw(&raw);
  std::vector<std::string> argv = TestKit::Program();
  std::vector<char*> p;
  for (std::string& a : argv) p.push_back(a.data());
  p.push_back(nullptr);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  if (pid < 0) return {-1000, "", ""};
  if (pid == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(201);
    execv(p[0], p.data());
    _exit(202);
  }
  std::string out;
  char b[4096];
  for (;;) {
    const ssize_t n = read(master, b, sizeof b);
    if (n > 0) {
      out.append(b, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO once the program has ended and closed the terminal
    }
  }
  close(master);
  int w = 0;
  waitpid(pid, &w, 0);
  return {WIFEXITED(w) ? WEXITSTATUS(w) : -1, out, ""};
}
#endif

// The frame on its own, in a child: returning and FatalError both end with 255,
// and a line written before the end is delivered.
TEST(Frame, EveryWayOutEndsWith255) {
  const auto line = [] {
    Lib3::Init();
    IO::WrStr("a");
    IO::WrLn();
  };
  const TestKit::Run returned = TestKit::RunChild(line);
  EXPECT_EQ(returned.out, "a\r\n");
  EXPECT_EQ(returned.err, "");
  EXPECT_EQ(returned.status, 255);

  const TestKit::Run failed = TestKit::RunChild([&] {
    line();
    Lib3::FatalError("");
  });
  EXPECT_EQ(failed.out, "a\r\n");
  EXPECT_EQ(failed.err, "\r\n");
  EXPECT_EQ(failed.status, 255);
}

TEST(Run, ArgumentsAreIgnored) {
  TempDir dir;
  dir.Write("input.txt", "");
  const TestKit::Run plain = RunProgram(dir.Path());
  const TestKit::Run args = RunProgram(dir.Path(), {"ignored", "--help", "input.txt"});
  for (const TestKit::Run& r : {plain, args}) {
    EXPECT_EQ(r.out, normalRun);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 255);
  }
}

// RunProgram sends standard output to a file, where lines may be held back
// until the process ends; the end skips flushing, so every line must leave
// at its line end.
TEST(Run, EveryLineReachesAFile) {
  TempDir dir;
  dir.Write("input.txt", "tel.e[3].f := 258; bla[1] := 65535;");
  const TestKit::Run r = RunProgram(dir.Path());
  EXPECT_EQ(r.out, normalRun);
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

TEST(Run, EveryLineReachesAPipe) {
  TempDir dir;
  dir.Write("input.txt", "");
  const TestKit::Run r = RunProgram(dir.Path(), {}, TestKit::Into::pipe);
  EXPECT_EQ(r.out, normalRun);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

#ifndef _WIN32
TEST(Run, EveryLineReachesATerminal) {
  TempDir dir;
  dir.Write("input.txt", "");
  const TestKit::Run r = RunOnTerminal(dir);
  EXPECT_EQ(r.out, normalRun);
  EXPECT_EQ(r.status, 255);
}
#endif

TEST(Run, OutputAndErrorInOneFileKeepTheirOrder) {
  TempDir dir;
  dir.Write("input.txt", "tel.x := 1;");
  const TestKit::Run r = RunProgram(dir.Path(), {}, TestKit::Into::oneFile);
  EXPECT_EQ(r.out, TestKit::layoutTable + Lines({"Assign: @(1,5): Undeclared identifier"}));
  EXPECT_EQ(r.status, 255);
}

}  // namespace
