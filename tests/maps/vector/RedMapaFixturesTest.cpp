// The sections tests/data/mpvf/make_fixtures.py writes byte by byte, read as
// its docstring says.
#include <gtest/gtest.h>

#include "RedMapaSupport.hpp"

using namespace kt_red_test;

namespace {
// One class step is 10 km/h, about 2.78 m/s, so class 5 means 50 km/h.
constexpr double kUnidad = 10.0 / 3.6;  // format '7' [m/s per speed class]
}

TEST(RedMapaFixtures, CompactArcsToTheTemporaryNodes) {
  FicheroRed fichero(kt_test::ReadFile(kt_test::DataPath("mpvf/compacto_510.bin")));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  EXPECT_FALSE(red.Perezosa());
  // Reading must stop exactly at the end of the section, here the last byte of the file.
  EXPECT_EQ(fichero.f().PosActual64(), fichero.f().FileSize64());
  struct Arco {
    int destino, clave, clase, tipo;
    float longitud;
    bool principal, abierto;
    uint32_t bandera;
  };
  struct Caso {
    int nodo;
    double x, y;
    std::vector<Arco> arcos;
  } casos[] = {
      {1000,
       2.0,
       41.0,
       {{kNodoTemporalInicio, 0x123456, 5, 2, 1200.0f, true, true, 1},
        {kNodoTemporalDestino, 77, 9, 3, 1000.0f, false, false, 0}}},
      {1001, 3.0, 42.0, {{1000, 0x123456, 0, 2, 1200.0f, true, true, 1}}},
      {1002, 2.5, 41.0 + 4095.0 / 16382.0, {{490, 77, 9, 3, 1000.0f, false, false, 0}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nodo);
    TCursorNodo c;
    ASSERT_TRUE(c.Carga(red, caso.nodo));
    EXPECT_TRUE(c.Compacto());
    ASSERT_EQ(c.Num_Arcos(), static_cast<int>(caso.arcos.size()));
    for (int i = 0; i < c.Num_Arcos(); i++) {
      const Arco& a = caso.arcos[i];
      EXPECT_EQ(c.Destino(i), a.destino);
      EXPECT_EQ(c.Clave(i), a.clave);
      EXPECT_EQ(c.Clase(i), a.clase);
      EXPECT_EQ(c.Tipo(i), a.tipo);
      EXPECT_EQ(c.Longitud(i), a.longitud);
      EXPECT_EQ(c.Principal(i), a.principal);
      EXPECT_EQ(c.Abierto(i), a.abierto);
      // Class from bit 0, type from bit 5, sixteen ones from bit 8 and the flag at bit 28. Class
      // 5, type 2 and flag 1 give 0x10ffff45.
      EXPECT_EQ(c.Atributos(i),
                static_cast<uint32_t>(a.clase | a.tipo << 5 | 0xffff << 8) | a.bandera << 28);
      EXPECT_EQ(c.Barrera(i), 0);
      EXPECT_EQ(c.Giro(i, i), 3);
    }
    const float* xy = red.Coordenadas_Nodo(caso.nodo);
    ASSERT_NE(xy, nullptr);
    // The expected values are narrowed to float first, since the network hands out floats and the
    // comparison is exact.
    EXPECT_EQ(xy[0], static_cast<float>(caso.x));
    EXPECT_EQ(xy[1], static_cast<float>(caso.y));
  }
  // The key alone does not settle the speed: node 1001 has an arc with this same key but class 0,
  // so the node given picks the arc.
  EXPECT_DOUBLE_EQ(red.Velocidad_Arco(1000, 0x123456), 5 * kUnidad);
  EXPECT_DOUBLE_EQ(red.Velocidad_Arco(1002, 77), 9 * kUnidad);
  // The result is the arc's key, not its index in the node.
  EXPECT_EQ(red.Busca_Arco_Entre(1001, 1000), 0x123456);
}

TEST(RedMapaFixtures, FullFormat7ArcWithLowBytes) {
  FicheroRed fichero(kt_test::ReadFile(kt_test::DataPath("mpvf/completo_bajos.bin")));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  EXPECT_EQ(fichero.f().PosActual64(), fichero.f().FileSize64()) << "the extension is skipped";
  TRedMapa& red = redes.detallada();
  TCursorNodo c;
  ASSERT_TRUE(c.Carga(red, 0));
  EXPECT_FALSE(c.Compacto());
  ASSERT_EQ(c.Num_Arcos(), 1);
  EXPECT_EQ(c.Destino(0), 1);
  EXPECT_EQ(c.Clave(0), 4242);
  EXPECT_EQ(c.Longitud(0), 123.5f);
  EXPECT_EQ(c.Clase(0), 20);
  EXPECT_EQ(c.Tipo(0), 6);
  EXPECT_EQ(c.Barrera(0), 5);
  EXPECT_TRUE(c.Principal(0));
  EXPECT_TRUE(c.Abierto(0));
  // The first argument runs to 7 although the node has a single arc, so it is not bounded by the
  // arc count. The entries differ at the front to show that each index reads its own value.
  const int giros[8] = {0, 1, 2, 3, 3, 3, 3, 3};
  for (int i = 0; i < 8; i++) EXPECT_EQ(c.Giro(i, 0), giros[i]) << i;
  // Class 20 gives the speed of 15 units, 150 km/h, and not 200.
  EXPECT_DOUBLE_EQ(red.Velocidad_Arco(0, 4242), 15 * kUnidad);
  const float* xy = red.Coordenadas_Nodo(0);
  ASSERT_NE(xy, nullptr);
  // The low byte extends the coarse value: 100 * 256 + 127 = 25727 steps, over 4193792 = 16382 *
  // 256. That puts x near 10.006135, where the coarse 100 / 16382 alone would give 10.006104.
  EXPECT_EQ(xy[0], static_cast<float>(10.0 + (100 * 256 + 0x7f) / 4193792.0));
  // The box is half a degree high, hence the factor 0.5; the low byte here is 1.
  EXPECT_EQ(xy[1], static_cast<float>(20.0 + (200 * 256 + 1) * 0.5 / 4193792.0));
  xy = red.Coordenadas_Nodo(1);
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(xy[0], 11.0f);
  EXPECT_EQ(xy[1], 20.0f);
}
