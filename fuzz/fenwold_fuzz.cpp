// libFuzzer target: one run's input path (reader, scanner, Assign, Show) over
// arbitrary bytes as the content of the input, many inputs per process. The
// reader's blocks come from memory through its block-read seam; a fatal error
// unwinds back here through Lib3::quit instead of ending the process.
//
// Every input is judged twice over:
//
// - Its form: the run either printed the full leaf listing and no error, or
//   printed exactly one well-formed error line that points at a place the
//   input has, and nothing else; nothing outside the record image changed.
//
// - Its outcome against the same input run again with bytes put in front,
//   whose effect is known exactly without a second implementation:
//     blanks before the first line   every position on line 1 moves right by
//                                    their number; nothing else changes;
//     a line before the first        every line number grows by 1;
//     4089 to 4096 blanks            as the first, with the input's first
//                                    byte at columns 4090 to 4097, that is at
//                                    the end of the first block or the start
//                                    of the second.
//   The runs must agree on whether the run completed, on every byte of the
//   record image, and on the error line once its position is mapped. The
//   repeated runs take their blocks in sizes that change from read to read,
//   down to single bytes: where a block ends must not show either.
//
//   Every position in an error line maps by these rules, including those
//   that name no byte of the token at fault: a start position ("(start pos)")
//   is that of the opening quote or "(" in the input; the end of the input is
//   counted from the last line feed like any byte; an error at the end of the
//   input names the last token, or the "(" of a comment after it, which are
//   bytes of the input. What is put in front holds no token, and a comment in
//   it is closed before the input starts, so it can change no position but by
//   the shift. The position (0, 0), "none yet", would map to itself, but no
//   error line carries it once the input is open.
//
// Two of the repeated runs have a listener, which the scanner serves on a path
// of its own; their outcomes must agree with those of the runs without one.
// What it is told must hold together: tokens and comments in order, apart,
// inside the input, each at the line and column that its offset has, a
// comment from "(*" to "*)"; each store inside the record image, holding its
// number, made by the number just told, for the statement that began after
// the last ";"; the error last, at the place and with the message of the
// error line, at a token already told or after every one.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "FIOStd.h"
#include "Fenwold.h"
#include "Lib3.h"
#include "Scnr.h"
#include "Types.h"

namespace {

using std::string_view;

struct TFatal {};

[[noreturn]] void Unwind() { throw TFatal{}; }

// The leaf listing of the built-in layout, as the tests keep it; read once.
char leafBuf[1024];
string_view leafPaths;

constexpr string_view scnrTexts[] = {
    "Invalid character",
    "Identifier or literal too long",
    "Invalid character in literal",
    "Unterminated literal (start pos)",
    "Invalid digit",
    "Number too large",
    "Unterminated comment (start pos)",
};

constexpr string_view assignTexts[] = {
    "Identifier or EOF expected",
    "Identifier expected",
    "Undeclared identifier",
    "Not an array",
    "Number expected",
    "Index out of range",
    "Expected \"]\"",
    "Expected \":=\"",
    "String assignment not yet implemented",
    "Number or literal expected",
    "Number too large",
    "Semicolon expected",
};

constexpr string_view scnrPrefix = "Scnr:  @(";
constexpr string_view assignPrefix = "Assign: @(";

// Lines put before the input; each ends the first line, so the input starts
// on line 2. The comment is closed before the line ends.
constexpr string_view newLines[] = {"\n", "\r\n", "(* x *)\n", " \t\x7f\xff\n"};

constexpr std::size_t blockLen = 4096;
constexpr std::size_t imageLen = 36;

char outBuf[1 << 16];
char errBuf[1 << 12];
std::FILE* out;
std::FILE* err;

// Bytes that the reader skips like a blank, every kind but the line feed, as
// many as the longest prefix needs.
char blanks[blockLen + 64];

// The descriptor table as Build left it, once for the process: after Build
// nothing changes it, and nothing but the 36 bytes of the record image.
Fenwold::TRecDesc table[Fenwold::maxDesc + 1];

// What Build leaves after the record image, and nothing may change.
const std::uint8_t zeros[Fenwold::maxImage] = {};

string_view input;
string_view outText;
string_view errText;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fenwold_fuzz: %s\n--- stdout (%zu bytes)\n%.*s\n--- stderr (%zu bytes)\n%.*s\n", what,
               outText.size(), static_cast<int>(outText.size()), outText.data(), errText.size(),
               static_cast<int>(errText.size()), errText.data());
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// ---- The input as the reader gets it ----

