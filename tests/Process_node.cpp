// A program in a process of its own under Node, for the WebAssembly build:
// Node's child_process starts it and waits, written once for the case driver.
// A WebAssembly caller cannot read a pipe as the run goes, so standard output
// and standard error go to files, apart or together.
#include <emscripten.h>

#include <stdexcept>

#include "Support.h"

namespace TestKit {

namespace {

// Runs the n words at argv, each ended by a NUL, in dir, with standard input
// from the null device, standard output into the file out and standard error
// into err, or into out too when together. Returns the exit status, -signal
// for a signal, or -1000 when the program could not be started.
// clang-format off
EM_JS(int, Spawn, (const char* argv, int n, const char* dir, const char* out, const char* err, int together), {
  const fs = require('fs');
  const words = [];
  for (let k = 0, p = argv; k < n; ++k) {
    const w = UTF8ToString(p);
    words.push(w);
    p += lengthBytesUTF8(w) + 1;
  }
  const o = fs.openSync(UTF8ToString(out), 'w');
  const e = together ? o : fs.openSync(UTF8ToString(err), 'w');
  const r = require('child_process').spawnSync(words[0], words.slice(1),
                                               {cwd: UTF8ToString(dir), stdio: ['ignore', o, e]});
  fs.closeSync(o);
  if (!together) fs.closeSync(e);
  if (r.error) return -1000;
  if (r.signal) return -(require('os').constants.signals[r.signal] || 1000);
  return r.status;
});
// clang-format on

}  // namespace

struct Child::State {
  TempDir io;
  Run run{};
};

Child::Child(const std::string& dir, std::vector<std::string> argv, const Setup& s) : s_(new State) {
  if (s.inClosed || s.fsize != 0 || s.out != To::file || (s.err != To::file && s.err != To::out)) {
    throw std::runtime_error("no such channel under Node");
  }
  std::string words;
  for (const std::string& a : argv) words.append(a).append(1, '\0');
  const std::string out = s_->io / "stdout";
  const std::string err = s_->io / "stderr";
  const int status = Spawn(words.c_str(), static_cast<int>(argv.size()), dir.c_str(), out.c_str(),
                           err.c_str(), s.err == To::out ? 1 : 0);
  if (status == -1000) throw std::runtime_error("cannot start " + argv.at(0));
  s_->run = Run{status, Slurp(out), Slurp(err)};
}

Child::~Child() = default;

long Child::Id() const { throw std::runtime_error("no process id under Node"); }

std::string Child::ReadLine() { throw std::runtime_error("no piped output under Node"); }

void Child::CloseReader() {}

Run Child::Wait() { return s_->run; }

}  // namespace TestKit
