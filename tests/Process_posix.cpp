// Runs of the program and of child code on POSIX systems: fork, exec, pipes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "FIOStd.h"
#include "Support.h"

namespace TestKit {

namespace {

int Status(int w) {
  if (WIFEXITED(w)) return WEXITSTATUS(w);
  if (WIFSIGNALED(w)) return -WTERMSIG(w);
  return -1000;
}

bool Piped(Into into) { return into == Into::pipe || into == Into::onePipe; }
bool Together(Into into) { return into == Into::oneFile || into == Into::onePipe; }

int OpenFile(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); }

std::string Drain(int fd) {
  std::string s;
  char b[4096];
  for (;;) {
    const ssize_t n = read(fd, b, sizeof b);
    if (n > 0) {
      s.append(b, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return s;
    }
  }
}

// Forks; the child points fds 1 and 2 where into says, inside io, and runs
// body.
Run Fork(const TempDir& io, Into into, const std::function<void()>& body) {
  const std::string out = io / "stdout";
  const std::string err = io / "stderr";
  int p[2] = {-1, -1};
  if (Piped(into) && pipe(p) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int o = Piped(into) ? p[1] : OpenFile(out);
    const int e = Together(into) ? o : OpenFile(err);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(200);
    if (o > 2) close(o);
    if (e > 2 && e != o) close(e);
    if (p[0] >= 0) close(p[0]);
    body();
    std::exit(0);
  }
  std::string piped;
  if (Piped(into)) {
    close(p[1]);
    piped = Drain(p[0]);
    close(p[0]);
  }
  int w = 0;
  waitpid(pid, &w, 0);
  return Run{Status(w), Piped(into) ? piped : Slurp(out), Slurp(err)};
}

}  // namespace

Run RunCommand(const std::string& dir, std::vector<std::string> argv, Into into) {
  TempDir io;
  return Fork(io, into, [&] {
    std::vector<char*> p;
    for (std::string& a : argv) p.push_back(a.data());
    p.push_back(nullptr);
    if (chdir(dir.c_str()) != 0) _exit(201);
    execv(p[0], p.data());
    _exit(202);
  });
}

Run RunChild(const std::function<void()>& f) {
  TempDir io;
  return Fork(io, Into::files, [&] {
    FIOStd::Init();
    FIOStd::out = stdout;
    FIOStd::err = stderr;
    f();
  });
}

}  // namespace TestKit
