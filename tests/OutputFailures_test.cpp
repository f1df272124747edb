// Output that cannot be delivered: full, closed and readerless channels and a
// file-size limit; closed channels that the input must not take. The built
// program, run as a user runs it. Left out on Windows, which has no such
// descriptors, signals or named pipes; /dev/full and /proc are Linux's, and
// the cases that need them are skipped where they are missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "Expect.h"
#include "Support.h"

namespace {

namespace fs = std::filesystem;

using TestKit::LayoutTable;
using TestKit::NormalRun;
using TestKit::Slurp;
using TestKit::TempDir;
using TestKit::To;

const char* const cannotWrite = "IO: Cannot write standard output";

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

// What a run leaves on standard output.
enum class Out {
  nothing,
  table,
  cut,  // the table and the paths, up to the file-size limit
};

struct Case {
  const char* name;
  const char* in;  // the example when none
  TestKit::Setup setup;
  Out out;
  const char* err;  // the error line; none when standard error stays empty
};

void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

const char* const scnrError = "tel.a := 1; ?";

// The heading and three rows of the table, 37 bytes each with the line end,
// and 10 bytes of the fourth row.
constexpr std::uint64_t limit = 4 * 37 + 10;

const Case cases[] = {
    {"FullEmptyInput", "", {.out = To::full}, Out::nothing, cannotWrite},
    {"FullTheExample", nullptr, {.out = To::full}, Out::nothing, cannotWrite},
    // The failed table ends the run before the statements are read.
    {"FullAFaultyStatement", scnrError, {.out = To::full}, Out::nothing, cannotWrite},
    {"FileThatReachesItsSizeLimit", nullptr, {.fsize = limit}, Out::cut, cannotWrite},
    {"OutputClosed", nullptr, {.out = To::closed}, Out::nothing, cannotWrite},
    {"PipeItsReaderHasClosed", nullptr, {.out = To::gone}, Out::nothing, nullptr},
    {"InputClosedInputTxtStillRead",
     "tel.a := 1;\ntel.x := 1;",
     {.inClosed = true},
     Out::table,
     "Assign: @(2,5): Undeclared identifier"},
    {"ErrorChannelClosed", scnrError, {.err = To::closed}, Out::table, nullptr},
    {"ErrorChannelFull", scnrError, {.err = To::full}, Out::table, nullptr},
    {"ErrorChannelToAPipeItsReaderHasClosed", scnrError, {.err = To::gone}, Out::table, nullptr},
    {"AllThreeClosed",
     nullptr,
     {.out = To::closed, .err = To::closed, .inClosed = true},
     Out::nothing,
     nullptr},
};

class Undelivered : public testing::TestWithParam<Case> {};

TEST_P(Undelivered, IsReportedAndTheInputStays) {
  const Case& k = GetParam();
  if ((k.setup.out == To::full || k.setup.err == To::full) && !fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  const std::string in = k.in != nullptr ? k.in : Slurp(TestKit::SourcePath("examples/input.txt"));
  ASSERT_FALSE(in.empty() && k.in == nullptr) << "no example input";
  const std::string out = k.out == Out::table ? LayoutTable()
                          : k.out == Out::cut ? NormalRun().substr(0, static_cast<std::size_t>(k.setup.fsize))
                                              : "";
  const TempDir dir;
  dir.Write("input.txt", in);
  EXPECT_RUN(TestKit::RunProgram(dir.Path(), {}, k.setup),
             k.err != nullptr ? TestKit::Ended(out, k.err) : TestKit::Ended(out));
  const std::string input = Slurp(dir / "input.txt");
  EXPECT_TEXT(input, in);
}

INSTANTIATE_TEST_SUITE_P(OutputFailures, Undelivered, testing::ValuesIn(cases), TestKit::RowName());

// The reader takes the first line and closes the pipe. Only then does the
// program's input end, so the leaf listing is always written to a pipe
// without reader, however the two are scheduled: the run ends quietly with 255.
TEST(OutputFailures, ReaderThatLeavesAfterTheFirstLine) {
  const std::string first = LayoutTable().substr(0, LayoutTable().find('\n') + 1);
  // The input is read in blocks of 4096 bytes, and a read waits for a whole
  // one: this first block lets the table out, the next read waits.
  std::string block = "tel.a := 1;";
  block.resize(4096, ' ');
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE("run " + std::to_string(n));
    const TempDir dir;
    const int input = Fifo(dir);
    ASSERT_GE(input, 0);
    ASSERT_EQ(write(input, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    TestKit::Child c(dir.Path(), TestKit::Program(), {.out = To::pipe});
    const std::string delivered = c.ReadLine();
    c.CloseReader();
    close(input);
    EXPECT_TEXT(delivered, first);
    // The rest went to the pipe without reader, and no error to standard error.
    ASSERT_RUN(c.Wait(), TestKit::Ended(""));
  }
}

// The target of the program's descriptor fd, or "" when it has none.
std::string Link(long pid, int fd) {
  char b[4096];
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t n = readlink(path.c_str(), b, sizeof b);
  return n < 0 ? "" : std::string(b, static_cast<std::size_t>(n));
}

// Standard channels closed at start, all three or one alone, and the run
// that follows on an empty input.
struct Closed {
  const char* name;
  TestKit::Setup setup;
  bool listed;      // whether the table and the paths reach standard output
  const char* err;  // the error line; none when standard error stays empty
};

void PrintTo(const Closed& k, std::ostream* os) { *os << k.name; }

const Closed closedChannels[] = {
    {"AllThree", {.out = To::closed, .err = To::closed, .inClosed = true}, false, nullptr},
    {"Input", {.inClosed = true}, true, nullptr},
    {"Output", {.out = To::closed}, false, cannotWrite},
    {"Error", {.err = To::closed}, true, nullptr},
};

class ClosedChannels : public testing::TestWithParam<Closed> {};

// The input still gets a number of its own: were it that of a closed channel,
// a write meant for the channel would reach it. The program waits in its
// first read from the named pipe, where it is looked at.
TEST_P(ClosedChannels, AreNeverTheInput) {
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc here";
  const Closed& k = GetParam();
  const TempDir dir;
  const int input = Fifo(dir);
  ASSERT_GE(input, 0);
  const std::string path = fs::canonical(dir / "input.txt").string();
  TestKit::Child c(dir.Path(), TestKit::Program(), k.setup);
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
  const std::string out = k.listed ? NormalRun() : "";
  EXPECT_RUN(c.Wait(), k.err != nullptr ? TestKit::Ended(out, k.err) : TestKit::Ended(out));
  EXPECT_GT(at, 2) << "the input took the number of a closed standard channel";
}

INSTANTIATE_TEST_SUITE_P(OutputFailures, ClosedChannels, testing::ValuesIn(closedChannels),
                         TestKit::RowName());

}  // namespace
