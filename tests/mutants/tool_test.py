#!/usr/bin/env python3
# Tests of tools/mutants: the mutants it makes of C++ text, their keys and
# presets, its record of equivalents, and its scratch copy, which a run that
# was killed half way cannot leave wrong. Run: python3 tests/mutants/tool_test.py
import contextlib
import importlib.machinery
import io
import importlib.util
import os
import shutil
import subprocess
import tempfile
import types
import unittest
from pathlib import Path
from unittest import mock

TOOL = Path(__file__).resolve().parents[2] / "tools" / "mutants"
_loader = importlib.machinery.SourceFileLoader("mutants", str(TOOL))
mutants = importlib.util.module_from_spec(importlib.util.spec_from_loader("mutants", _loader))
_loader.exec_module(mutants)


def make(text):
    st = mutants.Structure("t.cpp", text, mutants.lex("t.cpp", text))
    return mutants.generate("src/t.cpp", text, st, st.bound_names)


def shown(ms):
    return sorted((m.op, m.orig, m.mut) for m in ms)


OPERATORS = """\
struct T { int v; };
bool ok(int);
template <typename X> X v(int a) { return X(a); }
int f(int a, int b, T* p) {
  T* q = p;
  T& r = *q;
  if (a < b && !ok(a)) a += b * 2;
  return v<int>(a) >> b + r.v;
}
"""


class Mutants(unittest.TestCase):
    def test_places_never_mutated(self):
        # Comments, literals, preprocessor lines, static_assert, template and
        # function parameters, casts' brackets and declarators.
        text = """\
#define LIMIT (1 + 2)
#include <cstdint>
static_assert(sizeof(int) >= 4, "ints");
int g(const char*, char, int);
template <int N = 3> int f(const char (&a)[N], int* p, int& r) {
  // x = y + 1;
  /* if (a < b) */
  return g("a < b + 1; x = 1;", '+', static_cast<int>(N));
}
"""
        self.assertEqual(shown(make(text)), [])

    def test_operators_in_a_function(self):
        self.assertEqual(
            shown(make(OPERATORS)),
            sorted([
                ("negation", "(a < b && !ok(a))", "(!(a < b && !ok(a)))"),
                ("relational", "a < b", "a <= b"),
                ("logical", "b && !", "b || !"),
                ("negation", "&& !ok", "&& ok"),
                ("arithmetic", "a += b", "a -= b"),
                ("arithmetic", "b * 2", "b / 2"),
                ("constant", "* 2;", "* 3;"),
                ("constant", "* 2;", "* 1;"),
                ("deletion", "a += b * 2;", "{}"),
                ("bitwise", ") >> b", ") << b"),
                ("arithmetic", "b + r", "b - r"),
            ]),
        )

    @unittest.skipUnless(shutil.which("g++"), "no g++ to compile the mutants")
    def test_every_mutant_is_spliced_into_valid_code(self):
        with tempfile.TemporaryDirectory() as d:
            for m in make(OPERATORS):
                src = Path(d) / "m.cpp"
                src.write_text(m.apply(OPERATORS))
                r = subprocess.run(["g++", "-std=c++20", "-fsyntax-only", str(src)], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, f"{m.describe()}:\n{r.stderr}")

    def test_constants_keep_their_form(self):
        cases = [
            ("0", ["1"]),
            ("1", ["2", "0"]),
            ("0xFFU", ["0x100U", "0xFEU"]),
            ("0x1f", ["0x20", "0x1e"]),
            ("1'000", ["1001", "999"]),
            ("010", ["011", "07"]),
            ("0b10", ["0b11", "0b1"]),
            ("1.5", []),
        ]
        for literal, want in cases:
            with self.subTest(literal):
                self.assertEqual(mutants.constants(literal), want)

    def test_keys_name_the_function_and_survive_edits_elsewhere(self):
        text = """\
namespace N {
namespace {
struct S {
  void m(const char* s, unsigned n) const { g(); g(); }
};
}  // namespace
int h(int) { return 0; }
}  // namespace N
"""
        keys = [m.key for m in make(text) if m.op == "deletion"]
        self.assertEqual(
            keys,
            [("src/t.cpp", "N::S::m(const char*, unsigned)", "deletion", "g();", "", 1),
             ("src/t.cpp", "N::S::m(const char*, unsigned)", "deletion", "g();", "", 2)],
        )
        edited = "// a new first line\nint k(int a) { g(); return a + 1; }\n" + text.replace("h(int) { return 0;", "h(int) {\n  return 1;")
        same = [m.key for m in make(edited) if m.func.startswith("N::S::m")]
        self.assertEqual(same, keys)

    def test_platform_bound_code_goes_to_its_preset(self):
        text = """\
#ifdef _WIN32
void w() { a = 1; }
#else
void w() { a = 2; }
#endif
#if FENWOLD_COVERAGE
void c() { a = 3; }
#endif
constexpr int size = 16;
char buf[size + 1];
int e(int k) { return std::endian::native == std::endian::little ? k : k - 1; }
int p(int k) { return k - 1; }
"""
        got = {(m.func, m.orig, m.mut): m.presets for m in make(text) if m.op in ("constant", "arithmetic")}
        want = {
            ("w() [_WIN32]", "= 1;", "= 2;"): ("windows",),
            ("w() [!_WIN32]", "= 2;", "= 3;"): ("dev",),
            ("c() [FENWOLD_COVERAGE]", "= 3;", "= 4;"): ("coverage",),
            ("size", "= 16;", "= 17;"): ("dev", "asan"),
            ("buf", "size + 1", "size - 1"): ("dev", "asan"),
            ("e(int)", "k - 1", "k + 1"): ("dev", "s390x"),
            ("p(int)", "k - 1", "k + 1"): ("dev",),
        }
        for k, presets in want.items():
            with self.subTest(k):
                self.assertEqual(got.get(k), presets)

    def test_unreadable_text_is_an_error(self):
        for text in ["void f() { g(; }", "void f() { /* open", "#if X\nvoid f() {}\n", "#endif\n"]:
            with self.subTest(text), self.assertRaises(mutants.Fail):
                make(text)


