/*
 * Checks the vectors that hold their elements through a table of pointers: Vector copies what it
 * is given, VectorO also keeps it sorted, and VectorP takes the pointers themselves and deletes
 * them only when it owns them. Errors are compared by their text code, obtained through Error_De.
 * Ownership is checked by counting live Cuenta objects, and identity by comparing element
 * addresses, which must outlast insertions. The last test exhausts memory in a child process.
 */
#include "base/VectorI.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "MemoriaLimitada.hpp"
#include "base/ErrorQOR.hpp"
#include "base/VectorQ.hpp"

namespace {

// Text of the error raised by f, "none" when it returns.
std::string Error_De(const std::function<void()>& f) {
  // Only TErrorQOR is turned into text; another exception passes through and fails the test that
  // called.
  try {
    f();
  } catch (const TErrorQOR& e) {
    return e.Texto();
  }
  return "none";
}

// Counts live instances so ownership can be checked.
struct Cuenta {
  static int vivos;
  int v = 0;
  Cuenta() { ++vivos; }
  explicit Cuenta(int x) : v(x) { ++vivos; }
  Cuenta(const Cuenta& o) : v(o.v) { ++vivos; }
  // Assignment creates no object, so it must leave the count alone; the copy test relies on this
  // when elements are reused.
  Cuenta& operator=(const Cuenta&) = default;
  ~Cuenta() { --vivos; }
};
int Cuenta::vivos = 0;

}  // namespace

TEST(VectorI, FixedVectorRaisesOnOverflowAndKeepsItsCount) {
  // Three places and a growth step of 0, so the fourth insertion must raise an error.
  Vector<int> v(3, 0);
  for (int i = 0; i < 3; ++i) v.Inserta(&i, -1);
  int x = 9;
  EXPECT_EQ("VDGerr:6", Error_De([&] { v.Inserta(&x, -1); }));
  // The text of the last error can still be read after the exception was caught.
  EXPECT_EQ("VDGerr:6", std::string(Texto_Error_Global()));
  EXPECT_EQ(3, v.Numero());
  EXPECT_EQ(2, v[2]);
}

TEST(VectorI, GrowthAllocatesNeedPlusStepPlusTwo) {
  Vector<std::string> v(0, 5);
  std::string s = "a";
  EXPECT_EQ(0, v.Inserta(&s, -1));
  // Capacity 8 (5 + 1 + 2): seven more fit without another reallocation,
  // so element addresses held in the slot array stay put.
  const std::string* primero = &v[0];
  for (int i = 1; i < 8; ++i) v.Inserta(&s, -1);
  EXPECT_EQ(primero, &v[0]);
  EXPECT_EQ(8, v.Numero());
}

