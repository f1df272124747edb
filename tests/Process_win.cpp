// Runs of the program and of child code on Windows: CreateProcess, and for a
// child this test binary run again on the running test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "FIOStd.h"
#include "Support.h"

namespace TestKit {

namespace {

namespace fs = std::filesystem;

// One argument on a command line, as the C runtime splits it again.
std::wstring Quoted(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
  std::wstring q = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : a) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    q += c;
  }
  q.append(2 * slashes, L'\\');
  return q + L"\"";
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return h_; }
  HANDLE* Put() { return &h_; }
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

HANDLE Create(const std::string& path, DWORD access, DWORD disposition) {
  const HANDLE h = CreateFileW(fs::path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return h;
}

std::string Drain(HANDLE h) {
  std::string s;
  char b[4096];
  DWORD n = 0;
  while (ReadFile(h, b, sizeof b, &n, nullptr) && n > 0) s.append(b, n);
  return s;
}

// Starts the command line in dir (none: this process's) with its standard
// streams where into says, inside io, and waits for its end.
Run Start(const TempDir& io, std::wstring line, const wchar_t* dir, Into into) {
  const bool piped = into == Into::pipe || into == Into::onePipe;
  const bool together = into == Into::oneFile || into == Into::onePipe;
  Handle in(Create("NUL", GENERIC_READ, OPEN_EXISTING));
  Handle read;
  Handle out;
  if (piped) {
    if (!CreatePipe(read.Put(), out.Put(), &inherited, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
  } else {
    *out.Put() = Create(io / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
  }
  Handle err(together ? INVALID_HANDLE_VALUE : Create(io / "stderr", GENERIC_WRITE, CREATE_ALWAYS));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.Get();
  si.hStdOutput = out.Get();
  si.hStdError = together ? out.Get() : err.Get();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir, &si, &pi)) {
    throw std::runtime_error("CreateProcess failed: " + std::to_string(GetLastError()));
  }
  Handle process(pi.hProcess);
  Handle thread(pi.hThread);
  // Only the child holds the writing ends now: the pipe ends with it.
  out.Close();
  err.Close();
  const std::string text = piped ? Drain(read.Get()) : "";
  WaitForSingleObject(process.Get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return Run{static_cast<int>(code), piped ? text : Slurp(io / "stdout"), Slurp(io / "stderr")};
}

// The child's part of RunChild: FENWOLD_CHILD names the call of the test
// that is the child's ("k|stdout|stderr").
struct TChild {
  bool active = false;
  unsigned k = 0;
  std::string out;
  std::string err;
};

const TChild child = [] {
  TChild c;
  const char* v = std::getenv("FENWOLD_CHILD");
  if (v == nullptr) return c;
  const std::string s = v;
  const std::size_t a = s.find('|');
  const std::size_t b = s.find('|', a + 1);
  if (a == std::string::npos || b == std::string::npos) return c;
  c.active = true;
  c.k = static_cast<unsigned>(std::stoul(s.substr(0, a)));
  c.out = s.substr(a + 1, b - a - 1);
  c.err = s.substr(b + 1);
  return c;
}();

// The number of RunChild calls that the running test has made.
class TCalls : public testing::EmptyTestEventListener {
 public:
  unsigned n = 0;
  void OnTestStart(const testing::TestInfo&) override { n = 0; }
};

TCalls* const calls = [] {
  auto* c = new TCalls;
  testing::UnitTest::GetInstance()->listeners().Append(c);  // the listeners own it
  return c;
}();

// Points the standard stream fd, and its Windows handle, at a new file.
void PointAt(int fd, DWORD std, const std::string& path) {
  const int f =
      _wopen(fs::path(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (f < 0 || _dup2(f, fd) != 0) std::_Exit(200);
  _close(f);
  SetStdHandle(std, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

[[noreturn]] void BeChild(const std::function<void()>& f) {
  std::fflush(nullptr);
  PointAt(1, STD_OUTPUT_HANDLE, child.out);
  PointAt(2, STD_ERROR_HANDLE, child.err);
  FIOStd::Init();
  FIOStd::out = stdout;
  FIOStd::err = stderr;
  f();
  std::exit(0);
}

std::wstring Self() {
  std::wstring b(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, b.data(), static_cast<DWORD>(b.size()));
  if (n == 0 || n == b.size()) throw std::runtime_error("GetModuleFileName failed");
  b.resize(n);
  return b;
}

// Sets an environment variable of this process, which children inherit,
// until the object goes.
class TSetEnv {
 public:
  TSetEnv(const wchar_t* name, const std::wstring& value) : name_(name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    had_ = n > 0;
    if (had_) {
      old_.resize(n);
      old_.resize(GetEnvironmentVariableW(name, old_.data(), n));
    }
    if (!SetEnvironmentVariableW(name, value.c_str()))
      throw std::runtime_error("SetEnvironmentVariable failed");
  }
  ~TSetEnv() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
  TSetEnv(const TSetEnv&) = delete;
  TSetEnv& operator=(const TSetEnv&) = delete;

 private:
  const wchar_t* name_;
  bool had_;
  std::wstring old_;
};

}  // namespace

Run RunCommand(const std::string& dir, std::vector<std::string> argv, Into into) {
  std::wstring line;
  for (const std::string& a : argv) line += (line.empty() ? L"" : L" ") + Quoted(fs::path(a).wstring());
  TempDir io;
  return Start(io, line, fs::path(dir).c_str(), into);
}

Run RunChild(const std::function<void()>& f) {
  const unsigned k = calls->n++;
  if (child.active) {
    if (k == child.k) BeChild(f);
    return Run{-1, "", ""};
  }
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(t->test_suite_name()) + "." + t->name();
  TempDir io;
  const std::wstring line = Quoted(Self()) + L" " + Quoted(fs::path("--gtest_filter=" + name).wstring());
  // What the child writes before the call goes to files of its own, and so
  // do its temporary folders: io holds them all and goes with them.
  const std::wstring tmp = fs::path(io.Path()).wstring();
  const TSetEnv call(L"FENWOLD_CHILD",
                     fs::path(std::to_string(k) + "|" + (io / "out") + "|" + (io / "err")).wstring());
  const TSetEnv tmpDir(L"TMP", tmp);
  const TSetEnv tempDir(L"TEMP", tmp);
  const Run log = Start(io, line, nullptr, Into::files);
  return Run{log.status, Slurp(io / "out"), Slurp(io / "err")};
}

}  // namespace TestKit