// The bytes of pre, then those of body. Blocks are as large as the reader
// asks, or, when most is above 0, of 1 to most bytes, changing from read to
// read.
struct TFeed {
  string_view pre;
  string_view body;
  std::size_t at;
  std::uint32_t most;
  std::uint32_t rnd;
};

TFeed feed;

std::uint32_t RdFeed(unsigned char* d, std::uint32_t n) {
  TFeed& f = feed;
  std::size_t want = n;
  if (f.most > 0) {
    f.rnd = f.rnd * 1103515245U + 12345U;
    want = std::min<std::size_t>(want, 1 + (f.rnd >> 16) % f.most);
  }
  std::size_t got = 0;
  while (got < want) {
    const string_view rest = f.at < f.pre.size()
                                 ? f.pre.substr(f.at)
                                 : f.body.substr(std::min(f.at - f.pre.size(), f.body.size()));
    if (rest.empty()) break;
    const std::size_t k = std::min(want - got, rest.size());
    std::memcpy(d + got, rest.data(), k);
    got += k;
    f.at += k;
  }
  return static_cast<std::uint32_t>(got);
}

// ---- What a listener is told ----

// The byte at offset k of what the reader is fed.
unsigned char Byte(std::uint64_t k) {
  return static_cast<unsigned char>(k < feed.pre.size() ? feed.pre[k] : feed.body[k - feed.pre.size()]);
}

std::uint64_t Fed() { return feed.pre.size() + feed.body.size(); }

// What the checks of one run keep: the line and column of an offset, counted
// on as the reports move forward; the end of the last token or comment and
// the place of its start; whether it was a number; where the current
// statement began, and whether the last token was a ";"; the error, once told.
struct THeard {
  Types::TPlace cur;
  std::uint64_t last;
  Types::TPlace lastFrom;
  bool lastNum;
  Types::TPlace stmt;
  bool semi;
  bool erred;
  Types::TPlace errAt;
  char msg[128];
  std::size_t msgLen;
};

THeard heard;

// Whether the offset p.at, at or after the counted one, has p's line and
// column.
bool Counted(const Types::TPlace& p) {
  THeard& h = heard;
  if (p.at < h.cur.at || p.at > Fed()) return false;
  for (; h.cur.at < p.at; ++h.cur.at) {
    if (Byte(h.cur.at) == '\n') {
      ++h.cur.l;
      h.cur.c = 1;
    } else {
      ++h.cur.c;
    }
  }
  return h.cur.l == p.l && h.cur.c == p.c;
}

bool Same(const Types::TPlace& a, const Types::TPlace& b) { return a.l == b.l && a.c == b.c && a.at == b.at; }

// A token or comment from from to to, after everything told before.
void Span(const Types::TPlace& from, std::uint64_t to) {
  THeard& h = heard;
  Check(!h.erred, "told after the error");
  Check(from.at >= h.last && to > from.at && to <= Fed(), "bytes told out of order");
  Check(Counted(from), "told place not at its offset");
  h.last = to;
  h.lastFrom = from;
}

void Token(const Types::TToken& t) {
  Span(t.from, t.to);
  const unsigned char c = Byte(t.from.at);
  Check(t.sym > Scnr::symNull && t.sym < Scnr::symEOS && t.sym != Scnr::symOr, "unknown kind told");
  Check((t.sym == Scnr::symNum) == (t.base != 0), "base told for no number");
  if (t.sym == Scnr::symNum) Check(t.base == (c == '$' ? 16 : c == '%' ? 2 : 10), "base not the number's");
  if (t.sym == Scnr::symId) Check(std::isalpha(c) != 0, "name told not at a letter");
  if (t.sym == Scnr::symLit) Check(Byte(t.to - 1) == c && (c == '\'' || c == '"'), "literal not whole");
  THeard& h = heard;
  if (h.semi) h.stmt = t.from;
  h.semi = t.sym == Scnr::symSemi;
  h.lastNum = t.sym == Scnr::symNum;
}

