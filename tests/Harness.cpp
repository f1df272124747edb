/*
 * Runs the program's parts inside the test process. InProcess points both standard channels at
 * harness files and makes Lib3::quit throw, so a fatal end becomes status 255 with everything
 * written so far read back. TRestore puts the channels and quit back afterwards. ScnrInput opens
 * the scanner on a file or on memory handed out in chosen read sizes, and reopens it on an empty
 * reader when it goes. Told installs a listener that records reports in one shared list. WholeRun
 * chains these in start-up order.
 */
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

// The throw leaves f at once without ending the process, and destructors run on the way out, so an
// open ScnrInput is let go.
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
  // "w+b" empties the file each time a channel is made, so nothing from an earlier InProcess
  // shows. It also lets Text read back what was written.
  explicit TChannel(const char* name) : path_(Files() / name), f_(std::fopen(path_.c_str(), "w+b")) {
    if (f_ == nullptr) throw std::runtime_error("cannot make " + path_);
  }
  ~TChannel() { std::fclose(f_); }
  TChannel(const TChannel&) = delete;
  TChannel& operator=(const TChannel&) = delete;

  std::FILE* Get() const { return f_; }

  // Everything written so far, whatever the channel had buffered.
  std::string Text() const {
    // Flushing puts buffered bytes into the file. Rewinding is needed between writing and reading
    // on an update stream, and the read starts at byte 0.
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
  // Built first in InProcess, so it is destroyed last and restores these values even when f throws
  // something other than TUnwound.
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
  // The read sizes, used in turn to cap each read; empty means each read takes as much as is
  // asked.
  std::vector<std::uint32_t> sizes;
  std::size_t at = 0;
  std::size_t k = 0;
};

TMemory memory;

std::uint32_t RdMemory(unsigned char* d, std::uint32_t n) {
  TMemory& m = memory;
  // Example: a 10-byte input with sizes {3, 4} and n 4096 gives reads of 3, 4 and 3 bytes, then 0
  // once at reaches the end.
  std::size_t size = std::min<std::size_t>(n, m.in.size() - m.at);
  if (!m.sizes.empty()) size = std::min<std::size_t>(size, m.sizes[m.k++ % m.sizes.size()]);
  std::memcpy(d, m.in.data() + m.at, size);
  m.at += size;
  return static_cast<std::uint32_t>(size);
}

// Each read returns 0 bytes.
std::uint32_t RdNothing(unsigned char*, std::uint32_t) { return 0; }

// Shared by every Told, and cleared whenever a Told is made.
std::vector<Report> reports;

void Token(const Types::TToken& t) { reports.push_back({Report::token, t, {}, {}, {}, {}}); }

void Comment(const Types::TPlace& from, std::uint64_t to) {
  // A comment is kept in token fields with symNull and base 0, so Line prints its span like a
  // token's.
  reports.push_back({Report::comment, {Scnr::symNull, 0, from, to}, {}, {}, {}, {}});
}

void Store(const Types::TStore& st) { reports.push_back({Report::store, {}, st, {}, {}, {}}); }

void Error(Types::TPhase ph, const Types::TPlace& at, Types::TStr msg) {
  // Copies Types::Length(msg) bytes, so the report owns its text.
  reports.push_back({Report::error, {}, {}, ph, at, std::string(msg.s, Types::Length(msg))});
}

std::string Place(const Types::TPlace& p) {
  std::string s = std::to_string(p.l);
  s.append(":").append(std::to_string(p.c)).append("@").append(std::to_string(p.at));
  return s;
}

std::string Line(const Report& r) {
  static const char* const phases[] = {"start", "build", "showDef", "assign", "show"};
  std::string s;
  switch (r.what) {
    case Report::token:
      s.append(SymName(static_cast<Scnr::TSymbol>(r.t.sym)));
      if (r.t.base != 0) s.append(std::to_string(r.t.base));
      s.append(" ").append(Place(r.t.from)).append("-").append(std::to_string(r.t.to));
      break;
    case Report::comment:
      s.append("Comment ").append(Place(r.t.from)).append("-").append(std::to_string(r.t.to));
      break;
    case Report::store:
      s.append("Store ").append(std::to_string(r.s.ofs)).append("+").append(std::to_string(r.s.len));
      s.append("=").append(std::to_string(r.s.num)).append(" by ").append(Place(r.s.stmt));
      s.append(" number ").append(Place(r.s.from)).append("-").append(std::to_string(r.s.to));
      break;
    case Report::error:
      s.append("Error ").append(phases[r.ph]);
      if (r.at.l != 0) s.append(" ").append(Place(r.at));
      s.append(": ").append(r.msg);
      break;
  }
  return s;
}

}  // namespace

const char* SymName(Scnr::TSymbol s) {
  static const char* const names[] = {
      "Null", "Num",  "Id",   "Lit", "Not", "Mul", "Div",  "And",   "Plus", "Minus",
      "Or",   "Eql",  "Neq",  "Lss", "Leq", "Gtr", "Geq",  "LPar",  "LBrk", "LBrc",
      "RBrc", "RBrk", "RPar", "Col", "Bec", "Bar", "Semi", "Comma", "Dot",  "EOS",
  };
  // Any value above symEOS gives "?" instead of indexing past the 30 names.
  return s <= Scnr::symEOS ? names[s] : "?";
}

Told::Told() : Told({Report::token, Report::comment, Report::store, Report::error}) {}

Told::Told(std::initializer_list<Report::What> kinds) : was_(Types::listener) {
  static Types::TListener some;
  // The listener is a single static, so each Told first clears hooks left by an earlier one. Kinds
  // not listed stay unset.
  some = {};
  for (const Report::What k : kinds) {
    if (k == Report::token) some.token = Token;
    if (k == Report::comment) some.comment = Comment;
    if (k == Report::store) some.store = Store;
    if (k == Report::error) some.error = Error;
  }
  reports.clear();
  Types::listener = &some;
}

Told::~Told() { Types::listener = was_; }

const std::vector<Report>& Told::Reports() { return reports; }

std::string Told::Text() {
  std::string s;
  for (const Report& r : reports) s += Line(r) + "\n";
  return s;
}

Run InProcess(const std::function<void()>& f) {
  const TRestore restore;
  const TChannel out("stdout");
  const TChannel err("stderr");
  FIOStd::out = out.Get();
  FIOStd::err = err.Get();
  Lib3::quit = Unwind;
  // The status stays returned when f comes back without quit.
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
  // Passes the length of c_str() counting its terminating NUL.
  Scnr::Open(Types::TStr(path.c_str(), static_cast<std::uint32_t>(path.size() + 1)));
  return ScnrInput();
}

ScnrInput ScnrInput::Bytes(std::string bytes, std::vector<std::uint32_t> sizes) {
  // Replaces memory whole, so at and k start again from 0.
  memory = TMemory{std::move(bytes), std::move(sizes)};
  Scnr::Open(RdMemory);
  return ScnrInput();
}

ScnrInput::~ScnrInput() { Scnr::Open(RdNothing); }

Run WholeRun(const std::string& path) {
  return InProcess([&] {
    // As at start-up: the input is open, and its first block read, before
    // anything is built or written.
    Types::phase = Types::phStart;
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
