// Output that cannot be delivered: full, closed and readerless channels and a
// file-size limit. Linux only: descriptors, signals, named pipes and /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FIOStd.h"
#include "IO.h"
#include "Lib3.h"
#include "Support.h"

namespace {

using TestKit::Lines;
using TestKit::TempDir;

using TestKit::normalRun;
using TestKit::Slurp;

const std::string cannotWrite = Lines({"IO: Cannot write standard output"});

int Status(int w) {
  if (WIFEXITED(w)) return WEXITSTATUS(w);
  if (WIFSIGNALED(w)) return -WTERMSIG(w);
  return -1000;
}

// What a standard output or error channel of the program is connected to.
enum class TChan {
  file,    // a file, read back after the run
  closed,  // nothing: the descriptor is closed
  full,    // /dev/full, where every write fails with ENOSPC
  gone,    // a pipe whose reader has already closed it
  pipe,    // a pipe that the test reads
};

struct TSetup {
  bool inClosed = false;
  TChan out = TChan::file;
  TChan err = TChan::file;
  rlim_t fsize = RLIM_INFINITY;  // the largest file the program may write
};

struct TChild {
  pid_t pid;
  int out;  // the read end of standard output when it is TChan::pipe
};

// A descriptor above 2 for what channel c is connected to, closed at exec; -1
// for a closed channel. Runs in the child, whose 0 to 2 are still open; the
// test's own pipe is made by Start.
int Source(TChan c, const std::string& file) {
  int f = -1;
  int p[2] = {-1, -1};
  switch (c) {
    case TChan::file: f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); break;
    case TChan::closed: return -1;
    case TChan::full: f = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
    case TChan::gone:
      if (pipe2(p, O_CLOEXEC) == 0) close(p[0]);
      f = p[1];
      break;
    case TChan::pipe: break;
  }
  if (f < 0) _exit(203);
  return f;
}

// Starts the program in dir with its channels set up as s says; standard
// output and error files go to io.
TChild Start(const TempDir& dir, const TempDir& io, const TSetup& s) {
  int p[2] = {-1, -1};
  if (s.out == TChan::pipe && pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv = TestKit::Program();
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int src[3] = {
        s.inClosed ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC),
        s.out == TChan::pipe ? p[1] : Source(s.out, io / "stdout"),
        Source(s.err, io / "stderr"),
    };
    for (int fd = 0; fd < 3; ++fd) {
      if (src[fd] < 0) {
        close(fd);
      } else if (dup2(src[fd], fd) < 0) {
        _exit(204);
      }
    }
    // The test process may ignore these; the program must see them as a user
    // starts it.
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{s.fsize, s.fsize};
    if (s.fsize != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(205);
    if (chdir(dir.Path().c_str()) != 0) _exit(201);
    execv(args[0], args.data());
    _exit(202);
  }
  if (p[1] >= 0) close(p[1]);
  return {pid, p[0]};
}

TestKit::Run Wait(const TChild& c, const TempDir& io) {
  int w = 0;
  waitpid(c.pid, &w, 0);
  return {Status(w), Slurp(io / "stdout"), Slurp(io / "stderr")};
}

