// What "input.txt" is in the file system: missing, a folder, links, a file
// that cannot be opened or read, a named pipe. The built program, run as a
// user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace {

namespace fs = std::filesystem;

using TestKit::Lines;
using TestKit::RunProgram;
using TestKit::TempDir;

struct StartUp {
  const char* what;
  std::function<void(const TempDir&)> make;  // puts "input.txt" in place
  std::string err;
};

TEST(Input, StartUpFailuresPrintNothingButTheError) {
  const std::string missing = Lines({"Scnr: Open: Input file does not exist"});
  const std::string cannot = Lines({"Scnr: Open: Cannot open input file"});
  const StartUp cases[] = {
      {"no input.txt", [](const TempDir&) {}, missing},
      {"a folder", [](const TempDir& d) { fs::create_directory(d / "input.txt"); }, cannot},
  // Symbolic links need a privilege on Windows, and wine makes none.
#ifndef _WIN32
      {"a link to a folder", [](const TempDir& d) { fs::create_directory_symlink(".", d / "input.txt"); },
       cannot},
      {"a dangling link", [](const TempDir& d) { fs::create_symlink("nowhere.txt", d / "input.txt"); },
       cannot},
#endif
  };
  for (const StartUp& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    k.make(dir);
    EXPECT_EQ(RunProgram(dir.Path()), (TestKit::Run{255, "", k.err}));
  }
}

// The name is looked up as the file system looks names up: where letter case
// does not count (Windows, and so wine), "INPUT.TXT" is the input file.
TEST(Input, FileNamedInAnotherCase) {
  TempDir dir;
  dir.Write("INPUT.TXT", "tel.a := 256;");
  const bool foldsCase = fs::exists(dir / "input.txt");
  const TestKit::Run want =
      foldsCase ? TestKit::Run{255, TestKit::LayoutTable(), Lines({"Assign: @(1,10): Number too large"})}
                : TestKit::Run{255, "", Lines({"Scnr: Open: Input file does not exist"})};
  EXPECT_EQ(RunProgram(dir.Path()), want);
}

