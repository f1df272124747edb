// What "input.txt" is in the file system: missing, a folder, links, a file
// that cannot be opened or read, a named pipe. The built program, run as a
// user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Expect.h"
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
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#endif

namespace {

namespace fs = std::filesystem;

using TestKit::Ended;
using TestKit::LayoutTable;
using TestKit::RunProgram;
using TestKit::TempDir;

const char* const missing = "Scnr: Open: Input file does not exist";
const char* const cannot = "Scnr: Open: Cannot open input file";

struct StartUp {
  const char* name;
  void (*make)(const TempDir&);  // puts "input.txt" in place
  const char* err;
};

void PrintTo(const StartUp& k, std::ostream* os) { *os << k.name; }

const StartUp startUps[] = {
    {"NoInputFile", [](const TempDir&) {}, missing},
    {"Folder", [](const TempDir& d) { fs::create_directory(d / "input.txt"); }, cannot},
// Symbolic links need a privilege on Windows, and wine makes none.
#ifndef _WIN32
    {"LinkToAFolder", [](const TempDir& d) { fs::create_directory_symlink(".", d / "input.txt"); }, cannot},
    {"DanglingLink", [](const TempDir& d) { fs::create_symlink("nowhere.txt", d / "input.txt"); }, cannot},
#endif
};

class StartUps : public testing::TestWithParam<StartUp> {};

TEST_P(StartUps, PrintNothingButTheError) {
  const TempDir dir;
  GetParam().make(dir);
  EXPECT_RUN(RunProgram(dir.Path()), Ended("", GetParam().err));
}

INSTANTIATE_TEST_SUITE_P(InputFile, StartUps, testing::ValuesIn(startUps), TestKit::RowName());

// The name is looked up as the file system looks names up: where letter case
// does not count (Windows, and so wine), "INPUT.TXT" is the input file.
TEST(InputFile, NamedInAnotherCase) {
  const TempDir dir;
  dir.Write("INPUT.TXT", "tel.a := 256;");
  const bool foldsCase = fs::exists(dir / "input.txt");
  EXPECT_RUN(RunProgram(dir.Path()),
             foldsCase ? Ended(LayoutTable(), "Assign: @(1,10): Number too large") : Ended("", missing));
}

#ifdef _WIN32
// Windows has no mode bits that forbid reading; a file that another process
// holds open without sharing it cannot be opened either.
TEST(InputFile, HeldWithoutSharingCannotBeOpened) {
  const TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  const HANDLE held = CreateFileW(fs::path(dir / "input.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const TestKit::Run r = RunProgram(dir.Path());
  CloseHandle(held);
  EXPECT_RUN(r, Ended("", cannot));
}
#else
// Mode bits that forbid reading, a user to drop to, /proc and symbolic links
// are POSIX only.

// The program found on PATH; none when it is not there.
std::string OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path == nullptr ? "" : path;
  while (!dirs.empty()) {
    const std::size_t colon = std::min(dirs.find(':'), dirs.size());
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs.remove_prefix(std::min(colon + 1, dirs.size()));
  }
  return "";
}

// The command that runs the built program as a user who may not open what
// its mode bits forbid. Root may open any file and search any folder, so as
// root it runs as the user nobody, through setpriv; none when root has no
// setpriv.
std::optional<std::vector<std::string> > Unprivileged() {
  std::vector<std::string> argv = TestKit::Program();
  if (geteuid() != 0) return argv;
  const std::string setpriv = OnPath("setpriv");
  if (setpriv.empty()) return std::nullopt;
  argv.insert(argv.begin(), {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

const char* const noSetpriv = "the tests run as root, and no setpriv on PATH runs the program as nobody";

TEST(InputFile, UnreadableFileCannotBeOpened) {
  const auto argv = Unprivileged();
  if (!argv) GTEST_SKIP() << noSetpriv;
  const TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  fs::permissions(dir / "input.txt", fs::perms::none);
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  EXPECT_RUN(TestKit::RunCommand(dir.Path(), *argv), Ended("", cannot));
}

// In a folder that may not be searched the entry is there but cannot be
// looked at: it cannot be opened, and it is not missing. The folder loses its
// search permission once the run stands in it.
TEST(InputFile, InAFolderThatMayNotBeSearchedCannotBeOpened) {
  const auto unprivileged = Unprivileged();
  if (!unprivileged) GTEST_SKIP() << noSetpriv;
  const TempDir dir;
  dir.Write("input.txt", "tel.a := 1;");
  std::vector<std::string> argv = {"/bin/sh", "-c", "chmod a-x . && exec \"$@\"", "sh"};
  argv.insert(argv.end(), unprivileged->begin(), unprivileged->end());
  EXPECT_RUN(TestKit::RunCommand(dir.Path(), argv), Ended("", cannot));
}

// A file of 2 GiB or more opens like any other, also where long and size_t
// have 32 bits. It is sparse, and its first statement fails, so the run reads
// one block of it.
TEST(InputFile, FileOf3GiBIsRead) {
  const TempDir dir;
  dir.Write("input.txt", "tel.z := 1;\n");
  fs::resize_file(dir / "input.txt", std::uintmax_t{3} << 30);
  EXPECT_RUN(RunProgram(dir.Path()), Ended(LayoutTable(), "Assign: @(1,5): Undeclared identifier"));
}

// The scanner's start-up lets go of a file that was opened before it, as a
// test opens one, and reads "input.txt" from its start.
TEST(InputFile, StartLetsGoOfAFileOpenedBefore) {
  const TempDir dir;
  dir.Write("input.txt", "fromInput");
  dir.Write("before.txt", "fromBefore");
  EXPECT_RUN(TestKit::RunCommand(dir.Path(), TestKit::Command(FENWOLD_START_PROBE)),
             Ended("fromInput, before.txt open, closed\n"));
}

// Reading a process's own memory from address 0 opens fine and fails at once;
// the failure must end the run, not pass for an empty file.
TEST(InputFile, ReadFailureEndsTheRunAtItsPosition) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  const TempDir dir;
  fs::create_symlink("/proc/self/mem", dir / "input.txt");
  EXPECT_RUN(RunProgram(dir.Path()), Ended("", "Scnr:  @(1,1): Get: Cannot read input file"));
}

// Only the name is tested without following a link; a link to a file reads it.
TEST(InputFile, LinkToAFileIsRead) {
  const TempDir dir;
  dir.Write("real.txt", "tel.a := 256;\n");
  fs::create_symlink("real.txt", dir / "input.txt");
  EXPECT_RUN(RunProgram(dir.Path()), Ended(LayoutTable(), "Assign: @(1,10): Number too large"));
}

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
TEST(InputFile, NamedPipeReadInPieces) {
  const TempDir dir;
  const std::string fifo = dir / "input.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> pieces{"tel.e[3", "].f := 2", "58;\n", "tel.x", " := 1;\n"};
  std::thread writer(Feed, fifo, std::cref(pieces));
  const TestKit::Run r = RunProgram(dir.Path());
  const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  close(release);
  EXPECT_RUN(r, Ended(LayoutTable(), "Assign: @(2,5): Undeclared identifier"));
}
#endif

}  // namespace