TEST(VectorI, IndexErrors) {
  // Four places are reserved but the count starts at 0. The insertion at index 3 makes it 4, so
  // indexes 1 and 2 are within the count but empty, which is a different error from an index out
  // of range. The const operator reports the same two cases with codes of its own, 9 and 10.
  VectorP<int> v(4, 5, true);
  v.Inserta_En_VectorP(new int(1), -1);
  v.Inserta_En_VectorP(new int(2), 3);  // slots 1 and 2 stay empty
  const VectorP<int>& c = v;
  struct {
    const char* legend;
    std::function<void()> f;
    const char* expected;
  } casos[] = {
      {"index == count", [&] { v[4]; }, "VDGerr:7"},
      {"negative index", [&] { v[-1]; }, "VDGerr:7"},
      {"empty slot", [&] { v[1]; }, "VDGerr:8"},
      {"const index == count", [&] { c[4]; }, "VDGerr:9"},
      {"const empty slot", [&] { c[2]; }, "VDGerr:10"},
      {"null element", [&] { v.Inserta_En_VectorP(nullptr, -1); }, "VDGerr:16"},
      {"null value", [&] { Vector<int> w(0, 1); w.Inserta(nullptr, -1); }, "VDGerr:16"},
      {"Ultimo of empty", [&] { VectorP<int> w(0, 1, false); w.Ultimo(); }, "VDGerr:7"},
      {"Verifica_Ptr null", [&] { Verifica_Ptr(nullptr); }, "VDGerr:15"},
      {"Verifica_Ptr set", [&] { Verifica_Ptr(&v); }, "none"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    EXPECT_EQ(k.expected, Error_De(k.f));
  }
  // Neither the refused null element nor a failed access changed the count.
  EXPECT_EQ(4, v.Numero());
}

TEST(VectorI, InsertPointerPastCountLeavesGapsThenFillsThem) {
  VectorP<int> v(0, 5, true);
  int* a = new int(1);
  v.Inserta_En_VectorP(a, -1);
  v.Inserta_En_VectorP(new int(2), -1);
  int* e = new int(5);
  EXPECT_EQ(5, v.Inserta_En_VectorP(e, 5));
  EXPECT_EQ(6, v.Numero());
  EXPECT_EQ("VDGerr:8", Error_De([&] { v[4]; }));
  int* f = new int(3);
  // Slot 3 is empty, so it is filled in place: the count stays 6 and e stays at 5.
  EXPECT_EQ(3, v.Inserta_En_VectorP(f, 3));
  EXPECT_EQ(6, v.Numero());
  EXPECT_EQ(5, v.Busca_Indice(e));
  EXPECT_EQ(3, v.Busca_Indice(f));
  int otro = 0;
  EXPECT_EQ(-1, v.Busca_Indice(&otro));
  // An occupied slot moves the rest up.
  EXPECT_EQ(0, v.Inserta_En_VectorP(new int(0), 0));
  // The insertion at the occupied slot 0 moves every later slot up by one, so a goes from 0 to 1
  // and e from 5 to 6.
  EXPECT_EQ(1, v.Busca_Indice(a));
  EXPECT_EQ(6, v.Busca_Indice(e));
}

TEST(VectorI, InsertCopyAtIndexMovesTheRestUp) {
  Vector<int> v(0, 5);
  int uno = 1, dos = 2, cero = 0;
  v.Inserta(&uno, -1);
  v.Inserta(&dos, -1);
  int tres = 3;
  EXPECT_EQ(2, v.Inserta(&tres, -1));
  EXPECT_EQ(0, v.Inserta(&cero, 0));
  ASSERT_EQ(4, v.Numero());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i, v[i]);
}