void Comment(const Types::TPlace& from, std::uint64_t to) {
  Span(from, to);
  Check(to - from.at >= 4 && Byte(from.at) == '(' && Byte(from.at + 1) == '*' && Byte(to - 2) == '*' &&
            Byte(to - 1) == ')',
        "comment not whole");
  heard.lastNum = false;
}

void Store(const Types::TStore& st) {
  const THeard& h = heard;
  Check(!h.erred, "store told after the error");
  Check(h.lastNum && Same(st.from, h.lastFrom) && st.to == h.last, "store not by the number just told");
  Check(Same(st.stmt, h.stmt), "store not by the statement after the last \";\"");
  Check(st.len >= 1 && st.len <= 4 && st.ofs + std::uint64_t{st.len} <= imageLen, "store outside the image");
  Check(st.len == 4 || st.num >> (8 * st.len) == 0, "store shorter than its number");
  Check(st.len == 1 || st.num >> (8 * (st.len - 1)) != 0, "store longer than its number");
  for (std::uint32_t k = 0; k < st.len; ++k) {
    Check(Fenwold::buf[st.ofs + k] == static_cast<std::uint8_t>(st.num >> (8 * k)), "store not in the image");
  }
}

void Error(Types::TPhase ph, const Types::TPlace& at, Types::TStr msg) {
  THeard& h = heard;
  Check(!h.erred, "two errors told");
  Check(ph == Types::phAssign, "error not told in its phase");
  // At a token already told, as the interpreter's errors are, or after them.
  Check(Same(at, h.lastFrom) || (at.at >= h.last && Counted(at)), "error told elsewhere");
  h.erred = true;
  h.errAt = at;
  h.msgLen = std::min<std::size_t>(Types::Length(msg), sizeof h.msg);
  std::memcpy(h.msg, msg.s, h.msgLen);
}

constexpr Types::TListener listener = {Token, Comment, Store, Error};

// ---- One run ----

struct TOutcome {
  bool completed;
  std::uint8_t image[imageLen];
  char err[256];
  std::size_t errLen;
};

string_view Taken(std::FILE* f, const char* b) {
  std::fflush(f);
  return {b, static_cast<std::size_t>(std::ftell(f))};
}

// Runs Assign, and Show when show is true, on pre and body.
TOutcome Run(string_view pre, string_view body, std::uint32_t most, std::uint32_t rnd, bool show) {
  std::rewind(out);
  std::rewind(err);
  feed = TFeed{pre, body, 0, most, rnd};
  TOutcome o{};
  try {
    Scnr::Open(RdFeed);
    Fenwold::Assign();
    if (show) Fenwold::Show();
    o.completed = true;
  } catch (const TFatal&) {
  }
  outText = Taken(out, outBuf);
  errText = Taken(err, errBuf);
  Check(Fenwold::buf != nullptr && Fenwold::len == imageLen, "no image of 36 bytes");
  std::memcpy(o.image, Fenwold::buf, imageLen);
  o.errLen = std::min(errText.size(), sizeof o.err);
  std::memcpy(o.err, errText.data(), o.errLen);
  return o;
}

// The first run of an input: Assign and Show on the input as it is.
TOutcome First(string_view body) {
  std::memset(Fenwold::buf, 0, imageLen);
  return Run({}, body, 0, 0, true);
}

// A repeated run: Assign alone, on the input behind pre. Show does not depend
// on the input.
TOutcome Again(string_view pre, string_view body, std::uint32_t most, std::uint32_t rnd) {
  std::memset(Fenwold::buf, 0, imageLen);
  const TOutcome o = Run(pre, body, most, rnd, false);
  Check(outText.empty(), "output from Assign");
  return o;
}

// ---- The form of one run ----

bool Eat(string_view& s, string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// A decimal number of 1 to 10 digits without leading zeros.
bool Card(string_view& s, std::uint64_t& v) {
  std::size_t n = 0;
  v = 0;
  while (n < s.size() && n < 11 && s[n] >= '0' && s[n] <= '9')
    v = v * 10 + static_cast<unsigned>(s[n++] - '0');
  if (n == 0 || n > 10 || (n > 1 && s[0] == '0')) return false;
  s.remove_prefix(n);
  return true;
}

bool OneOf(string_view t, const string_view* texts, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (t == texts[k]) return true;
  }
  return false;
}

