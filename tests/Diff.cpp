#include "Diff.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace TestKit {

namespace {

// A long line is shown up to here, and its length after it.
constexpr std::size_t shownMost = 200;
// A diff shows this many differing lines, and then how many more there are.
constexpr std::size_t linesMost = 8;
// Texts whose differing middles have more lines than this product are not
// matched line against line: every line of their middles is shown as differing.
constexpr std::size_t matchMost = 4000000;

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    const std::size_t n = std::min(s.find('\n'), s.size() - 1) + 1;
    lines.push_back(s.substr(0, n));
    s.remove_prefix(n);
  }
  return lines;
}

std::string ShownLine(std::string_view line) {
  if (line.size() <= shownMost) return Shown(line);
  return Shown(line.substr(0, shownMost)) + "... (" + std::to_string(line.size()) + " bytes)";
}

// One line of the edit from want to got.
struct TEdit {
  char mark;       // ' ' in both, '-' only in want, '+' only in got
  std::size_t at;  // its line in want, counted from 0; for '+' the line it comes before
  std::string_view line;
};

// The edit of the middles a and b: the longest common run of lines kept,
// the rest taken out of a and put in from b.
std::vector<TEdit> Edit(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
                        std::size_t from) {
  std::vector<TEdit> e;
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (m != 0 && n > matchMost / m) {
    for (std::size_t i = 0; i < n; ++i) e.push_back({'-', from + i, a[i]});
    for (std::size_t j = 0; j < m; ++j) e.push_back({'+', from + n, b[j]});
    return e;
  }
  // common[i][j]: lines in common of a from i and b from j.
  std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return common[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      e.push_back({' ', from + i, a[i]});
      ++i;
      ++j;
    } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
      e.push_back({'-', from + i, a[i++]});
    } else {
      e.push_back({'+', from + i, b[j++]});
    }
  }
  return e;
}

}  // namespace

std::string Shown(std::string_view bytes) {
  std::string s;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      s += "\\\\";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\t') {
      s += "\\t";
    } else if (c >= 32 && c < 127) {
      s += ch;
    } else {
      char h[8];
      std::snprintf(h, sizeof h, "\\x%02X", c);
      s += h;
    }
  }
  return s;
}

std::string Hex(std::string_view bytes) {
  std::string s;
  for (const char c : bytes) {
    char h[4];
    std::snprintf(h, sizeof h, " %02X", static_cast<unsigned char>(c));
    s += h;
  }
  return s;
}

std::string LineDiff(std::string_view what, std::string_view want, std::string_view got) {
  if (want == got) return "";
  const std::vector<std::string_view> a = Split(want);
  const std::vector<std::string_view> b = Split(got);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  const std::vector<std::string_view> midA(a.begin() + static_cast<std::ptrdiff_t>(head),
                                           a.end() - static_cast<std::ptrdiff_t>(tail));
  const std::vector<std::string_view> midB(b.begin() + static_cast<std::ptrdiff_t>(head),
                                           b.end() - static_cast<std::ptrdiff_t>(tail));
  std::string s;
  std::size_t shown = 0;
  std::size_t more = 0;
  bool inHunk = false;
  for (const TEdit& e : Edit(midA, midB, head)) {
    if (e.mark == ' ') {
      inHunk = false;
      continue;
    }
    if (shown == linesMost) {
      ++more;
      continue;
    }
    if (!inHunk) {
      const bool first = s.empty();
      s.append(what)
          .append(first ? " differs at line " : " differs again at line ")
          .append(std::to_string(e.at + 1));
      s.append(first ? " (- expected, + actual):\n" : ":\n");
      inHunk = true;
    }
    s.append(1, e.mark).append(ShownLine(e.line)).append("\n");
    ++shown;
  }
  if (more > 0) s.append("... and ").append(std::to_string(more)).append(" more differing lines\n");
  return s;
}

namespace {

std::string Ending(int status) {
  if (status == returned) return "the code returned";
  if (status < 0) return "signal " + std::to_string(-status);
  return "exit status " + std::to_string(status);
}

}  // namespace

std::string Differences(const Run& want, const Run& got) {
  // The error line first: it tells why the output differs.
  std::string s = LineDiff("standard error", want.err, got.err);
  s += LineDiff("standard output", want.out, got.out);
  if (want.status != got.status)
    s += "ended: " + Ending(got.status) + ", expected " + Ending(want.status) + "\n";
  return s;
}

}  // namespace TestKit
