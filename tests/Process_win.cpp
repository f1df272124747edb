// A program in a process of its own on Windows: CreateProcess and waiting,
// written once for every black-box test and the case driver.
#include <windows.h>

#include <filesystem>
#include <stdexcept>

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

}  // namespace

struct Child::State {
  TempDir io;
  Handle process;
  Handle reader;  // this end of a piped output
  bool waited = false;
  Run run{};
};

// Starts the command line in dir with its standard channels as s says: a
// file of its own or a pipe for standard output, a file of its own or the
// same for standard error; standard input is NUL.
Child::Child(const std::string& dir, std::vector<std::string> argv, const Setup& s) : s_(new State) {
  if (s.inClosed || (s.out != To::file && s.out != To::pipe) || (s.err != To::file && s.err != To::out)) {
    throw std::runtime_error("no such channel on Windows");
  }
  std::wstring line;
  for (const std::string& a : argv) line += (line.empty() ? L"" : L" ") + Quoted(fs::path(a).wstring());
  Handle in(Create("NUL", GENERIC_READ, OPEN_EXISTING));
  Handle out;
  if (s.out == To::pipe) {
    if (!CreatePipe(s_->reader.Put(), out.Put(), &inherited, 0))
      throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(s_->reader.Get(), HANDLE_FLAG_INHERIT, 0);
  } else {
    *out.Put() = Create(s_->io / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
  }
  const bool together = s.err == To::out;
  Handle err(together ? INVALID_HANDLE_VALUE : Create(s_->io / "stderr", GENERIC_WRITE, CREATE_ALWAYS));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.Get();
  si.hStdOutput = out.Get();
  si.hStdError = together ? out.Get() : err.Get();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, fs::path(dir).c_str(), &si,
                      &pi)) {
    throw std::runtime_error("CreateProcess failed: " + std::to_string(GetLastError()));
  }
  *s_->process.Put() = pi.hProcess;
  CloseHandle(pi.hThread);
  // Only the child holds the writing ends now: the pipe ends with it.
}

Child::~Child() {
  if (!s_->waited) Wait();
}

long Child::Id() const { return static_cast<long>(GetProcessId(s_->process.Get())); }

std::string Child::ReadLine() {
  std::string s;
  char c = '\0';
  DWORD n = 0;
  while (s_->reader.Get() != INVALID_HANDLE_VALUE && c != '\n' &&
         ReadFile(s_->reader.Get(), &c, 1, &n, nullptr) && n == 1) {
    s += c;
  }
  return s;
}

void Child::CloseReader() { s_->reader.Close(); }

Run Child::Wait() {
  if (s_->waited) return s_->run;
  const bool piped = s_->reader.Get() != INVALID_HANDLE_VALUE;
  const std::string text = piped ? Drain(s_->reader.Get()) : "";
  CloseReader();
  WaitForSingleObject(s_->process.Get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(s_->process.Get(), &code);
  s_->waited = true;
  s_->run = Run{static_cast<int>(code), piped ? text : Slurp(s_->io / "stdout"), Slurp(s_->io / "stderr")};
  return s_->run;
}

}  // namespace TestKit
