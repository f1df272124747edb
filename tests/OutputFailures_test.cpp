// Output that cannot be delivered: full, closed and readerless channels and a
// file-size limit; closed channels that the input must not take. The built
// program, run as a user runs it. Linux only: descriptors, signals, named
// pipes and /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "Support.h"

namespace {

using TestKit::LayoutTable;
using TestKit::Lines;
using TestKit::NormalRun;
using TestKit::Setup;
using TestKit::Slurp;
using TestKit::TempDir;
using TestKit::To;

const std::string cannotWrite = Lines({"IO: Cannot write standard output"});

// Makes input.txt in dir a named pipe and holds it open both ways, so the
// program opens it at once and waits in its reads. Its input ends when the
// returned descriptor is closed. The descriptor is 100 or above, out of the
// way of the program's own numbers.
int Fifo(const TempDir& dir) {
  const std::string path = dir / "input.txt";
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 100);
  close(fd);
  return high;
}

struct Case {
  const char* what;
  std::string in;
  Setup setup;
  std::string out;
  std::string err;
};

TEST(Output, WhatCannotBeWrittenIsReported) {
  const std::string example = Slurp(TestKit::Source("examples/input.txt"));
  ASSERT_FALSE(example.empty());
  const std::string scnrError = "tel.a := 1; ?";
  // The limit cuts the fourth line of the table after 10 bytes.
  const std::size_t limit = LayoutTable().find("\r\n  4 ") + 2 + 10;
  const Case cases[] = {
      {"output to /dev/full, empty input", "", {.out = To::full}, "", cannotWrite},
      {"output to /dev/full, the example", example, {.out = To::full}, "", cannotWrite},
      // The failed table ends the run before the statements are read.
      {"output to /dev/full, a faulty statement", scnrError, {.out = To::full}, "", cannotWrite},
      {"output on a file that reaches its size limit",
       example,
       {.fsize = limit},
       NormalRun().substr(0, limit),
       cannotWrite},
      {"output closed", example, {.out = To::closed}, "", cannotWrite},
      {"output to a pipe its reader has closed", example, {.out = To::gone}, "", ""},
      {"input closed; input.txt is still read",
       "tel.a := 1;\ntel.x := 1;",
       {.inClosed = true},
       LayoutTable(),
       Lines({"Assign: @(2,5): Undeclared identifier"})},
      {"error channel closed", scnrError, {.err = To::closed}, LayoutTable(), ""},
      {"error channel to /dev/full", scnrError, {.err = To::full}, LayoutTable(), ""},
      {"error channel to a pipe its reader has closed", scnrError, {.err = To::gone}, LayoutTable(), ""},
      {"all three closed", example, {.out = To::closed, .err = To::closed, .inClosed = true}, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    dir.Write("input.txt", k.in);
    EXPECT_EQ(TestKit::RunProgram(dir.Path(), {}, k.setup), (TestKit::Run{255, k.out, k.err}));
    EXPECT_EQ(Slurp(dir / "input.txt"), k.in);
  }
}

// The reader takes the first line and closes the pipe. Only then does the
// program's input end, so the leaf listing is always written to a pipe
// without reader, however the two are scheduled: the run ends quietly with 255.
TEST(Output, ReaderThatLeavesAfterTheFirstLine) {
  const std::string first = LayoutTable().substr(0, LayoutTable().find('\n') + 1);
  // The input is read in blocks of 4096 bytes, and a read waits for a whole
  // one: this first block lets the table out, the next read waits.
  std::string block = "tel.a := 1;";
  block.resize(4096, ' ');
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE("run " + std::to_string(n));
    TempDir dir;
    const int input = Fifo(dir);
    ASSERT_GE(input, 0);
    ASSERT_EQ(write(input, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    TestKit::Child c(dir.Path(), TestKit::Program(), {.out = To::pipe});
    const std::string got = c.ReadLine();
    c.CloseReader();
    close(input);
    const TestKit::Run r = c.Wait();
    EXPECT_EQ(got, first);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.status, 255);
  }
}

// The target of the program's descriptor fd, or "" when it has none.
std::string Link(long pid, int fd) {
  char b[4096];
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t n = readlink(path.c_str(), b, sizeof b);
  return n < 0 ? "" : std::string(b, static_cast<std::size_t>(n));
}

// With all three standard channels closed, the input still gets a number of
// its own: were it 0, 1 or 2, a write meant for a channel would reach it. The
// program waits in its first read from the named pipe, where it is looked at.
TEST(Output, ClosedChannelsAreNeverTheInput) {
  TempDir dir;
  const int input = Fifo(dir);
  ASSERT_GE(input, 0);
  const std::string path = std::filesystem::canonical(dir / "input.txt").string();
  TestKit::Child c(dir.Path(), TestKit::Program(), {.out = To::closed, .err = To::closed, .inClosed = true});
  // The child's copy of ours is 100 or above until it starts the program; the
  // program's own is the one below.
  int at = -1;
  for (int tries = 0; at < 0 && tries < 10000; ++tries) {
    for (int fd = 0; fd < 64; ++fd) {
      if (Link(c.Id(), fd) == path) at = fd;
    }
    if (at < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  close(input);
  if (at < 0) kill(static_cast<pid_t>(c.Id()), SIGKILL);  // it may yet open the input and wait for a writer
  const TestKit::Run r = c.Wait();
  EXPECT_GT(at, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

}  // namespace