// The byte at line l, column c of the input; -1 for the end of the input; -2
// for a position the input does not have.
int At(std::uint64_t l, std::uint64_t c) {
  std::size_t i = 0;
  for (std::uint64_t k = 1; k < l; ++k) {
    const std::size_t nl = input.find('\n', i);
    if (nl == string_view::npos) return -2;
    i = nl + 1;
  }
  const std::size_t nl = input.find('\n', i);
  // A line's columns run to its line feed; the last line's one past its end.
  const std::size_t last = nl == string_view::npos ? input.size() - i + 1 : nl - i + 1;
  if (c < 1 || c > last) return -2;
  return i + c - 1 < input.size() ? static_cast<unsigned char>(input[i + c - 1]) : -1;
}

// An error line taken apart: its prefix, position and message.
struct TErrLine {
  string_view prefix;
  std::uint64_t l;
  std::uint64_t c;
  string_view text;
};

// One line in the scanner's or the interpreter's positioned form.
TErrLine Parse(string_view s) {
  TErrLine e{};
  Check(s.size() >= 2 && s.substr(s.size() - 2) == "\r\n", "error line without CR LF");
  s.remove_suffix(2);
  Check(s.find_first_of("\r\n") == string_view::npos, "more than one error line");
  if (Eat(s, scnrPrefix)) {
    e.prefix = scnrPrefix;
  } else if (Eat(s, assignPrefix)) {
    e.prefix = assignPrefix;
  } else {
    Fail("unknown error prefix");
  }
  Check(Card(s, e.l) && Eat(s, ",") && Card(s, e.c) && Eat(s, "): "), "malformed position");
  e.text = s;
  return e;
}

// The error line points at a place the input has; a token the interpreter
// judges starts with a visible character.
void CheckErrorLine(const TErrLine& e) {
  const int ch = At(e.l, e.c);
  Check(ch != -2, "position outside the input");
  const string_view s = e.text;
  if (e.prefix == scnrPrefix) {
    Check(OneOf(s, scnrTexts, std::size(scnrTexts)), "unknown scanner message");
    if (s == "Invalid character") Check(ch >= 0 && std::strchr("!?@\\^_`", ch) != nullptr, "wrong place");
    if (s == "Unterminated literal (start pos)") Check(ch == '\'' || ch == '"', "wrong place");
    if (s == "Unterminated comment (start pos)") Check(ch == '(', "wrong place");
  } else {
    Check(OneOf(s, assignTexts, std::size(assignTexts)), "unknown interpreter message");
    Check(ch > ' ' && ch < 127, "interpreter error not at a token");
  }
}

void CheckState() {
  using namespace Fenwold;
  Check(buf != nullptr && len == imageLen && cnt == 10 && root == arr[1], "layout state changed");
  for (std::uint32_t k = 1; k <= cnt; ++k) {
    Check(std::memcmp(arr[k], &table[k], sizeof table[k]) == 0, "descriptor changed");
  }
  // Build zeroes the whole static image; the bytes past len are guards.
  Check(std::memcmp(buf + len, zeros, maxImage - len) == 0, "byte written past the record image");
}

// A repeated run with a listener, set before the input opens; the error told
// must be that of the error line.
TOutcome Told(string_view pre, string_view body, std::uint32_t most, std::uint32_t rnd) {
  heard = THeard{{1, 1, 0}, 0, {}, false, {}, true, false, {}, {}, 0};
  Types::listener = &listener;
  const TOutcome o = Again(pre, body, most, rnd);
  Types::listener = nullptr;
  const THeard& h = heard;
  Check(h.erred != o.completed, "error told for a completed run, or none for an error");
  if (h.erred) {
    const TErrLine e = Parse(string_view(o.err, o.errLen));
    Check(e.l == h.errAt.l && e.c == h.errAt.c && e.text == string_view(h.msg, h.msgLen),
          "error told not written");
  }
  return o;
}

// ---- The outcome of a repeated run ----