TEST(VectorI, SortedVectorPutsEqualValuesBeforeOlderOnes) {
  VectorO<int> v(0, 5);
  int cinco = 5;
  v.Inserta(&cinco);
  const int* primer_cinco = &v[0];
  for (int x : {3, 5, 1}) v.Inserta(&x);
  ASSERT_EQ(4, v.Numero());
  int esperado[] = {1, 3, 5, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(esperado[i], v[i]);
  // The address also shows that sorting moves pointers and not the elements: the first 5 went from
  // index 0 to 3 and is still the same object.
  EXPECT_EQ(primer_cinco, &v[3]);  // the later 5 went before it
}

TEST(VectorI, OwningVectorsDeleteAndNonOwningOnlyForget) {
  Cuenta::vivos = 0;
  {
    VectorP<Cuenta> dueno(2, 2, true);
    Cuenta* a = new Cuenta(1);
    dueno.Inserta_En_VectorP(a, -1);
    dueno.Inserta_En_VectorP(new Cuenta(2), -1);
    dueno.Inserta_En_VectorP(new Cuenta(3), -1);
    {
      VectorP<Cuenta> vista(0, 3, false);
      vista.Inserta_En_VectorP(a, -1);
      // The view does not own, so removing a only forgets the pointer; a second removal finds
      // nothing and returns false. The three objects still live afterwards.
      EXPECT_TRUE(vista.Elimina(a));
      EXPECT_FALSE(vista.Elimina(a));
    }
    EXPECT_EQ(3, Cuenta::vivos);
    dueno.Quita(dueno.Numero());  // out of range: nothing
    EXPECT_EQ(3, dueno.Numero());
    // The owner deletes what it takes out: Cuenta(1) goes, two objects remain, and the one with
    // value 2 moves to index 0.
    dueno.Quita(0);
    EXPECT_EQ(2, Cuenta::vivos);
    EXPECT_EQ(2, dueno[0].v);
    dueno.Borra_Todo(true);
    EXPECT_EQ(0, Cuenta::vivos);
    EXPECT_EQ(0, dueno.Numero());
    // With -1 the new element goes to the end, and with 0 before the others, so the order is 6, 7.
    dueno.Inserta_Nuevo_En_VectorP(-1)->v = 7;
    dueno.Inserta_Nuevo_En_VectorP(0)->v = 6;
    EXPECT_EQ(6, dueno[0].v);
    EXPECT_EQ(7, dueno.Ultimo().v);
  }
  EXPECT_EQ(0, Cuenta::vivos);
}

TEST(VectorI, CopyReusesElementsAndDropsTheSurplus) {
  Cuenta::vivos = 0;
  {
    Vector<Cuenta> origen(0, 4), destino(0, 4);
    for (int i = 0; i < 3; ++i) {
      Cuenta c(10 + i);
      origen.Inserta(&c, -1);
    }
    for (int i = 0; i < 5; ++i) {
      Cuenta c(i);
      destino.Inserta(&c, -1);
    }
    const Cuenta* reutilizado = &destino[0];
    destino.Copia(origen);
    ASSERT_EQ(3, destino.Numero());
    EXPECT_EQ(reutilizado, &destino[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(10 + i, destino[i].v);
    // Three in origen and three in destino: the first three of the five old elements were assigned
    // over, and the two left over were deleted.
    EXPECT_EQ(6, Cuenta::vivos);
    // Growing past the capacity keeps the elements already held.
    Vector<Cuenta> grande(0, 1);
    for (int i = 0; i < 12; ++i) {
      Cuenta c(100 + i);
      grande.Inserta(&c, -1);
    }
    destino.Copia(grande);
    ASSERT_EQ(12, destino.Numero());
    EXPECT_EQ(111, destino.Ultimo().v);
    // origen holds 3, grande 12 and destino 12, which makes 27; more would mean that old elements
    // were leaked while growing.
    EXPECT_EQ(27, Cuenta::vivos);
  }
  EXPECT_EQ(0, Cuenta::vivos);
}

TEST(VectorI, ReverseAndKeepFirst) {
  Vector<int> v(0, 5);
  for (int i = 0; i < 5; ++i) v.Inserta(&i, -1);
  v.Invierte();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(4 - i, v[i]);
  // After the reversal the list is 4, 3, 2, 1, 0, and the element kept is the one at index 0.
  v.Deja_Ultimo();
  ASSERT_EQ(1, v.Numero());
  EXPECT_EQ(4, v[0]);
}

// A list whose table of slots cannot grow for want of memory throws
// std::bad_alloc, as new does, and keeps what it held: a raised error
// (VDGerr:15) would end the program from a slow read's thread. The growth
// runs in a child whose large blocks are refused (MemoriaLimitada.hpp).
TEST(VectorI, AFailedGrowthThrowsBadAllocAndKeepsTheList) {
  struct Caso {
    const char* legend;
    // Grows a list one element at a time, at most 50 million: how many
    // were added before the failure; -1 when none came.
    std::function<int()> crece;
    // Whether the list still holds what was added, read back.
    std::function<bool(int)> intacta;
  };
  // Static, so the lambdas can use them without a capture. The pointer list does not own, so it
  // can hold the address of x millions of times.
  static int x = 7;
  static VectorP<int> punteros(20, 10, false);
  static VectorQ<int> registros;
  const Caso casos[] = {
      {"pointer list",
       [] {
         for (int i = 0; i < 50000000; ++i) {
           try {
             punteros.Inserta_En_VectorP(&x, -1);
           } catch (const std::bad_alloc&) {
             // The element with index i was not added, so i is also the number that the list must
             // still hold.
             return i;
           }
         }
         return -1;
       },
       [](int n) { return punteros.Numero() == n && &punteros[n - 1] == &x; }},
      {"record list",
       [] {
         for (int i = 0; i < 50000000; ++i) {
           try {
             *registros.Nuevo() = i;
           } catch (const std::bad_alloc&) {
             return i;
           }
         }
         return -1;
       },
       [](int n) { return registros.Numero() == n && registros[n - 1] == n - 1; }},
  };
  kt_test::HijoMemoriaLimitada hijo;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The child ends with a different code for each failure: 2 for a raised error, 3 when memory
    // never ran out, 4 when the list lost elements. _Exit leaves at once, without running
    // destructors or exit handlers while memory is short.
    EXPECT_EXIT(
        {
          kt_test::Limita_Memoria();
          int n = -1;
          try {
            n = c.crece();
          } catch (const TErrorQOR& e) {
            std::fprintf(stderr, "raised %s\n", e.Texto());
            std::_Exit(2);
          }
          if (n < 0) {
            std::fprintf(stderr, "no allocation failed\n");
            std::_Exit(3);
          }
          if (n == 0 || !c.intacta(n)) {
            std::fprintf(stderr, "the list lost what it held (%d added)\n", n);
            std::_Exit(4);
          }
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}
