// The datum shift between datums of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "base/Configuracion.hpp"
#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "platform/Paths.hpp"

namespace {

double Metros(const TPuntoGrados& a, const TPuntoGrados& b) {
  const double k = 6371000.0 * M_PI / 180.0;
  return std::hypot((a.x - b.x) * std::cos(a.y * M_PI / 180.0) * k, (a.y - b.y) * k);
}

class TransformaDatumTest : public testing::Test {
protected:
  void SetUp() override {
    TListaDatums& g = Lista_Datums();
    DString error;
    if (g.Numero() == 0) {
      const TStringNomFitx generado(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str());
      ASSERT_TRUE(g.LeeBin(generado, error));
    }
    conf_ = TListaDatums::Indice_Configurado();
    ed50_ = g.Obten_Datum_Str("European 1950");
    ASSERT_GT(ed50_, 0);
  }
  void TearDown() override { TListaDatums::Pon_Indice_Configurado(conf_); }

  int conf_ = 0, ed50_ = -1;
};

}  // namespace

// Datums whose table row once held a set for a small part of their region
// (an oil field, one island, a neighbouring country) now hold the
// region-wide set: their shift to WGS 84 agrees with that operation within
// 0.5 m (the 3-parameter Molodensky form against PROJ's geocentric
// translation). Expected values: PROJ 9.1.1 cct on the pipeline of
// projinfo -k operation <set> -o PROJ, height 0.
TEST_F(TransformaDatumTest, RegionWideSetsAgreeWithTheirOperations) {
  struct Caso {
    const char* legend;
    const char* datum;
    double lon, lat, lon84, lat84;
  } casos[] = {
      {"OSGB36 at London, EPSG:1195", "Ord Srvy Grt Britn", -0.13, 51.5, -0.131586238, 51.500457308},
      {"Minna at Lagos, EPSG:1168", "Minna", 3.4, 6.45, 3.399210087, 6.450491688},
      {"Old Hawaiian at Hilo, EPSG:15824", "Old Hawaiian", -155.1, 19.7, -155.097289462, 19.696903156},
      {"Ain el Abd at Riyadh, EPSG:1111", "Ain el Abd 1970", 46.7, 24.7, 46.699428998, 24.700450391},
      {"Nahrwan 1967 at Dubai, EPSG:1191", "Nahrwan", 55.3, 25.2, 55.301150045, 25.201723479},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const int d = Lista_Datums().Obten_Datum_Str(c.datum);
    ASSERT_GT(d, 0);
    TPuntoGrados g(c.lon, c.lat);
    DString error;
    ASSERT_TRUE(Transforma_Grados_Datum(g, d, 0, error)) << error.c_str();
    EXPECT_LT(Metros(g, TPuntoGrados(c.lon84, c.lat84)), 0.5);
  }
}

// WGS 84 -> ED50 -> WGS 84 by the table's datums: back within 0.1 m.
// ED50 -> WGS 84 at Madrid moves about 110 m (DMA ED50 mean translation).
TEST_F(TransformaDatumTest, RoundTripThroughTable) {
  DString error;
  const TPuntoGrados inicio(-3.7, 40.4, 667.0);
  TPuntoGrados p = inicio;
  ASSERT_TRUE(Transforma_Grados_Datum(p, 0, ed50_, error));
  EXPECT_GT(Metros(p, inicio), 80.0);
  EXPECT_LT(Metros(p, inicio), 200.0);
  EXPECT_EQ(p.altura, 667.0);
  ASSERT_TRUE(Transforma_Grados_Datum(p, ed50_, 0, error));
  EXPECT_LT(Metros(p, inicio), 0.1);
}

TEST_F(TransformaDatumTest, UnchangedCases) {
  DString error;
  TListaDatums::Pon_Indice_Configurado(ed50_);
  struct Case {
    const char* legend;
    double lat;
    int from, to;
  } cases[] = {
      {"equal datums", 40.0, ed50_, ed50_},
      {"-1 and the configured datum", 40.0, -1, ed50_},
      {"near the pole", 89.99995, 0, ed50_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TPuntoGrados p(10.0, c.lat, 5.0);
    ASSERT_TRUE(Transforma_Grados_Datum(p, c.from, c.to, error));
    EXPECT_EQ(p.x, 10.0);
    EXPECT_EQ(p.y, c.lat);
  }
}

// A configured datum beyond the table is reset to 0 before converting, also
// when several threads shift at once.
TEST_F(TransformaDatumTest, InvalidConfiguredDatumIsReset) {
  TListaDatums::Pon_Indice_Configurado(Lista_Datums().Numero() + 5);
  std::vector<std::thread> hilos;
  std::vector<TPuntoGrados> puntos(4, TPuntoGrados(10.0, 50.0));
  for (int k = 0; k < 4; ++k) {
    hilos.emplace_back([&puntos, k, this] {
      DString error;
      Transforma_Grados_Datum(puntos[k], -1, ed50_, error);
    });
  }
  for (auto& h : hilos) h.join();
  EXPECT_EQ(TListaDatums::Indice_Configurado(), 0);
  for (const auto& p : puntos) EXPECT_NE(p.y, 50.0);  // shifted from datum 0
}

TEST_F(TransformaDatumTest, InvalidDatumRaisesTheContainerError) {
  DString error;
  TPuntoGrados p(10.0, 50.0);
  EXPECT_THROW(Transforma_Grados_Datum(p, 0, Lista_Datums().Numero(), error), TErrorQOR);
}

// The engine's settings variable, once installed, is the configured datum;
// the reset is written through to the settings store.
TEST_F(TransformaDatumTest, ResetIsWrittenToTheSettingsStore) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv store("KARTOVEL_REGISTRY", dir.file("registry"));
  TConfiguracion config("test");
  TintConfig datum(true, "Coordenadas", "Datum", config, 0);
  datum = 9999;
  TListaDatums::Set_Variable_Datum(&datum);
  DString error;
  TPuntoGrados p(10.0, 50.0);
  const bool ok = Transforma_Grados_Datum(p, -1, ed50_, error);
  TListaDatums::Set_Variable_Datum(nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(datum.GetValor(), 0);
  DString stored;
  ASSERT_TRUE(config.GetPrivateProfileString2(stored, "Coordenadas", "Datum"));
  EXPECT_STREQ(stored.c_str(), "0");
}
