/*
 * Checks two things: the search for a free numbered file name, and whether a size fits in a memory
 * budget. The name tests put files in a temporary folder, call the search with a printf-like
 * pattern, then look at the element's name and at the counter behind the numbers. No test resets
 * that counter, so each name test reads it first and works with offsets from it. The budget tests
 * fill a TPresupuestoMemoria by hand, except the last one, which looks at the global budget.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestSupport.hpp"
#include "MegasMapasPrueba.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "services/Config.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::MegasMapas;

class NombreLibre : public testing::Test {
protected:
  // The pattern "<temp folder>\<texto>".
  std::string Patron(const char* texto) const {
    return kt_platform::FromSystemPath(dir_.path()) + "\\" + texto;
  }
  std::string Nombre(int n, const char* extension = "rte") const {
    return Patron((std::to_string(n) + "." + extension).c_str());
  }
  void Crea(int n) const { kt_test::WriteFile(dir_.file(std::to_string(n) + ".rte"), "x"); }

  kt_test::TempDir dir_;
  TElementoGPS elemento_{TIPO_RUTA, nullptr};
};

TEST_F(NombreLibre, NextFreeNumberSkipsExistingFiles) {
  const int c = Contador_Nombre_Libre();
  // Numbers c, c+1 and c+2 are taken, so the search must give c+3 and leave the counter one past
  // it, at c+4.
  for (int n = c; n < c + 3; ++n) Crea(n);
  ASSERT_TRUE(Busca_Nombre_Libre(elemento_, Patron("%d.rte").c_str()));
  EXPECT_EQ(Nombre(c + 3), elemento_.nombre.c_str());
  EXPECT_EQ(c + 4, Contador_Nombre_Libre());
}

TEST_F(NombreLibre, PatternsShareTheCounter) {
  const int c = Contador_Nombre_Libre();
  ASSERT_TRUE(Busca_Nombre_Libre(elemento_, Patron("%d.rte").c_str()));
  EXPECT_EQ(Nombre(c), elemento_.nombre.c_str());
  ASSERT_TRUE(Busca_Nombre_Libre(elemento_, Patron("%d.trk").c_str()));
  EXPECT_EQ(Nombre(c + 1, "trk"), elemento_.nombre.c_str());
  // The third pattern uses up c+2 although no file was created for the earlier names: a number
  // given once is not offered again.
  ASSERT_TRUE(Busca_Nombre_Libre(elemento_, Patron("Track %d.trk").c_str()));
  EXPECT_EQ(c + 3, Contador_Nombre_Libre());
}

// Past the first hundred tries the search goes on: the name it gives never
// exists.
TEST_F(NombreLibre, FirstHundredNamesTakenGivesAFreeNameBeyondThem) {
  const int c = Contador_Nombre_Libre();
  // Creates 151 files, c to c+150, so the first free number is c+151.
  for (int n = c; n <= c + 150; ++n) Crea(n);
  ASSERT_TRUE(Busca_Nombre_Libre(elemento_, Patron("%d.rte").c_str()));
  EXPECT_EQ(Nombre(c + 151), elemento_.nombre.c_str());
  EXPECT_FALSE(elemento_.nombre.Verifica_Existencia_Archivo());
  EXPECT_EQ(c + 152, Contador_Nombre_Libre());
}

TEST_F(NombreLibre, PatternsWithoutOneCounterAreRefused) {
  struct Caso {
    const char* legend;
    const char* patron;
  } casos[] = {
      {"null", nullptr},
      {"no conversion", "route.rte"},
      {"escaped percent", "100%%d.rte"},
      {"other conversion too", "%s%d.rte"},
      {"two counters", "%d-%d.rte"},
      {"written count", "%d%n.rte"},
      {"counter with a width only", "%3d.rte"},
  };
  // A refused pattern must leave both the name and the counter as they were, so both are recorded
  // before the calls.
  elemento_.nombre = "kept";
  const int c = Contador_Nombre_Libre();
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    EXPECT_FALSE(Busca_Nombre_Libre(elemento_, k.patron));
    EXPECT_STREQ("kept", elemento_.nombre.c_str());
  }
  EXPECT_EQ(c, Contador_Nombre_Libre());
}

int64_t EnUso(void* contexto) { return *static_cast<int64_t*>(contexto); }

// A size fits only while it stays below the limit: 8 MB is 8388608 bytes, so 8388607 fits and
// 8388608 does not. Cabe_En_Memoria looks at the size alone, Cabe_En_Memoria_Total adds what is in
// use: with 5 MB in use, 3 MB more reaches the limit and only the total answers false.
TEST(PresupuestoMemoria, LimitEdges) {
  struct Caso {
    const char* legend;
    int megas;
    int64_t limite_defecto;
    int64_t en_uso;  // -1: no usage callback
    int bytes;
    bool cabe;
    bool cabe_total;
  } casos[] = {
      {"no limit", 0, 0, 1LL << 40, 2000000000, true, true},
      {"8 MB, one byte short", 8, 0, -1, 8388607, true, true},
      {"8 MB, at the limit", 8, 0, -1, 8388608, false, false},
      {"size not given", 8, 0, 100000000, -1, true, true},
      {"in use counts for the total", 8, 0, 5 * 1048576, 3 * 1048576 - 1, true, true},
      {"in use plus size at the limit", 8, 0, 5 * 1048576, 3 * 1048576, true, false},
      {"default limit below 1 MB setting", 0, 1000, 0, 999, true, true},
      {"default limit reached", 0, 1000, 0, 1000, false, false},
      {"setting overrides the default", 1, 1000, 0, 1000, true, true},
      {"negative setting takes the default", -5, 1000, 0, 1000, false, false},
      {"limit above 2 GB", 2048, 0, 0, 2147483647, true, true},
      {"negative usage counts as none", 8, 0, -7, 8388607, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    MegasMapas megas(c.megas);
    int64_t en_uso = c.en_uso;
    TPresupuestoMemoria p;
    p.limite_defecto = c.limite_defecto;
    // Here -1 means that no callback is set, so the case of a negative usage has to use another
    // number, -7.
    if (c.en_uso != -1) {
      p.uso = EnUso;
      p.contexto = &en_uso;
    }
    EXPECT_EQ(c.cabe, Cabe_En_Memoria(p, c.bytes));
    EXPECT_EQ(c.cabe_total, Cabe_En_Memoria_Total(p, c.bytes));
  }
}

TEST(PresupuestoMemoria, EngineBudgetIsEmpty) {
  EXPECT_EQ(nullptr, Presupuesto_Memoria.uso);
  EXPECT_EQ(0, Presupuesto_Memoria.limite_defecto);
  // With the setting at 0 the default limit counts, which is 0 too: no limit at all.
  MegasMapas megas(0);
  EXPECT_EQ(0, Presupuesto_Memoria.Limite());
}

}  // namespace