#ifdef _WIN32
// Windows has no mode bits that forbid reading; a file that another process
// holds open without sharing it cannot be opened either.
TEST(Input, FileHeldWithoutSharingCannotBeOpened) {
  TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  const HANDLE held = CreateFileW(fs::path(dir / "input.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const TestKit::Run r = RunProgram(dir.Path());
  CloseHandle(held);
  EXPECT_EQ(r, (TestKit::Run{255, "", Lines({"Scnr: Open: Cannot open input file"})}));
}
#else
// Mode bits that forbid reading, a user to drop to, /proc and symbolic links
// are POSIX only.

// Root may open any file and search any folder, so as root argv runs as the
// user nobody.
std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
  if (geteuid() == 0)
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

TEST(Input, UnreadableFileCannotBeOpened) {
  TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  fs::permissions(dir / "input.txt", fs::perms::none);
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  EXPECT_EQ(TestKit::RunCommand(dir.Path(), Unprivileged(TestKit::Program())),
            (TestKit::Run{255, "", Lines({"Scnr: Open: Cannot open input file"})}));
}

// In a folder that may not be searched the entry is there but cannot be
// looked at: it cannot be opened, and it is not missing. The folder loses its
// search permission once the run stands in it.
TEST(Input, FileInAFolderThatMayNotBeSearchedCannotBeOpened) {
  TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  std::vector<std::string> argv = {"/bin/sh", "-c", "chmod a-x . && exec \"$@\"", "sh"};
  for (std::string& a : Unprivileged(TestKit::Program())) argv.push_back(std::move(a));
  EXPECT_EQ(TestKit::RunCommand(dir.Path(), argv),
            (TestKit::Run{255, "", Lines({"Scnr: Open: Cannot open input file"})}));
}

// A file of 2 GiB or more opens like any other, also where long and size_t
// have 32 bits. It is sparse, and its first statement fails, so the run reads
// one block of it.
TEST(Input, FileOf3GiBIsRead) {
  TempDir dir;
  dir.Write("input.txt", "tel.z := 1;\n");
  ASSERT_EQ(TestKit::RunCommand(dir.Path(), {"/usr/bin/truncate", "-s", "3G", "input.txt"}).status, 0);
  EXPECT_EQ(RunProgram(dir.Path()),
            (TestKit::Run{255, TestKit::LayoutTable(), Lines({"Assign: @(1,5): Undeclared identifier"})}));
}

// The scanner's start-up lets go of a file that was opened before it, as a
// test opens one, and reads "input.txt" from its start.
TEST(Input, StartLetsGoOfAFileOpenedBefore) {
  TempDir dir;
  dir.Write("input.txt", "fromInput");
  dir.Write("before.txt", "fromBefore");
  EXPECT_EQ(TestKit::RunCommand(dir.Path(), TestKit::Command(FENWOLD_START_PROBE)),
            (TestKit::Run{255, "fromInput, before.txt open, closed\n", ""}));
}

// Reading a process's own memory from address 0 opens fine and fails at once;
// the failure must end the run, not pass for an empty file.
TEST(Input, ReadFailureEndsTheRunAtItsPosition) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  TempDir dir;
  fs::create_symlink("/proc/self/mem", dir / "input.txt");
  EXPECT_EQ(RunProgram(dir.Path()),
            (TestKit::Run{255, "", Lines({"Scnr:  @(1,1): Get: Cannot read input file"})}));
}

// Only the name is tested without following a link; a link to a file reads it.
TEST(Input, LinkToAFileIsRead) {
  TempDir dir;
  dir.Write("real.txt", "tel.a := 256;\n");
  fs::create_symlink("real.txt", dir / "input.txt");
  EXPECT_EQ(RunProgram(dir.Path()),
            (TestKit::Run{255, TestKit::LayoutTable(), Lines({"Assign: @(1,10): Number too large"})}));
}
#endif

// The file of the working folder is read from its first byte, and once: an
// error in its first token names line 1, column 1, and one after a statement
// that was read names its own place.
TEST(Input, InputOfTheWorkingFolderIsReadFromItsStart) {
  TempDir dir;
  dir.Write("input.txt", "?");
  EXPECT_EQ(RunProgram(dir.Path()),
            (TestKit::Run{255, TestKit::LayoutTable(), Lines({"Scnr:  @(1,1): Invalid character"})}));
  dir.Write("input.txt", "tel.a := 1; ?");
  EXPECT_EQ(RunProgram(dir.Path()),
            (TestKit::Run{255, TestKit::LayoutTable(), Lines({"Scnr:  @(1,13): Invalid character"})}));
}

#ifndef _WIN32
// Writes the pieces into the named pipe with pauses, so the program sees
// short reads. A program that ended early leaves the pipe without reader: the
// write fails, and SIGPIPE, blocked in this thread alone, stays with it.
void Feed(const std::string& fifo, const std::vector<std::string>& pieces) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  const int fd = open(fifo.c_str(), O_WRONLY);
  if (fd < 0) return;
  for (const std::string& s : pieces) {
    if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(fd);
}

// A short read is no end of input: a statement split over several reads is
// read whole, and only the closed pipe ends the input.
TEST(Input, NamedPipeReadInPieces) {
  TempDir dir;
  const std::string fifo = dir / "input.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> pieces{"tel.e[3", "].f := 2", "58;\n", "tel.x", " := 1;\n"};
  std::thread writer(Feed, fifo, std::cref(pieces));
  const TestKit::Run r = RunProgram(dir.Path());
  const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  close(release);
  EXPECT_EQ(r, (TestKit::Run{255, TestKit::LayoutTable(), Lines({"Assign: @(2,5): Undeclared identifier"})}));
}
#endif

}  // namespace
