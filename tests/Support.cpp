#include "Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "FIOStd.h"
#include "Scnr.h"

namespace TestKit {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TempDir::TempDir() {
  static std::mt19937_64 pick(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path base = fs::temp_directory_path();
  for (int k = 0; k < 100; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "fenwold-%016llx", static_cast<unsigned long long>(pick()));
    if (fs::create_directory(base / name)) {
      path_ = (base / name).string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const { return (fs::path(path_) / name).string(); }

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream f(*this / name, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Program() {
  std::vector<std::string> argv;
  // The build joins the emulator's words with "|".
  const std::string launcher = FENWOLD_LAUNCHER;
  for (std::size_t at = 0; at < launcher.size();) {
    const std::size_t bar = std::min(launcher.find('|', at), launcher.size());
    argv.push_back(launcher.substr(at, bar - at));
    at = bar + 1;
  }
  argv.push_back(FENWOLD_BIN);
  return argv;
}

Run RunProgram(const std::string& dir, std::initializer_list<std::string> args, Into into) {
  std::vector<std::string> argv = Program();
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(dir, std::move(argv), into);
}

void ExpectRun(std::string_view input, const std::string& out, const std::string& err) {
  TempDir dir;
  dir.Write("input.txt", input);
  const Run r = RunProgram(dir.Path());
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, 255);
}

void ReleaseInput() {
  static const char example[] = FENWOLD_EXAMPLE;
  Scnr::Open(example);
}

std::string Capture(const std::function<void()>& f) {
  FIOStd::Init();
  TempDir dir;
  std::FILE* t = std::fopen((dir / "out").c_str(), "w+b");
  if (t == nullptr) throw std::runtime_error("cannot make " + dir / "out");
  std::FILE* saved = FIOStd::out;
  FIOStd::out = t;
  f();
  FIOStd::out = saved;
  std::fclose(t);
  return Slurp(dir / "out");
}

}  // namespace TestKit
