/*
 * Implements the shared test support declared in Support.h. It reads files whole, builds expected
 * texts from files under tests/expected, makes uniquely named temporary folders and removes them
 * again, and starts the built program. Each expected text is read on its first use and cached for
 * the rest of the process. Starting a program takes two steps: the emulator words from the build
 * go first in the command, then the program path and its arguments. A Child object runs that
 * command and collects the result.
 */
#include "Support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace TestKit {

namespace fs = std::filesystem;

// Reads in binary mode, so CR LF pairs stay as written. A file that cannot be opened gives no
// characters, so the result is empty.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string SourcePath(std::string_view path) { return (fs::path(FENWOLD_SOURCE) / path).string(); }

namespace {

// A file of tests/expected; one that is missing or empty stops the test.
std::string Expected(const char* name) {
  // The slash at the end of the folder is needed, because name is appended as plain text and not
  // as a path part.
  const std::string path = SourcePath("tests/expected/") + name;
  std::string s = Slurp(path);
  // An empty result stands for both a missing file and an empty one, and either stops the test.
  if (s.empty()) throw std::runtime_error("no expected text in " + path);
  return s;
}

}  // namespace

const std::string& LayoutTable() {
  // The text is read once, on the first call. If that read throws, the static stays uninitialised
  // and the next call tries again.
  static const std::string s = Expected("layout-table.out");
  return s;
}

const std::string& LeafPaths() {
  static const std::string s = Expected("leaf-paths.out");
  return s;
}

const std::string& NormalRun() {
  static const std::string s = LayoutTable() + LeafPaths();
  return s;
}

Run Ended(std::string out, std::string_view errLine) {
  return Run{255, std::move(out), std::string(errLine) + "\r\n"};
}

Run Ended(std::string out) { return Run{255, std::move(out), ""}; }

Run Returned(std::string out) { return Run{returned, std::move(out), ""}; }

TempDir::TempDir() {
  // One generator serves every TempDir in the process. It is seeded from random_device mixed with
  // the clock, so runs of tests at the same time get different names.
  static std::mt19937_64 pick(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path base = fs::temp_directory_path();
  // create_directory returns false when the name already exists, so a clash just draws another
  // name; after 100 clashes the constructor gives up.
  for (int k = 0; k < 100; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "fenwold-%016llx", static_cast<unsigned long long>(pick()));
    if (fs::create_directory(base / name)) {
      path_ = (base / name).string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back first, so a folder that a test made unreadable can still be
  // removed. Errors go to ec, so the destructor never throws.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const { return (fs::path(path_) / name).string(); }

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream f(*this / name, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f.flush()) throw std::runtime_error("cannot write " + *this / name);
}

std::vector<std::string> Command(std::string_view bin) {
  std::vector<std::string> argv;
  // The build joins the emulator's words with "|".
  const std::string launcher = FENWOLD_LAUNCHER;
  // Splits on '|'. For example, "a|b" gives "a" and then "b", with at moving 0, 2, 4. An empty
  // launcher adds no words.
  for (std::size_t at = 0; at < launcher.size();) {
    const std::size_t bar = std::min(launcher.find('|', at), launcher.size());
    argv.push_back(launcher.substr(at, bar - at));
    at = bar + 1;
  }
  argv.emplace_back(bin);
  return argv;
}

std::vector<std::string> Program() { return Command(FENWOLD_BIN); }

Run RunCommand(const std::string& dir, std::vector<std::string> argv, const Setup& s) {
  Child c(dir, std::move(argv), s);
  return c.Wait();
}

Run RunProgram(const std::string& dir, std::initializer_list<std::string> args, const Setup& s) {
  std::vector<std::string> argv = Program();
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(dir, std::move(argv), s);
}

}  // namespace TestKit
