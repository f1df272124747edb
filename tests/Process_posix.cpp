// A program in a process of its own on POSIX systems: fork, exec and wait,
// written once for every black-box test and the case driver. Needs pipe2 and
// openpty from <pty.h>, as Linux has them.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "Support.h"

namespace TestKit {

namespace {

int Status(int w) {
  if (WIFEXITED(w)) return WEXITSTATUS(w);
  if (WIFSIGNALED(w)) return -WTERMSIG(w);
  return -1000;
}

// The descriptor that the channel t is connected to, opened in the child and
// closed at exec; -1 for a closed channel. The reading test's pipe or
// terminal is made before the fork and comes as mine.
int Descriptor(To t, const std::string& file, int mine) {
  int f = -1;
  int p[2] = {-1, -1};
  switch (t) {
    case To::file: f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); break;
    case To::pipe:
    case To::terminal: f = mine; break;
    case To::out: f = -1; break;
    case To::closed: return -1;
    case To::full: f = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
    case To::gone:
      if (pipe2(p, O_CLOEXEC) == 0) close(p[0]);
      f = p[1];
      break;
  }
  if (f < 0) _exit(203);
  return f;
}

}  // namespace

struct Child::State {
  TempDir io;
  pid_t pid = -1;
  int reader = -1;  // this end of a piped or terminal output
  std::string read;
  bool waited = false;
  Run run{};
};

Child::Child(const std::string& dir, std::vector<std::string> argv, const Setup& s) : s_(new State) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  int theirs = -1;
  if (s.out == To::pipe) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    s_->reader = p[0];
    theirs = p[1];
  } else if (s.out == To::terminal) {
    // Raw: the terminal passes bytes unchanged, so what arrives is exactly
    // what the program wrote.
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&s_->reader, &theirs, nullptr, &raw, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    fcntl(s_->reader, F_SETFD, FD_CLOEXEC);
    fcntl(theirs, F_SETFD, FD_CLOEXEC);
  }
  const std::string out = s_->io / "stdout";
  const std::string err = s_->io / "stderr";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int src[3] = {s.inClosed ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC), Descriptor(s.out, out, theirs),
                  -1};
    src[2] = s.err == To::out ? src[1] : Descriptor(s.err, err, theirs);
    for (int fd = 0; fd < 3; ++fd) {
      if (src[fd] < 0) {
        close(fd);
      } else if (dup2(src[fd], fd) < 0) {
        _exit(204);
      }
    }
    // Restored here, in the child alone: this process may ignore them.
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{s.fsize, s.fsize};
    if (s.fsize != 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(205);
    if (chdir(dir.c_str()) != 0) _exit(201);
    execv(args[0], args.data());
    _exit(202);
  }
  s_->pid = pid;
  // Only the child holds the writing end now: reads end with it.
  if (theirs >= 0) close(theirs);
}

Child::~Child() {
  if (!s_->waited) Wait();
}

long Child::Id() const { return static_cast<long>(s_->pid); }

std::string Child::ReadLine() {
  std::string s;
  char c = '\0';
  while (s_->reader >= 0 && c != '\n') {
    const ssize_t n = read(s_->reader, &c, 1);
    if (n == 1) {
      s += c;
    } else if (n == 0 || errno != EINTR) {
      break;  // a terminal says EIO once the program has closed it
    }
  }
  return s;
}

void Child::CloseReader() {
  if (s_->reader >= 0) close(s_->reader);
  s_->reader = -1;
}

Run Child::Wait() {
  if (s_->waited) return s_->run;
  std::string piped;
  for (std::string line; !(line = ReadLine()).empty();) piped += line;
  const bool wasPiped = s_->reader >= 0;
  CloseReader();
  int w = 0;
  while (waitpid(s_->pid, &w, 0) < 0 && errno == EINTR) {
  }
  s_->waited = true;
  s_->run = Run{Status(w), wasPiped ? piped : Slurp(s_->io / "stdout"), Slurp(s_->io / "stderr")};
  return s_->run;
}

}  // namespace TestKit