// Makes input.txt in dir a named pipe and holds it open both ways, so the
// program opens it at once and waits in its reads. Its input ends when the
// returned descriptor is closed.
int Fifo(const TempDir& dir) {
  const std::string path = dir / "input.txt";
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

struct Case {
  const char* what;
  std::string in;
  TSetup setup;
  std::string out;
  std::string err;
};

TEST(Output, WhatCannotBeWrittenIsReported) {
  const std::string example = Slurp(FENWOLD_EXAMPLE);
  ASSERT_FALSE(example.empty());
  const std::string scnrError = "tel.a := 1; ?";
  // The limit cuts the fourth line of the table after 10 bytes.
  const std::size_t limit = TestKit::layoutTable.find("\r\n  4 ") + 2 + 10;
  const Case cases[] = {
      {"output to /dev/full, empty input", "", {.out = TChan::full}, "", cannotWrite},
      {"output to /dev/full, the example", example, {.out = TChan::full}, "", cannotWrite},
      // The failed table ends the run before the statements are read.
      {"output to /dev/full, a faulty statement", scnrError, {.out = TChan::full}, "", cannotWrite},
      {"output on a file that reaches its size limit",
       example,
       {.fsize = limit},
       normalRun.substr(0, limit),
       cannotWrite},
      {"output closed", example, {.out = TChan::closed}, "", cannotWrite},
      {"output to a pipe its reader has closed", example, {.out = TChan::gone}, "", ""},
      {"input closed; input.txt is still read",
       "tel.a := 1;\ntel.x := 1;",
       {.inClosed = true},
       TestKit::layoutTable,
       Lines({"Assign: @(2,5): Undeclared identifier"})},
      {"error channel closed", scnrError, {.err = TChan::closed}, TestKit::layoutTable, ""},
      {"error channel to /dev/full", scnrError, {.err = TChan::full}, TestKit::layoutTable, ""},
      {"error channel to a pipe its reader has closed",
       scnrError,
       {.err = TChan::gone},
       TestKit::layoutTable,
       ""},
      {"all three closed", example, {.inClosed = true, .out = TChan::closed, .err = TChan::closed}, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    TempDir io;
    dir.Write("input.txt", k.in);
    const TestKit::Run r = Wait(Start(dir, io, k.setup), io);
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(Slurp(dir / "input.txt"), k.in);
  }
}

// The reader takes the first line and closes the pipe. Only then does the
// program's input end, so the leaf listing is always written to a pipe
// without reader, however the two are scheduled: the run ends quietly with 255.
TEST(Output, ReaderThatLeavesAfterTheFirstLine) {
  const std::string first = TestKit::layoutTable.substr(0, TestKit::layoutTable.find('\n') + 1);
  // The input is read in blocks of 4096 bytes, and a read waits for a whole
  // one: this first block lets the table out, the next read waits.
  std::string block = "tel.a := 1;";
  block.resize(4096, ' ');
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE("run " + std::to_string(n));
    TempDir dir;
    TempDir io;
    const int input = Fifo(dir);
    ASSERT_GE(input, 0);
    ASSERT_EQ(write(input, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    const TChild c = Start(dir, io, {.out = TChan::pipe});
    std::string got;
    char ch = '\0';
    while (ch != '\n' && read(c.out, &ch, 1) == 1) got += ch;
    close(c.out);
    close(input);
    const TestKit::Run r = Wait(c, io);
    EXPECT_EQ(got, first);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.status, 255);
  }
}

// The link of the program's descriptor fd, or "" when it has none.
std::string Link(pid_t pid, int fd) {
  char b[4096];
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t n = readlink(path.c_str(), b, sizeof b);
  return n < 0 ? "" : std::string(b, static_cast<std::size_t>(n));
}

// The access mode (O_RDONLY, O_WRONLY, O_RDWR) of the program's descriptor fd.
int Mode(pid_t pid, int fd) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  std::string key;
  while (f >> key) {
    if (key == "flags:") {
      int flags = 0;
      f >> std::oct >> flags;
      return flags & O_ACCMODE;
    }
  }
  return -1;
}

// Closed standard channels keep their numbers while the program runs: each
// is held by /dev/null opened against its direction, and the input takes a
// number of its own.
TEST(Output, ClosedChannelsAreNeverTheInput) {
  TempDir dir;
  TempDir io;
  const int input = Fifo(dir);
  ASSERT_GE(input, 0);
  const std::string path = std::filesystem::canonical(dir / "input.txt").string();
  const TChild c = Start(dir, io, {.inClosed = true, .out = TChan::closed, .err = TChan::closed});
  // The program opens the input read-only (the copy the child had before it
  // started the program is open both ways) and waits in its first read until
  // the input is closed.
  int at = -1;
  for (int tries = 0; at < 0 && tries < 10000; ++tries) {
    for (int fd = 0; fd < 64; ++fd) {
      if (Link(c.pid, fd) == path && Mode(c.pid, fd) == O_RDONLY) at = fd;
    }
    if (at < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::string links[] = {Link(c.pid, 0), Link(c.pid, 1), Link(c.pid, 2)};
  const int modes[] = {Mode(c.pid, 0), Mode(c.pid, 1), Mode(c.pid, 2)};
  close(input);
  if (at < 0) kill(c.pid, SIGKILL);  // it may yet open the input and wait for a writer
  const TestKit::Run r = Wait(c, io);
  EXPECT_GT(at, 2);
  for (int fd = 0; fd < 3; ++fd) EXPECT_EQ(links[fd], "/dev/null") << "descriptor " << fd;
  EXPECT_EQ(modes[0], O_WRONLY);
  EXPECT_EQ(modes[1], O_RDONLY);
  EXPECT_EQ(modes[2], O_RDONLY);
  EXPECT_EQ(r.status, 255);
}

struct WriteCase {
  const char* what;
  bool buffered;  // the stream holds the line until its end
  std::function<void()> write;
  std::string err;
};

// Each console primitive checks its own writes, and the run ends at the first
// that fails: nothing after it runs.
TEST(Output, EveryWriteIsChecked) {
  const WriteCase cases[] = {
      {"WrStr", false, [] { IO::WrStr("abc"); }, cannotWrite},
      {"WrChar", false, [] { IO::WrChar('a'); }, cannotWrite},
      {"WrCard right-aligned", false, [] { IO::WrCard(7, 40); }, cannotWrite},
      {"WrCard left-aligned", false, [] { IO::WrCard(7, -40); }, cannotWrite},
      {"WrLn", false, [] { IO::WrLn(); }, cannotWrite},
      {"the flush at the line end", true,
       [] {
         IO::WrStr("abc");
         IO::WrLn();
       },
       cannotWrite},
      {"WrChar of NUL writes nothing", false, [] { IO::WrChar('\0'); }, "went on"},
  };
  for (const WriteCase& k : cases) {
    SCOPED_TRACE(k.what);
    const TestKit::Run r = TestKit::RunChild([&] {
      Lib3::Init();
      FIOStd::out = std::fopen("/dev/full", "wb");
      if (FIOStd::out == nullptr) _exit(210);
      if (!k.buffered) std::setvbuf(FIOStd::out, nullptr, _IONBF, 0);
      k.write();
      std::fputs("went on", stderr);
    });
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(r.status, 255);
  }
}

// A reader that has gone is not told: the run ends quietly, and at once.
TEST(Output, PipeWithoutReaderEndsQuietly) {
  const TestKit::Run r = TestKit::RunChild([] {
    Lib3::Init();
    int p[2];
    if (pipe(p) != 0) _exit(210);
    close(p[0]);
    FIOStd::out = fdopen(p[1], "wb");
    IO::WrStr("abc");
    IO::WrLn();
    std::fputs("went on", stderr);
  });
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

}  // namespace
