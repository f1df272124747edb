#include "Harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "FIOStd.h"
#include "Fenwold.h"
#include "Lib3.h"
#include "Scnr.h"
#include "Support.h"

namespace TestKit {

namespace {

// Thrown by quit; only the harness catches it.
struct TUnwound {};

[[noreturn]] void Unwind() { throw TUnwound{}; }

// The folder of the harness's channel files, for the whole test process.
const TempDir& Files() {
  static const TempDir dir;
  return dir;
}

// A channel on a file of the harness: a real FILE*, as the program's own
// channels are, so that every write and flush behaves as in a run.
class TChannel {
 public:
  explicit TChannel(const char* name) : path_(Files() / name), f_(std::fopen(path_.c_str(), "w+b")) {
    if (f_ == nullptr) throw std::runtime_error("cannot make " + path_);
  }
  ~TChannel() { std::fclose(f_); }
  TChannel(const TChannel&) = delete;
  TChannel& operator=(const TChannel&) = delete;

  std::FILE* Get() const { return f_; }

  // Everything written so far, whatever the channel had buffered.
  std::string Text() const {
    std::fflush(f_);
    std::string s;
    std::rewind(f_);
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f_)) > 0;) s.append(b, n);
    return s;
  }

 private:
  std::string path_;
  std::FILE* f_;
};

// What InProcess changes, put back when it goes.
class TRestore {
 public:
  TRestore() : out_(FIOStd::out), err_(FIOStd::err), quit_(Lib3::quit) {}
  ~TRestore() {
    FIOStd::out = out_;
    FIOStd::err = err_;
    Lib3::quit = quit_;
  }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  FIOStd::TChan out_;
  FIOStd::TChan err_;
  void (*quit_)();
};

// The input from memory that ScnrInput hands the scanner.
struct TMemory {
  std::string in;
  std::vector<std::uint32_t> sizes;
  std::size_t at = 0;
  std::size_t k = 0;
};

TMemory memory;

std::uint32_t RdMemory(unsigned char* d, std::uint32_t n) {
  TMemory& m = memory;
  std::size_t size = std::min<std::size_t>(n, m.in.size() - m.at);
  if (!m.sizes.empty()) size = std::min<std::size_t>(size, m.sizes[m.k++ % m.sizes.size()]);
  std::memcpy(d, m.in.data() + m.at, size);
  m.at += size;
  return static_cast<std::uint32_t>(size);
}

std::uint32_t RdNothing(unsigned char*, std::uint32_t) { return 0; }

}  // namespace

Run InProcess(const std::function<void()>& f) {
  const TRestore restore;
  const TChannel out("stdout");
  const TChannel err("stderr");
  FIOStd::out = out.Get();
  FIOStd::err = err.Get();
  Lib3::quit = Unwind;
  Run r{returned, "", ""};
  try {
    f();
  } catch (const TUnwound&) {
    r.status = 255;
  }
  r.out = out.Text();
  r.err = err.Text();
  return r;
}

// Each opens before the guard exists: an input that cannot be opened leaves
// nothing to let go of.
ScnrInput ScnrInput::File(const std::string& path) {
  Scnr::Open(Types::TStr(path.c_str(), static_cast<std::uint32_t>(path.size() + 1)));
  return ScnrInput();
}

ScnrInput ScnrInput::Bytes(std::string bytes, std::vector<std::uint32_t> sizes) {
  memory = TMemory{std::move(bytes), std::move(sizes)};
  Scnr::Open(RdMemory);
  return ScnrInput();
}

ScnrInput::~ScnrInput() { Scnr::Open(RdNothing); }

Run WholeRun(const std::string& path) {
  return InProcess([&] {
    // As at start-up: the input is open, and its first block read, before
    // anything is built or written.
    const ScnrInput in = ScnrInput::File(path);
    Fenwold::InitState();
    Fenwold::Build();
    Fenwold::ShowDef();
    Fenwold::Assign();
    Fenwold::Show();
    Lib3::End();
  });
}

}  // namespace TestKit
