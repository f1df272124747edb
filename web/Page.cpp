// The page's entry: one run of the program, and what the page draws of it.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "Fenwold.h"
#include "Scnr.h"
#include "Types.h"

namespace {

using Fenwold::TRecDesc;

bool completed = false;

// What the page is told: one call per descriptor and one per leaf; the run's
// tokens and stores in chunks of numbers; the error as one object.
// clang-format off
EM_JS(void, TellRow, (const char* str, std::uint32_t n, std::uint32_t depth, std::uint32_t idx, std::uint32_t ofs,
                      std::uint32_t len, std::uint32_t dim, std::uint32_t fst, std::uint32_t nxt), {
  Module.onRow({str: UTF8ToString(str, n), depth, idx, ofs, len, dim, fst, nxt});
});
EM_JS(void, TellLeaf, (const char* path, std::uint32_t n, std::uint32_t idx, std::uint32_t ofs, std::uint32_t len,
                       std::int32_t index), {
  Module.onLeaf({path: UTF8ToString(path, n), idx, ofs, len, index: index < 0 ? null : index});
});
EM_JS(void, TellTokens, (const std::uint32_t* w, std::uint32_t n), {
  Module.onTokens(HEAPU32.slice(w >> 2, (w >> 2) + n));
});
EM_JS(void, TellStores, (const std::uint32_t* w, std::uint32_t n), {
  Module.onStores(HEAPU32.slice(w >> 2, (w >> 2) + n));
});
EM_JS(void, TellKinds, (std::uint32_t comment, std::uint32_t number, std::uint32_t name, std::uint32_t literal,
                       std::uint32_t semicolon), {
  Module.onKinds({comment, number, name, literal, semicolon});
});
EM_JS(void, TellError, (const char* phase, std::uint32_t line, std::uint32_t column, std::uint32_t offset,
                        const char* msg, std::uint32_t n), {
  Module.onError({phase: UTF8ToString(phase), line: line || null, column: column || null,
                  offset: line ? offset : null, message: UTF8ToString(msg, n)});
});
// clang-format on

// The table's rows, in the order that the layout listing prints them.
void Rows(const TRecDesc& r, std::uint32_t depth) {
  TellRow(r.str, Types::Length(r.str), depth, r.idx, r.ofs, r.len, r.dim, Fenwold::Idx(r.fst),
          Fenwold::Idx(r.nxt));
  for (const TRecDesc* m = r.fst; m != nullptr; m = m->nxt) Rows(*m, depth + 1);
}

// A leaf named as a statement names it: its path without the root's name and
// the dot after it.
void Leaf(const Fenwold::TLeaf& l) {
  const std::uint32_t k = l.r == Fenwold::root ? 0 : Types::Length(Fenwold::root->str) + 1;
  TellLeaf(l.path + k, l.n - k, l.r->idx, l.ofs, l.len, l.r->dim > 0 ? static_cast<std::int32_t>(l.i) : -1);
}

// ---- The run's reports ----
// Packed as numbers and handed over a chunk at a time: a run of 5 MB reads
// millions of tokens, and one call into JavaScript each would cost more than
// the run. A token is its kind and bytes, all that colouring it needs: its
// line and column would add two thirds to what the page holds. The page's
// input is far below 4 GiB, so its offsets fit 32 bits.

constexpr std::uint32_t tokenWords = 3;   // kind + 256 * base, offset, end
constexpr std::uint32_t storeWords = 10;  // ofs, len, num, statement's place, number's place, its end

std::uint32_t tokens[tokenWords * 2048];
std::uint32_t nTokens = 0;
std::uint32_t stores[storeWords * 256];
std::uint32_t nStores = 0;

void Flush() {
  if (nTokens > 0) TellTokens(tokens, nTokens);
  if (nStores > 0) TellStores(stores, nStores);
  nTokens = nStores = 0;
}

std::uint32_t* Put(std::uint32_t* w, const Types::TPlace& p) {
  w[0] = p.l;
  w[1] = p.c;
  w[2] = static_cast<std::uint32_t>(p.at);
  return w + 3;
}

void Token(std::uint32_t kind, const Types::TPlace& from, std::uint64_t to) {
  if (nTokens == std::size(tokens)) Flush();
  std::uint32_t* w = tokens + nTokens;
  w[0] = kind;
  w[1] = static_cast<std::uint32_t>(from.at);
  w[2] = static_cast<std::uint32_t>(to);
  nTokens += tokenWords;
}

void Told(const Types::TToken& t) { Token(t.sym + 256U * t.base, t.from, t.to); }

// A comment is told as a token of the kind that no token read has.
constexpr std::uint32_t commentKind = Scnr::symNull;

void Comment(const Types::TPlace& from, std::uint64_t to) { Token(commentKind, from, to); }

// The kinds that the page tells apart by name; every other kind is a symbol.
// The semicolon closes a statement, which the page shows whole.
void Kinds() { TellKinds(commentKind, Scnr::symNum, Scnr::symId, Scnr::symLit, Scnr::symSemi); }

void Store(const Types::TStore& s) {
  if (nStores == std::size(stores)) Flush();
  std::uint32_t* w = stores + nStores;
  w[0] = s.ofs;
  w[1] = s.len;
  w[2] = s.num;
  Put(Put(w + 3, s.stmt), s.from)[0] = static_cast<std::uint32_t>(s.to);
  nStores += storeWords;
}

void Error(Types::TPhase ph, const Types::TPlace& at, Types::TStr msg) {
  static const char* const phases[] = {"start", "build", "showDef", "assign", "show"};
  Flush();
  TellError(phases[ph], at.l, at.c, static_cast<std::uint32_t>(at.at), msg.s, Types::Length(msg));
}

constexpr Types::TListener listener = {Told, Comment, Store, Error};

}  // namespace

extern "C" {

// One run of the program, told to the page as it goes: every token, comment
// and store, and the error that ends it. Ends as the program ends, through
// its termination hook.
EMSCRIPTEN_KEEPALIVE void Run() {
  Types::listener = &listener;  // before the input opens
  Kinds();
  Fenwold::main();
  Flush();
  completed = true;
  std::exit(EXIT_SUCCESS);
}

// Whether the run went through every phase.
EMSCRIPTEN_KEEPALIVE bool Completed() { return completed; }

// The record image that the run left: none when it ended before Build.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* Image() { return Fenwold::buf; }
EMSCRIPTEN_KEEPALIVE std::uint32_t ImageLen() { return Fenwold::len; }

// The layout that the run built: each descriptor, then each leaf.
// A path too long for the leaf listing ends the leaves there, as it ends the
// listing.
EMSCRIPTEN_KEEPALIVE void Layout() {
  if (Fenwold::buf == nullptr) return;
  Rows(*Fenwold::root, 0);
  Fenwold::Leaves(Leaf);
}
}
