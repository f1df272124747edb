// fenwold_runs [OPTION]... -- NAME PROG [ARG]... [-- NAME PROG [ARG]...]...
// Runs the commands in the working directory in turn, round after round, the
// order reversed every other round, and times each run alone: from just
// before the process is started to just after it is reaped, so the figure
// holds its whole start and end. Standard output goes to /dev/null; a run that
// writes to standard error or dies of a signal ends the measurement. Prints
// for every command its median wall time, the spread of the middle half of
// its runs, its rate, its peak resident memory and the median of its page
// faults (the minor faults that wait4 reports for the run).
// Options:
//   --rounds=N   timed rounds (default 5), after
//   --warmup=N   untimed rounds (default 1)
//   --bytes=N    the size of the input, for rates in MiB/s
//   --of=NAME    the rate as a share of NAME's: median over the rounds of
//                NAME's time over the command's time (repeatable)
//   --over=NAME  the time as a multiple of NAME's: median over the rounds of
//                the command's time over NAME's, with its quartiles, the
//                ratio of the two medians and the page faults beyond NAME's
//                (repeatable)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TCmd {
  const char* name;
  char** argv;               // the program and its arguments, ended by nullptr
  std::vector<double> wall;  // seconds, one per timed round
  std::vector<double> flt;   // page faults, one per timed round
  long rss = 0;              // peak resident memory in KiB
};

[[noreturn]] void Fail(const std::string& t) {
  std::fprintf(stderr, "fenwold_runs: %s\n", t.c_str());
  std::exit(1);
}

bool Number(const char* t, std::uint64_t& n) {
  char* e = nullptr;
  n = std::strtoull(t, &e, 10);
  return e != t && *e == '\0';
}

// Reaps the run of c started as pid; returns its resource use. Standard error
// went to the file err, which must still be empty.
rusage Reap(const TCmd& c, pid_t pid, int err) {
  int st = 0;
  rusage ru{};
  if (wait4(pid, &st, 0, &ru) != pid) Fail(std::string("lost ") + c.name);
  if (WIFSIGNALED(st)) Fail(std::string(c.name) + " died of signal " + std::to_string(WTERMSIG(st)));
  struct stat s {};
  if (fstat(err, &s) != 0 || s.st_size != 0) Fail(std::string(c.name) + " wrote to standard error");
  return ru;
}

struct TRun {
  double wall;  // seconds
  long flt;     // minor page faults of the run
};

// Runs c once, started the cheapest way.
TRun Time(const TCmd& c, int err) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err, 2);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int e = posix_spawnp(&pid, c.argv[0], &fa, nullptr, c.argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (e != 0) Fail(std::string("cannot start ") + c.argv[0] + ": " + std::strerror(e));
  const rusage ru = Reap(c, pid, err);
  const auto t1 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), ru.ru_minflt};
}

// Runs c once, started by fork; returns its peak resident memory in KiB. A
// process started by posix_spawn shares this one's memory until it execs, and
// its peak would count that memory; a forked one counts only the few pages
// that it copies from this one.
long Peak(const TCmd& c, int err) {
  const pid_t pid = fork();
  if (pid < 0) Fail("cannot fork");
  if (pid == 0) {
    const int out = open("/dev/null", O_WRONLY);
    if (out < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execvp(c.argv[0], c.argv);
    _exit(127);
  }
  return Reap(c, pid, err).ru_maxrss;  // KiB on Linux
}

// The value below which the share q of v lies, interpolated between ranks.
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (at - static_cast<double>(i)) * (v[i + 1] - v[i]);
}

double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

// Per round, a's time over b's.
std::vector<double> Ratios(const TCmd& a, const TCmd& b) {
  std::vector<double> r;
  for (std::size_t i = 0; i < a.wall.size(); ++i) r.push_back(a.wall[i] / b.wall[i]);
  return r;
}

const TCmd& Find(const std::vector<TCmd>& cmds, const char* name) {
  for (const TCmd& c : cmds) {
    if (std::strcmp(c.name, name) == 0) return c;
  }
  Fail(std::string("no command named ") + name);
}

void Report(const std::vector<TCmd>& cmds, std::uint64_t bytes, const std::vector<const char*>& of,
            const std::vector<const char*>& over) {
  std::printf("%zu rounds, medians; spread: half the range of the middle half of the runs\n",
              cmds[0].wall.size());
  for (const TCmd& c : cmds) {
    const double m = Median(c.wall);
    const double spread = (Quantile(c.wall, 0.75) - Quantile(c.wall, 0.25)) / 2 / m;
    std::printf("  %-16s %11.3f ms  ±%5.1f%%", c.name, m * 1e3, spread * 100);
    if (bytes > 0) std::printf("  %8.1f MiB/s", static_cast<double>(bytes) / (1 << 20) / m);
    std::printf("  peak RSS %6ld KiB  %5.0f faults", c.rss, Median(c.flt));
    for (const char* n : of) std::printf("  %6.3f of %s", Median(Ratios(Find(cmds, n), c)), n);
    for (const char* n : over) {
      const TCmd& b = Find(cmds, n);
      if (&b == &c) continue;
      const std::vector<double> r = Ratios(c, b);
      std::printf("  %.3f x %s (quartiles %.3f, %.3f; ratio of medians %.3f; %+.0f faults)", Median(r), n,
                  Quantile(r, 0.25), Quantile(r, 0.75), m / Median(b.wall), Median(c.flt) - Median(b.flt));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t rounds = 5, warmup = 1, bytes = 0;
  std::vector<const char*> of, over;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const char* a = argv[i];
    const bool ok = std::strncmp(a, "--rounds=", 9) == 0   ? Number(a + 9, rounds) && rounds > 0
                    : std::strncmp(a, "--warmup=", 9) == 0 ? Number(a + 9, warmup)
                    : std::strncmp(a, "--bytes=", 8) == 0  ? Number(a + 8, bytes)
                    : std::strncmp(a, "--of=", 5) == 0     ? (of.push_back(a + 5), true)
                    : std::strncmp(a, "--over=", 7) == 0   ? (over.push_back(a + 7), true)
                                                           : false;
    if (!ok) Fail(std::string("bad option ") + a);
  }
  // Each "--" becomes the end of the command before it.
  std::vector<TCmd> cmds;
  while (i < argc) {
    argv[i++] = nullptr;
    if (i + 1 >= argc || std::strcmp(argv[i], "--") == 0 || std::strcmp(argv[i + 1], "--") == 0) {
      Fail("a command needs a name and a program");
    }
    cmds.push_back({argv[i], argv + i + 1, {}, {}});
    for (i += 2; i < argc && std::strcmp(argv[i], "--") != 0;) ++i;
  }
  if (cmds.empty()) Fail("usage: fenwold_runs [OPTION]... -- NAME PROG [ARG]... [-- NAME PROG [ARG]...]...");
  for (const char* n : of) Find(cmds, n);
  for (const char* n : over) Find(cmds, n);

  std::FILE* err = std::tmpfile();
  if (err == nullptr) Fail("cannot make a temporary file");
  for (TCmd& c : cmds) c.rss = Peak(c, fileno(err));
  const std::size_t k = cmds.size();
  for (std::uint64_t r = 0; r < warmup + rounds; ++r) {
    for (std::size_t j = 0; j < k; ++j) {
      TCmd& c = cmds[r % 2 == 0 ? j : k - 1 - j];
      const TRun t = Time(c, fileno(err));
      if (r >= warmup) {
        c.wall.push_back(t.wall);
        c.flt.push_back(static_cast<double>(t.flt));
      }
    }
  }
  Report(cmds, bytes, of, over);
  return 0;
}
