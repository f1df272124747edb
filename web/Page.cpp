// The page's entry: one run of the program, and what the page draws of it.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fenwold.h"
#include "SO.h"

namespace {

using Fenwold::TRecDesc;

bool completed = false;

// What the page is told, one call per descriptor and one per leaf.
// clang-format off
EM_JS(void, TellRow, (const char* str, std::uint32_t n, std::uint32_t depth, std::uint32_t idx, std::uint32_t ofs,
                      std::uint32_t len, std::uint32_t dim, std::uint32_t fst, std::uint32_t nxt), {
  Module.onRow({str: UTF8ToString(str, n), depth, idx, ofs, len, dim, fst, nxt});
});
EM_JS(void, TellLeaf, (const char* path, std::uint32_t n, std::uint32_t idx, std::uint32_t ofs, std::uint32_t len), {
  Module.onLeaf({path: UTF8ToString(path, n), idx, ofs, len});
});
// clang-format on

// The table's rows, in the order that the layout listing prints them.
void Rows(const TRecDesc& r, std::uint32_t depth) {
  TellRow(r.str, Types::Length(r.str), depth, r.idx, r.ofs, r.len, r.dim, Fenwold::Idx(r.fst),
          Fenwold::Idx(r.nxt));
  for (const TRecDesc* m = r.fst; m != nullptr; m = m->nxt) Rows(*m, depth + 1);
}

// Every leaf path as a statement names it, each array index spelled out,
// with the bytes it covers: the item's offset plus what its indices add.
struct TLeaves {
  char str[256];
  SO::TBuffer b;

  void Inspect(const TRecDesc& r, std::uint32_t o) {
    const std::uint32_t at = b.l;
    if (at > 0) SO::WrChar(b, '.');
    SO::WrStr(b, r.str);
    if (r.dim == 0) {
      Members(r, o, r.len);
    } else {
      const std::uint32_t e = r.len / r.dim;
      const std::uint32_t named = b.l;
      for (std::uint32_t i = 0; i < r.dim; ++i) {
        Cut(named);
        SO::WrChar(b, '[');
        SO::WrLngCard(b, i, 1);
        SO::WrChar(b, ']');
        Members(r, o + e * i, e);
      }
    }
    Cut(at);
  }

  void Members(const TRecDesc& r, std::uint32_t o, std::uint32_t n) {
    if (r.fst == nullptr) TellLeaf(str, b.l, r.idx, r.ofs + o, n);
    for (const TRecDesc* m = r.fst; m != nullptr; m = m->nxt) Inspect(*m, o);
  }

  void Cut(std::uint32_t n) {
    b.l = n;
    if (n < b.m) str[n] = '\0';
  }
};

}  // namespace

extern "C" {

// One run as the program's main runs it, with every byte of the record image
// set to f right after Build. Two runs, with f 0 and 255, tell the bytes that
// the input stored from those it left: a stored byte is the same in both.
// Ends as the program ends, through its termination hook.
EMSCRIPTEN_KEEPALIVE void Run(std::uint8_t f) {
  Fenwold::Start();
  Fenwold::Build();
  std::memset(Fenwold::buf, f, Fenwold::len);
  Fenwold::ShowDef();
  Fenwold::Assign();
  Fenwold::Show();
  completed = true;
  std::exit(EXIT_SUCCESS);
}

// Whether the run went through every phase.
EMSCRIPTEN_KEEPALIVE bool Completed() { return completed; }

// The record image that the run left: none when it ended before Build.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* Image() { return Fenwold::buf; }
EMSCRIPTEN_KEEPALIVE std::uint32_t ImageLen() { return Fenwold::len; }

// The layout that the run built: each descriptor, then each leaf.
EMSCRIPTEN_KEEPALIVE void Layout() {
  if (Fenwold::buf == nullptr) return;
  Rows(*Fenwold::root, 0);
  TLeaves leaves;
  SO::Init(leaves.b, leaves.str);
  for (const TRecDesc* m = Fenwold::root->fst; m != nullptr; m = m->nxt) leaves.Inspect(*m, 0);
}
}