class Budget(unittest.TestCase):
    def test_what_does_not_fit_is_left_and_said(self):
        ms = make(OPERATORS)[:2]
        unset = types.SimpleNamespace(builds={})  # its dev preset alone would take longer than the budget
        plan = mutants.Plan(ms, budget=mutants.SETUP_GUESS["dev"] / 2)
        self.assertIsNone(plan.take(unset))
        self.assertEqual(plan.left, ms)
        ready = types.SimpleNamespace(builds={"dev": None})
        self.assertIs(mutants.Plan(ms, budget=mutants.SETUP_GUESS["dev"] / 2).take(ready), ms[0])
        shown = io.StringIO()
        with contextlib.redirect_stdout(shown):
            mutants.report([], {}, {}, set(), plan.left)
        self.assertIn("LEFT FOR THE FULL RUN: 2 ", shown.getvalue())
        self.assertIn(ms[1].where(), shown.getvalue())


class Equivalents(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "equivalent.txt"
            path.write_text(text)
            with mock.patch.object(mutants, "EQUIVALENTS", path), mock.patch.object(mutants, "ROOT", Path(d)):
                return mutants.read_equivalents()

    def test_lines_and_their_errors(self):
        good = "src/a.cpp\tf()\tconstant\t= 0;\t= 1;\t1\tset again before it is read\n"
        self.assertEqual(
            self.read("# comment\n\n" + good),
            {("src/a.cpp", "f()", "constant", "= 0;", "= 1;", 1): "set again before it is read"},
        )
        bad = {
            "no reason": good.rsplit("\t", 1)[0] + "\t\n",
            "placeholder reason": good.rsplit("\t", 1)[0] + "\tREASON\n",
            "too few fields": "src/a.cpp\tf()\tconstant\t= 0;\n",
            "occurrence not a number": good.replace("\t1\t", "\tone\t"),
            "twice": good + good,
        }
        for name, text in bad.items():
            with self.subTest(name), self.assertRaises(mutants.Fail):
                self.read(text)


class Scratch(unittest.TestCase):
    def test_sync_puts_right_what_a_killed_run_left(self):
        with tempfile.TemporaryDirectory() as d:
            with mock.patch.object(mutants, "WORK", Path(d)), mock.patch.object(mutants, "ROOT", Path(d) / "none"):
                files = {"src/a.cpp": b"int a = 1;\n", "src/b.cpp": b"int b = 2;\n"}
                w = mutants.Worker(1, files, 1, {})
                w.sync()
                tree = w.tree
                kept = os.stat(tree / "src/b.cpp").st_mtime_ns
                (tree / "src/a.cpp").write_bytes(b"int a = 2;\n")  # a mutant never put back
                (tree / "src/stray.cpp").write_bytes(b"")
                (tree / "build").mkdir()
                (tree / "build/keep").write_bytes(b"x")
                mutants.Worker(1, files, 1, {}).sync()
                self.assertEqual((tree / "src/a.cpp").read_bytes(), files["src/a.cpp"])
                self.assertFalse((tree / "src/stray.cpp").exists())
                self.assertTrue((tree / "build/keep").exists())
                self.assertEqual(os.stat(tree / "src/b.cpp").st_mtime_ns, kept)


if __name__ == "__main__":
    unittest.main()
