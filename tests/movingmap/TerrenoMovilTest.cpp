// Terrain clearance of a flying mobile: the glide walk over a flat
// elevation grid, the glide ratio's guard, when a repaint makes a new cut,
// and the distance along the cut that the fixes move.
#include <gtest/gtest.h>

#include <cmath>

#include "FlotaPrueba.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "movingmap/ModelosTerreno.hpp"
#include "platform/Reloj.hpp"

namespace {

class TerrenoMovil : public kt_test::FlotaPrueba {
protected:
  void TearDown() override {
    Registra_Corte_Terreno(nullptr);
    kt_platform::Anula_Correccion_Hora();
    FlotaPrueba::TearDown();
  }
  // The flat 1000 m grid among the document's elevation models.
  void Con_Plano() {
    Vacia_Modelos_Terreno();
    doc_->Anyade_Chart_Lista_Marcos(
        TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
    ASSERT_EQ(1, doc_->indice_mapas->dems.Numero());
  }
  static TProyeccion Utm() {
    TProyeccion p;
    p.SetProyeccion(new TProyeccionUTM(31, true));
    return p;
  }
};

double suelo = 1000.0;  // [m] of the flat ground the fake models give

// Flat ground: a sample every `paso` metres along the line.
void Suelo_Plano(TDatos_Kartovel*, const TPuntoCoord& desde, const TPuntoCoord& hasta, TPolilineaCoords& corte,
                 double paso) {
  const double largo = desde.Distancia(hasta, 1);
  const double rumbo = desde.Calcula_Rumbo(hasta);
  for (int i = 0; i * paso <= largo + 0.5; i++) {
    TPuntoCoord p;
    desde.Punto_a_Rumbo_Distancia(p, rumbo, i * paso);
    p.altura = static_cast<float>(suelo);
    corte.puntos.Inserta(new TPuntoCoord(p), -1);
  }
}

TDatosGPSActual Vuelo(double alt, double fineza, double atras = 0) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(2.0, 41.0, static_cast<float>(alt));
  TTempsUTC t;
  t.Set_Ahora();
  d.Hora.SetSegs1970(std::floor(t.Segs1970() - atras));
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  d.Hay_Fineza = fineza > -1000;
  d.Fineza = fineza;
  return d;
}

}  // namespace

TEST_F(TerrenoMovil, GlideOverAFlatGrid) {
  // The flat 1000 m grid of tests/data/dem (gdal_translate), added to the
  // document's elevation models.
  Con_Plano();
  struct {
    const char* legend;
    double altura, fineza;
    double margen, contacto, alcance, fineza_usada;
  } casos[] = {
      // h = 1500 - d/10 - 1000: below 300 m beyond 2000 m, below 0 beyond
      // 5000 m; the samples lie 240 m apart.
      {"1500 m, ratio 10", 1500, 10, 2160, 5040, 5040, 10},
      // h = 5000 - d/10 - 1000 never below 2800 m.
      {"ground far below: reach to the end", 5000, 10, 12000, -1, 12000, 10},
      // h = 1500 - d/100 - 1000 stays above 300 m over the 12 km.
      {"ratio 0.005 counts as 100", 1500, 0.005, 12000, -1, 12000, 100},
      // h = 1250 - d/100 - 1000: below 0 beyond 25 km, out of the cut.
      {"a negative ratio counts as 100", 1250, -3, 240, -1, 12000, 100},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosMovilMovingMap m(doc_.get(), nullptr);
    m.Activate(0, nullptr);
    m.Anyade(true, Vuelo(c.altura, c.fineza));
    TProyeccion p = Utm();
    m.Recalcula_Corte_DEM(p);
    ASSERT_NE(nullptr, m.corte.ruta);
    EXPECT_EQ(240.0, m.corte.paso);
    const TPolilineaCoords* perfil = m.corte.ruta->Polilinea_Tramo(0);
    ASSERT_NE(nullptr, perfil);
    ASSERT_EQ(51, perfil->Numero_Puntos());
    for (int i = 0; i < perfil->Numero_Puntos(); i++) EXPECT_NEAR(1000.0, perfil->puntos[i].altura, 1e-3) << i;
    EXPECT_NEAR(1000.0, m.corte.ruta->Punto(0).pos.altura, 1e-3);
    EXPECT_NEAR(12000.0, m.corte.ruta->Punto(0).pos.Distancia(m.corte.ruta->Punto(1).pos, DIST_UTM), 0.01);
    m.corte.distancia_recorrida = 0;  // the mobile at the start of the cut
    double f = 0, margen = 0, alcance = 0;
    ASSERT_TRUE(m.Obten_Parametros_Planeo(f, margen, alcance));
    EXPECT_NEAR(c.margen, margen, 1e-6);
    EXPECT_NEAR(c.contacto, m.corte.distancia_contacto, 1e-6);
    EXPECT_NEAR(c.alcance, alcance, 1e-6);
    EXPECT_EQ(c.fineza_usada, f);
    EXPECT_EQ(c.contacto > 0, m.Hay_Contacto());
    EXPECT_EQ(c.contacto > 0, m.corte.punto_contacto.x < 200.0);
    if (c.contacto > 0) {
      // Placed in the UTM plane: 0.2 % off the method-1 distance.
      EXPECT_NEAR(c.contacto, m.Ultimo().Distancia(m.corte.punto_contacto, 1), 15.0);
      // Field 63 shows the contact distance.
      TValCampo v;
      m.corte.viejo = true;
      m.corte.ultimo_planeo = TTempsUTC();
      m.Retorna_Val_Campo_Global(63, v, true, false);
      EXPECT_NEAR(c.contacto, v.numero, 1e-6);
    }
    // Not again before a new fix.
    m.corte.distancia_contacto = 777;
    ASSERT_TRUE(m.Obten_Parametros_Planeo(f, margen, alcance));
    EXPECT_EQ(777, m.corte.distancia_contacto);
  }
}