// What the first run's error line becomes when the input moves by lines and,
// on its first line, by columns.
bool Mapped(const TErrLine& e, std::uint32_t lines, std::uint32_t cols, string_view got) {
  std::uint64_t l = e.l;
  std::uint64_t c = e.c;
  if (l > 0) {  // (0, 0) is no position and stays so
    if (l == 1) c += cols;
    l += lines;
  }
  char want[256];
  const int n =
      std::snprintf(want, sizeof want, "%.*s%llu,%llu): %.*s\r\n", static_cast<int>(e.prefix.size()),
                    e.prefix.data(), static_cast<unsigned long long>(l), static_cast<unsigned long long>(c),
                    static_cast<int>(e.text.size()), e.text.data());
  return n > 0 && got == string_view(want, static_cast<std::size_t>(n));
}

void Compare(const TOutcome& a, const TErrLine& e, const TOutcome& b, std::uint32_t lines, std::uint32_t cols,
             const char* what) {
  Check(a.completed == b.completed, what);
  Check(std::memcmp(a.image, b.image, imageLen) == 0, what);
  const string_view got(b.err, b.errLen);
  Check(a.completed ? got.empty() : Mapped(e, lines, cols, got), what);
}

std::uint32_t Hash(string_view s) {
  std::uint32_t h = 2166136261U;
  for (const char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 16777619U;
  return h;
}

// Reads the expected leaf listing; without it nothing can be judged.
void ReadLeafPaths() {
  std::FILE* f = std::fopen(FENWOLD_LEAF_PATHS, "rb");
  if (f == nullptr) Fail("cannot open " FENWOLD_LEAF_PATHS);
  const std::size_t n = std::fread(leafBuf, 1, sizeof leafBuf, f);
  std::fclose(f);
  if (n == 0 || n == sizeof leafBuf) Fail("no leaf listing in " FENWOLD_LEAF_PATHS);
  leafPaths = string_view(leafBuf, n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ReadLeafPaths();
  out = fmemopen(outBuf, sizeof outBuf, "w");
  err = fmemopen(errBuf, sizeof errBuf, "w");
  if (out == nullptr || err == nullptr) Fail("fmemopen failed");
  FIOStd::Init();
  FIOStd::out = out;
  FIOStd::err = err;
  Lib3::quit = Unwind;
  Fenwold::InitState();
  Fenwold::Build();
  for (std::uint32_t k = 1; k <= Fenwold::cnt; ++k) table[k] = *Fenwold::arr[k];
  // Cycles through 0 to 31 (not 10), 32 and 127 to 255.
  std::size_t n = 0;
  for (std::uint32_t c = 0; n < sizeof blanks; c = (c + 1) % 256) {
    if (c != '\n' && (c <= ' ' || c >= 127)) blanks[n++] = static_cast<char>(c);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = {reinterpret_cast<const char*>(data), size};
  outText = errText = {};
  const TOutcome a = First(input);
  TErrLine e{};
  if (a.completed) {
    Check(errText.empty(), "error text after a completed run");
    Check(outText == leafPaths, "leaf listing wrong");
  } else {
    Check(outText.empty(), "listing after an error");
    e = Parse(string_view(a.err, a.errLen));  // the runs to come overwrite errText
    CheckErrorLine(e);
  }
  CheckState();

  // The transforms, their sizes and the block sizes follow from the input, so
  // that a failure repeats.
  const std::uint32_t h = Hash(input);
  const std::uint32_t k = 1 + h % 7;
  const string_view line = newLines[(h >> 3) % std::size(newLines)];
  const std::uint32_t far = 4089 + (h >> 5) % 8;
  const string_view blanksAt = string_view(blanks, sizeof blanks).substr((h >> 8) % 64);
  Compare(a, e, Told(blanksAt.substr(0, k), input, 1 + (h >> 14) % 16, h), 0, k,
          "blanks before the first line change the outcome");
  Compare(a, e, Again(line, input, 4095, h), 1, 0, "a line before the first changes the outcome");
  Compare(a, e, Told(blanksAt.substr(0, far), input, 0, 0), 0, far,
          "blanks up to the block end change the outcome");
  CheckState();
  return 0;
}
