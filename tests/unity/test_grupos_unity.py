#!/usr/bin/env python3
"""Tests of tools/grupos_unity.py: which test files may share a unity source."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "grupos_unity.py")

# name -> source; files are grouped in this order.
FUENTES = {
    # Declares Lee() and kBlanco at the top of its anonymous namespace.
    "a.cpp": """#include "x.hpp"
namespace {
const int kBlanco = 0xFFFF;
std::string Lee(const std::string& s) {
  if (s.empty()) { return "{"; }
  return s;
}
struct Caso {
  int kMiembro = 0;
};
}  // namespace
TEST(A, Uno) { EXPECT_EQ(Lee("x"), "x"); }
""",
    # Uses kBlanco from a header: would get a.cpp's.
    "b.cpp": """#include "colores.hpp"
using kt_test::kBlanco;
namespace {
TEST(B, Uno) { EXPECT_EQ(kBlanco, 1); }
}  // namespace
""",
    # Declares an overload of Lee.
    "c.cpp": """namespace {
int Lee(int n) { return n; }
[[nodiscard]] static int Cuenta(int n) { return n; }
}  // namespace
""",
    # Shares no name with a.cpp.
    "d.cpp": """namespace {
int kPropio = 1;
}  // namespace
TEST(D, Uno) { EXPECT_EQ(kPropio, 1); }
""",
    # A macro is seen by every later file.
    "e.cpp": """#define CASO 3
namespace {
int Suma() { return CASO; }
}  // namespace
""",
    # Uses c.cpp's Cuenta, declared with an attribute.
    "h.cpp": """int Total() { return Cuenta(2); }
""",
    # A using-directive reaches every file after it.
    "u.cpp": """#include "x.hpp"
using namespace kt_x;
int Suma2() { return Suma(1, 1); }
""",
    # Uses a.cpp's Caso, declared after a brace in a string.
    "g.cpp": """TEST(G, Uno) { Caso c; }
""",
    # The same directive as u.cpp, and another.
    "v.cpp": """#include "x.hpp"
using namespace kt_x;
int Suma3() { return Suma(1, 2); }
""",
    "w.cpp": """using namespace kt_y;
int Suma4() { return Suma(2, 2); }
""",
    # Names Lee and Caso only in a comment, a string and member accesses.
    "m.cpp": """// Lee the file, one Caso after another.
TEST(M, Uno) { Objeto o; o.Lee(); p->Caso = 1; EXPECT_EQ(std::string("Lee"), "Lee"); }
""",
    "f.cpp": """namespace {
int CASO_f() { return 1; }
int Otra() { return 2; }
}  // namespace
TEST(F, Uno) { int CASO = 1; EXPECT_EQ(CASO, 1); }
""",
}


def grupos(tamanyo, nombres):
    with tempfile.TemporaryDirectory() as d:
        rutas = []
        for n in nombres:
            with open(os.path.join(d, n), "w", encoding="utf-8") as f:
                f.write(FUENTES[n])
            rutas.append(os.path.join(d, n))
        hecho = subprocess.run([sys.executable, SCRIPT, str(tamanyo)] + rutas,
                               capture_output=True, text=True, check=True)
        por_grupo = {}
        for linea in hecho.stdout.splitlines():
            ruta, grupo = linea.rsplit("|", 1)
            por_grupo.setdefault(int(grupo), []).append(os.path.basename(ruta))
        # The groups in the order of their first files.
        return sorted(por_grupo.values(), key=lambda g: nombres.index(g[0]))


class GruposUnity(unittest.TestCase):
    def test_files_that_could_meet_are_kept_apart(self):
        self.assertEqual(grupos(8, ["a.cpp", "b.cpp"]), [["a.cpp"], ["b.cpp"]])
        self.assertEqual(grupos(8, ["a.cpp", "c.cpp"]), [["a.cpp"], ["c.cpp"]])
        self.assertEqual(grupos(8, ["e.cpp", "f.cpp"]), [["e.cpp"], ["f.cpp"]])
        self.assertEqual(grupos(8, ["a.cpp", "g.cpp"]), [["a.cpp"], ["g.cpp"]])
        self.assertEqual(grupos(8, ["c.cpp", "h.cpp"]), [["c.cpp"], ["h.cpp"]])

    def test_files_that_share_no_name_are_grouped_in_order(self):
        self.assertEqual(grupos(8, ["a.cpp", "d.cpp"]), [["a.cpp", "d.cpp"]])
        self.assertEqual(grupos(8, ["a.cpp", "b.cpp", "c.cpp", "d.cpp"]), [["a.cpp", "d.cpp"], ["b.cpp", "c.cpp"]])

    def test_a_using_directive_reaches_only_files_that_make_it_too(self):
        self.assertEqual(grupos(8, ["u.cpp", "d.cpp"]), [["u.cpp"], ["d.cpp"]])
        self.assertEqual(grupos(8, ["d.cpp", "u.cpp"]), [["d.cpp", "u.cpp"]])
        self.assertEqual(grupos(8, ["u.cpp", "v.cpp"]), [["u.cpp", "v.cpp"]])
        self.assertEqual(grupos(8, ["u.cpp", "w.cpp"]), [["u.cpp"], ["w.cpp"]])
        self.assertEqual(grupos(8, ["w.cpp", "u.cpp"]), [["w.cpp"], ["u.cpp"]])
        # d.cpp may come before u.cpp, never after it: a group of its own.
        self.assertEqual(grupos(2, ["u.cpp", "v.cpp", "d.cpp"]), [["u.cpp", "v.cpp"], ["d.cpp"]])

    def test_comments_literals_and_members_use_no_name(self):
        self.assertEqual(grupos(8, ["a.cpp", "m.cpp"]), [["a.cpp", "m.cpp"]])

    def test_a_group_holds_at_most_the_size_asked(self):
        self.assertEqual(grupos(1, ["a.cpp", "d.cpp"]), [["a.cpp"], ["d.cpp"]])


if __name__ == "__main__":
    unittest.main()