TEST_F(TerrenoMovil, TheCutEndsWhereTheGridEnds) {
  Con_Plano();
  TDatosMovilMovingMap m(doc_.get(), nullptr);
  m.Activate(0, nullptr);
  // 41.15 N heading north: the grid's last cell centre lies at 41.195 N,
  // about 5 km on; past it no model answers and the cut stops.
  TDatosGPSActual d = Vuelo(1500, 10);
  d.Punto = TPuntoCoord(2.0, 41.15, 1500.0f);
  m.Anyade(true, d);
  TProyeccion p = Utm();
  m.Recalcula_Corte_DEM(p);
  ASSERT_NE(nullptr, m.corte.ruta);
  const TPolilineaCoords* perfil = m.corte.ruta->Polilinea_Tramo(0);
  ASSERT_NE(nullptr, perfil);
  const int n = perfil->Numero_Puntos();
  EXPECT_GT(n, 20);
  EXPECT_LT(n, 25);
  // The second route point is the last sample, not the 12 km point.
  EXPECT_NEAR((n - 1) * 240.0, m.corte.ruta->Punto(0).pos.Distancia(m.corte.ruta->Punto(1).pos, DIST_UTM), 0.01);
  m.corte.distancia_recorrida = 0;
  double f = 0, margen = 0, alcance = 0;
  ASSERT_TRUE(m.Obten_Parametros_Planeo(f, margen, alcance));
  EXPECT_NEAR((n - 1) * 240.0, alcance, 1e-6) << "the glide reaches no further than known ground";
}

TEST_F(TerrenoMovil, CutsOnRepaint) {
  Registra_Corte_Terreno(Suelo_Plano);
  const kt_platform::FechaHora t0{2024, 5, 6, 12, 0, 0, 0};
  auto en = [&](int segundos) {
    kt_platform::FechaHora h = t0;
    h.minuto += segundos / 60;
    h.segundo += segundos % 60;
    kt_platform::Fija_Hora_UTC(h);
  };
  en(0);
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Anyade(true, Vuelo(1500, 10));
  TProyeccion p = Utm();
  const double grado = M_PI / 180.0;
  m.Recalcula_Corte_DEM_Sical(p);
  EXPECT_EQ(nullptr, m.corte.ruta) << "no request from the profile panel";
  m.corte.pedido = true;
  struct {
    const char* legend;
    int segundos;  // after the start
    double rumbo;  // [degrees]
    int giro;
    bool corta;
  } pasos[] = {
      {"the first repaint cuts", 0, 0, 0, true},
      {"15 degrees after 2 minutes: no", 120, 15, 0, false},
      {"25 degrees after 61 s: yes", 61, 25, 0, true},
      {"50 degrees 30 s later: no", 91, 50, 0, false},
      {"circling: no", 300, 90, 1, false},
  };
  for (const auto& s : pasos) {
    SCOPED_TRACE(s.legend);
    en(s.segundos);
    m.rumbo = s.rumbo * grado;
    m.estado_giro = s.giro;
    TRuta* antes = m.corte.ruta;
    m.Recalcula_Corte_DEM_Sical(p);
    EXPECT_EQ(s.corta, m.corte.ruta != antes);
    if (s.corta) {
      EXPECT_NEAR(s.rumbo * grado, m.corte.rumbo, 1e-12);
    }
  }
}

TEST_F(TerrenoMovil, FixesMoveAlongTheCut) {
  Registra_Corte_Terreno(Suelo_Plano);
  suelo = 0;
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Anyade(true, Vuelo(1500, 10, 10));
  TProyeccion p = Utm();
  m.Recalcula_Corte_DEM(p);  // northwards (course 0)
  TDatosGPSActual d = Vuelo(1500, 10, 0);
  TPuntoCoord(2.0, 41.0).Punto_a_Rumbo_Distancia(d.Punto, 0.0, 1000.0);
  d.Punto.altura = 1500;
  m.Anyade(true, d);
  EXPECT_NEAR(1000.0, m.corte.distancia_recorrida, 10.0);
  EXPECT_TRUE(m.corte.viejo);
}

TEST_F(TerrenoMovil, WithoutElevationModelsTheCutIsTheStraightLine) {
  // A document without elevation models.
  TDatosMovilMovingMap m(doc_.get(), nullptr);
  m.Activate(0, nullptr);
  m.Anyade(true, Vuelo(1500, 10));
  TProyeccion p = Utm();
  m.Recalcula_Corte_DEM(p);
  ASSERT_NE(nullptr, m.corte.ruta);
  EXPECT_EQ(0.0, m.corte.ruta->Punto(0).pos.altura);
  EXPECT_NEAR(12000.0, m.corte.ruta->Punto(0).pos.Distancia(m.corte.ruta->Punto(1).pos, 1), 20.0);
  double f, a, b;
  EXPECT_FALSE(m.Obten_Parametros_Planeo(f, a, b));
  EXPECT_FALSE(m.Hay_Contacto());
}
