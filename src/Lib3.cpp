#include "Lib3.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FIOStd.h"

#if FENWOLD_COVERAGE
#include <sys/resource.h>

// The profile runtime's writer; a coverage build only.
extern "C" int __llvm_profile_write_file(void);

namespace {

// Under a file-size limit the profile may not fit, and the runtime would say
// so on standard error: such a run goes uncounted instead. Not counted itself,
// since the runs that it skips could not count it.
[[gnu::no_profile_instrument_function]] void WriteProfile() {
  rlimit fsize{};
  if (getrlimit(RLIMIT_FSIZE, &fsize) == 0 && fsize.rlim_cur == RLIM_INFINITY) __llvm_profile_write_file();
}

}  // namespace
#endif

namespace Lib3 {

namespace {

bool initialised = false;
std::uint8_t rc = 0;
void (*term)() = nullptr;

void InitModule() {
  rc = 255;
  term = Halt;
}

void DoneModule() { term(); }

// Runs when the process is asked to end, by main returning or by FatalError.
void Final() { DoneModule(); }

// Requests the end; the armed hook turns it into 255.
void Exit() { std::exit(EXIT_FAILURE); }

}  // namespace

void (*quit)() = Exit;

[[noreturn]] void Halt() {
#if FENWOLD_COVERAGE
  WriteProfile();  // _Exit skips the writer that the runtime leaves to exit
#endif
  // _Exit, not exit: we are inside a finaliser, and nothing may run after us.
  std::_Exit(rc);
}

void FatalError(Types::TStr s) { FatalError(s, {}, s); }

void FatalError(Types::TStr s, const Types::TPlace& at, Types::TStr msg) {
  std::fwrite(s.s, 1, Types::Length(s), FIOStd::err);
  std::fputs("\r\n", FIOStd::err);
  std::fflush(FIOStd::err);
  const Types::TListener* t = Types::listener;
  if (t != nullptr && t->error != nullptr) t->error(Types::phase, at, msg);
  End();
}

void End() {
  quit();
  std::abort();  // only a broken replacement of quit returns
}

void Init() {
  if (initialised) return;
  initialised = true;
  FIOStd::Init();
  std::atexit(Final);
  InitModule();
}

}  // namespace Lib3
