// Track point filters and edits: stopped points (made-up and a real flight
// that stands on the ground for its first minutes), aberrant points,
// segments split and deleted, new dates across midnight, synthetic times,
// copies, pieces and header values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EsferaPrueba.hpp"
#include "FicherosTrackPrueba.hpp"
#include "data/elements/Contenedor.hpp"

using kt_test::Punto_Track;

namespace {

using kt_test::kMetrosGrado;  // [m] a degree on the equator

class VolGPSEdicion : public kt_test::ConFicherosTrack {
protected:
  // Reads a copy of tests/data/igc/<fichero>.
  void Lee_IGC(TVolGPS& t, const char* fichero) {
    Escribe(fichero, kt_test::ReadFile(kt_test::DataPath(std::string("igc/") + fichero)));
    DString error;
    ASSERT_TRUE(t.Lee_IGC_Fichero(Nombre(fichero), error, nullptr, false)) << error.c_str();
    t.Recalculate();
  }
  // n points 1 s apart, `paso` metres apart eastwards along the equator.
  static void Recta(TVolGPS& t, int n, double paso = 10) {
    for (int i = 0; i < n; ++i) Punto_Track(t, i * paso / kMetrosGrado, 0, 100, i);
    t.Recalculate();
  }
  static TTempsUTC Tiempo(double segs) { return TTempsUTC(2024, 10, 7, 10, 0, 0) + TDifTemps(segs); }
};

TEST_F(VolGPSEdicion, StoppedPointsAtStartAndEnd) {
  // 10 points standing, 20 moving 20 m/s, 10 standing again.
  TVolGPS t(nullptr);
  for (int i = 0; i < 40; ++i) {
    const int k = std::clamp(i - 9, 0, 20);
    Punto_Track(t, k * 20 / kMetrosGrado, 0, 100, i);
  }
  t.Recalculate();
  EXPECT_TRUE(t.Elimina_Parados(true));
  EXPECT_EQ(40, t.Numero_Puntos());
  EXPECT_FALSE(t.Elimina_Parados(false));
  // Points 0-7 (before the last stopped point 8) and 30-39 (from the first
  // stopped point after the move) are gone.
  ASSERT_EQ(22, t.Numero_Puntos());
  EXPECT_EQ(Tiempo(8), t.puntos[0].tiempo);
  EXPECT_EQ(Tiempo(29), t.puntos[21].tiempo);
  EXPECT_FALSE(t.Elimina_Parados(true));  // nothing stands still any more

  // Too few points; a track that never moves 150 m keeps every point.
  TVolGPS tres(nullptr);
  Recta(tres, 3);
  EXPECT_FALSE(tres.Elimina_Parados(false));
  EXPECT_EQ(3, tres.Numero_Puntos());
  TVolGPS quieto(nullptr);
  Recta(quieto, 50, 0.5);
  EXPECT_FALSE(quieto.Elimina_Parados(true));
  EXPECT_FALSE(quieto.Elimina_Parados(false));
  EXPECT_EQ(50, quieto.Numero_Puntos());
}

TEST_F(VolGPSEdicion, RealFlightLosesItsMinutesOnTheGround) {
  TVolGPS t(nullptr);
  Lee_IGC(t, "2016-11-08-xcs-aaa-02.igc");
  const int n = t.Numero_Puntos();
  const TTempsUTC inicio = t.puntos[0].tiempo;
  ASSERT_EQ(6752, n);
  EXPECT_TRUE(t.Elimina_Parados_Ambos());
  EXPECT_EQ(n, t.Numero_Puntos());
  TVolGPS original(nullptr);
  ASSERT_TRUE(t.Clonate(TIPO_VUELO, &original));
  t.Elimina_Parados(false);
  ASSERT_LT(t.Numero_Puntos(), n);
  // The new start is a stopped point of the first minutes, and the points
  // before it never left 150 m.
  const double cortado = (t.puntos[0].tiempo - inicio).segundos;
  EXPECT_GT(cortado, 60);
  EXPECT_LT(cortado, 300);
  const int s = original.Punto_En_Tiempo(t.puntos[0].tiempo);
  ASSERT_GT(s, 0);
  EXPECT_LE(original.Velocidad_Media(s, 1), 25.0 / 18.0);
  for (int i = 3; i < s; ++i) {
    ASSERT_LT(original.puntos[i].coord.Distancia(original.puntos[3].coord, DIST_ESFERA), 150.0) << i;
  }
  EXPECT_FALSE(t.Elimina_Parados_Ambos());
}

TEST_F(VolGPSEdicion, AberrantPointsAndImpossibleAltitudes) {
  TVolGPS t(nullptr);
  Recta(t, 5);
  t.puntos[2].coord.x = 0.1;  // 11 km away for one second
  t.puntos[3].altura_baro = 12000;
  t.TeModifique();
  t.Recalculate();
  t.Marca_Registro_G();
  t.Elimina_Aberrantes();
  ASSERT_EQ(4, t.Numero_Puntos());
  EXPECT_EQ(Tiempo(3), t.puntos[2].tiempo);
  EXPECT_NEAR(30 / kMetrosGrado, t.puntos[2].coord.x, 1e-12);  // kept its position
  EXPECT_EQ(-1.0f, t.puntos[2].altura_baro);
  EXPECT_EQ(100.0f, t.puntos[2].altura_gps);
  // The own signature waits for the next save; another one is dropped.
  EXPECT_STREQ("G___", t.registro_g.c_str());
  EXPECT_TRUE(t.firma_propia);
  t.Borra_Firma();
  t.registro_g = "GABCDEF";
  t.tiene_g = 1;
  t.texto_fichero = "A...";
  t.Elimina_Puntos_Inicio(1);
  EXPECT_EQ(3, t.Numero_Puntos());
  EXPECT_FALSE(t.Tiene_Registro_G());
  EXPECT_TRUE(t.texto_fichero.empty());
  t.Elimina_Puntos_Final(-4);
  EXPECT_EQ(0, t.Numero_Puntos());
}

TEST_F(VolGPSEdicion, SplitSegmentGetsAColourOfItsOwn) {
  // A default list without white (which the default colours skip).
  TColoresIG::Lee_Predeterminados("FF0000,00FF00,0000FF,FFFF00,FF00FF,00FFFF");
  const int n = TColoresIG::num_colores_predeterminados;
  ASSERT_EQ(6, n);
  TVolGPS t(nullptr);
  Recta(t, 20);
  t.puntos[15].continua = 0;
  EXPECT_FALSE(t.Reparte_Tramos(1));
  EXPECT_FALSE(t.Reparte_Tramos(15));  // its line is already broken
  EXPECT_FALSE(t.Reparte_Tramos(25));
  EXPECT_EQ(20, t.Numero_Puntos());

  // The segments before and after take the next two default colours, so
  // the split one gets the third.
  auto indice = [&](uint32_t c) {
    for (int k = 0; k < n; ++k) {
      if (TColoresIG::predeterminados[k].Word() == c) return k;
    }
    return -1;
  };
  const int ahora = indice(TColoresIG::Siguiente_Color_Predeterminado_NoW().Word());
  ASSERT_GE(ahora, 0);
  auto color = [&](int k) { return TColoresIG::predeterminados[(ahora + k) % n].Word(); };
  t.puntos[0].tramo = new TDatosTramoTrack;
  t.puntos[0].tramo->color = color(1);
  t.puntos[12].tramo = new TDatosTramoTrack;
  t.puntos[12].tramo->color = color(2);
  EXPECT_FALSE(t.Reparte_Tramos(6));
  ASSERT_EQ(21, t.Numero_Puntos());
  EXPECT_EQ(t.puntos[6].tiempo, t.puntos[7].tiempo);
  EXPECT_EQ(0, t.puntos[7].continua);
  ASSERT_TRUE(t.puntos[7].tramo);
  EXPECT_EQ(color(3), t.puntos[7].tramo->color);
  EXPECT_TRUE(t.Modificado());
  TColoresIG::Lee_Predeterminados(config_global.Basic_Colors.c_str());
}

TEST_F(VolGPSEdicion, DeleteSegment) {
  struct {
    const char* leyenda;
    int punto;
    int quedan;
    double primero_borrado;  // time of the first point now where the segment began
  } casos[] = {
      {"first segment", 2, 10, 5}, {"middle segment", 7, 10, 10}, {"last segment", 14, 10, -1},
      {"index below 0 clamps", -3, 10, 5}, {"index past the end clamps", 99, 10, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    TVolGPS t(nullptr);
    Recta(t, 15);
    for (int k : {5, 10}) t.puntos[k].tramo = new TDatosTramoTrack;
    const int inicio = t.Inicio_Tramo(std::clamp(c.punto, 0, 14));
    t.Elimina_Tramo(c.punto);
    EXPECT_EQ(c.quedan, t.Numero_Puntos());
    if (c.primero_borrado >= 0) {
      EXPECT_EQ(Tiempo(c.primero_borrado), t.puntos[inicio].tiempo);
    }
  }
}

TEST_F(VolGPSEdicion, NewDateCarriesPointsPastMidnightToTheNextDay) {
  TVolGPS t(nullptr);
  Lee_IGC(t, "2016-11-08-xcs-aaa-02.igc");
  const int n = t.Numero_Puntos();
  std::vector<TTempsUTC> antes;
  for (int i = 0; i < n; ++i) antes.push_back(t.puntos[i].tiempo);
  t.Cambia_Fecha(TTemps(2020, 2, 28, 0, 0, 0));
  int siguiente = 0;
  for (int i = 0; i < n; ++i) {
    const TTempsUTC& p = t.puntos[i].tiempo;
    ASSERT_EQ(antes[i].hora, p.hora);
    ASSERT_EQ(antes[i].segundos, p.segundos);
    const bool tras_medianoche = antes[i].dia == 9;
    ASSERT_EQ(tras_medianoche ? 29 : 28, p.dia) << i;  // 2020 is a leap year
    ASSERT_EQ(2, p.mes);
    ASSERT_EQ(2020, p.anyo);
    siguiente += tras_medianoche;
  }
  EXPECT_GT(siguiente, 1000);
  EXPECT_FALSE(t.sin_tiempos);
  EXPECT_FALSE(t.con_fecha);
  EXPECT_EQ(TTempsUTC(2020, 2, 29, 4, 43, 1), t.Tiempo_Final());
}

TEST_F(VolGPSEdicion, MadeUpTimesFollowTheDistance) {
  TVolGPS t(nullptr);
  Recta(t, 4, 100);
  t.Marca_Registro_G();
  const TTempsUTC inicio(2001, 1, 1, 0, 0, 0);
  t.Asigna_Tiempos(inicio, 0.00001);
  EXPECT_FALSE(t.Tiene_Registro_G());  // a signed track always ends unsigned
  EXPECT_EQ(Tiempo(3), t.puntos[3].tiempo);
  t.Marca_Registro_G();
  t.Asigna_Tiempos(inicio, 20);
  EXPECT_FALSE(t.Tiene_Registro_G());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(i * 5.0, (t.puntos[i].tiempo - inicio).segundos, 1e-3);
  }
}

TEST_F(VolGPSEdicion, CloneAndCopyOfARange) {
  TVolGPS t(nullptr);
  Recta(t, 10);
  t.piloto = "Ana";
  t.nombre_corto = "AN";
  t.color = 0x123456;
  t.puntos[4].ficheros = new TContenedor(&t);
  t.puntos[4].ficheros->Anyade("foto.jpg", "", FITX_IMAGEN);
  t.Marca_Registro_G();
  t.texto_fichero = "A whole file";

  TVolGPS clon(nullptr);
  EXPECT_FALSE(t.Clonate(TIPO_RUTA, &clon));
  EXPECT_EQ(0, clon.Numero_Puntos());
  ASSERT_TRUE(t.Clonate(TIPO_VUELO, &clon));
  ASSERT_EQ(10, clon.Numero_Puntos());
  EXPECT_STREQ("Ana", clon.piloto.c_str());
  EXPECT_TRUE(clon.nombre_corto.IsEmpty());
  EXPECT_EQ(0x123456u, clon.color);
  EXPECT_STREQ("A whole file", clon.texto_fichero.c_str());
  ASSERT_TRUE(clon.puntos[4].ficheros);
  EXPECT_NE(t.puntos[4].ficheros, clon.puntos[4].ficheros);
  EXPECT_EQ(&clon, clon.puntos[4].ficheros->Propietario());
  EXPECT_NEAR(t.Longitud(), clon.Longitud(), 1e-6);

  // A part of a signed track is not the file it came from.
  TVolGPS parte(nullptr);
  parte.Copia_Puntos(t, 3, 40);
  ASSERT_EQ(7, parte.Numero_Puntos());
  EXPECT_EQ(t.puntos[3].tiempo, parte.puntos[0].tiempo);
  EXPECT_TRUE(parte.texto_fichero.empty());
  EXPECT_STREQ("G___", parte.registro_g.c_str());
}

TEST_F(VolGPSEdicion, CutIntoTracks) {
  TVolGPS t(nullptr);
  Recta(t, 1000, 1);
  struct {
    int n;
    std::vector<std::pair<int, int>> trozos;
  } casos[] = {
      {250, {{0, 249}, {249, 498}, {498, 747}, {747, 996}, {996, 999}}},
      {1000, {{0, 999}}},  // no piece of the last point alone
      {499, {{0, 498}, {498, 996}, {996, 999}}},
      {334, {{0, 333}, {333, 666}, {666, 999}}},
      {249, {}},
      {1001, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.n);
    VectorP<TVolGPS> lista(10, 10, true);
    t.Separa_Tracks(1, lista, c.n);
    ASSERT_EQ(static_cast<int>(c.trozos.size()), lista.Numero());
    for (int k = 0; k < lista.Numero(); ++k) {
      const int puntos = c.trozos[k].second - c.trozos[k].first + 1;
      ASSERT_EQ(puntos, lista[k].Numero_Puntos());
      EXPECT_EQ(Tiempo(c.trozos[k].first), lista[k].puntos[0].tiempo);
      EXPECT_EQ(Tiempo(c.trozos[k].second), lista[k].puntos[puntos - 1].tiempo);
    }
  }
  EXPECT_EQ(1000, t.Numero_Puntos());

  // Pieces at breaks of more than 600 s; the last keeps the track's colour.
  TVolGPS saltos(nullptr);
  for (double s : {0, 1, 2, 1000, 1001, 1002, 1500, 1501, 1502, 3000, 3001}) Punto_Track(saltos, s / kMetrosGrado, 0, 0, s);
  for (int k : {3, 6, 9}) saltos.puntos[k].continua = 0;
  saltos.color = 0xABCDEF;
  VectorP<TVolGPS> lista(10, 10, true);
  saltos.Separa_Tracks(0, lista, 0);
  // 1000 and 3000 break (9 is the second-last point: not tested), 1500 is
  // only 498 s after 1002.
  ASSERT_EQ(2, lista.Numero());
  EXPECT_EQ(3, lista[0].Numero_Puntos());
  EXPECT_EQ(8, lista[1].Numero_Puntos());
  EXPECT_NE(0xABCDEFu, lista[0].color);
  EXPECT_EQ(0xABCDEFu, lista[1].color);
}

TEST_F(VolGPSEdicion, HeaderValuesThroughTheirFields) {
  TVolGPS t(nullptr);
  Recta(t, 2, 100);
  struct {
    TEnumCampo campo;
    const char* texto;
    DString TVolGPS::*miembro;
  } textos[] = {
      {101, "Ana", &TVolGPS::piloto},       {102, "Ager", &TVolGPS::despegue},
      {106, "Bo", &TVolGPS::segundo_piloto}, {113, "Notes", &TVolGPS::descripcion},
      {128, "Glider", &TVolGPS::tipo_planeador}, {173, "Field", &TVolGPS::aterrizaje},
      {184, "AN", &TVolGPS::nombre_corto},
  };
  for (const auto& c : textos) {
    SCOPED_TRACE(c.campo);
    t.Modifica_Campo_Global(c.campo, c.texto, 0);
    EXPECT_STREQ(c.texto, (t.*c.miembro).c_str());
  }
  t.Modifica_Campo_Global(103, "-2:00:00", 0);
  EXPECT_TRUE(t.tiene_dif_horaria);
  EXPECT_EQ(-7200, t.dif_horaria.segundos);
  t.Modifica_Campo_Global(160, "5", 0);
  t.Modifica_Campo_Global(175, "", 3.7);
  EXPECT_EQ(5, t.ancho_linea);
  EXPECT_EQ(3, t.estilo_linea);

  // Statistics and the two points' values only with editable times.
  t.Modifica_Campo_Global(108, "1:00:00", 0);
  EXPECT_EQ(Tiempo(1), t.puntos[1].tiempo);
  t.tiempos_editables = 1;
  t.Modifica_Campo_Global(108, "1:00:00", 0);
  EXPECT_EQ(Tiempo(3600), t.puntos[1].tiempo);
  t.Modifica_Campo_Global(110, "13:30:00", 0);  // local, UTC + 2
  EXPECT_EQ(TTempsUTC(2024, 10, 7, 11, 30, 0), t.puntos[0].tiempo);
  EXPECT_EQ(TTempsUTC(2024, 10, 7, 12, 30, 0), t.puntos[1].tiempo);
  t.Modifica_Campo_Global(138, "", 0);
  t.Modifica_Campo_Global(138, "750", 0);
  EXPECT_EQ(750.0f, t.puntos[1].Altitud_Preferida());
  t.Modifica_Campo_Global(109, "", TTemps(2021, 6, 1, 0, 0, 0).Segs1970());
  EXPECT_EQ(TTempsUTC(2021, 6, 1, 11, 30, 0), t.puntos[0].tiempo);
  EXPECT_TRUE(t.Modificado());
}

}  // namespace

// The copy a whole save writes from: the first n points (all for a
// negative n) in order, an empty slot of the source left out, and the
// header the writers read.
TEST_F(VolGPSEdicion, TheCopyToWriteHoldsTheFirstPointsAndTheHeader) {
  TVolGPS t(nullptr);
  t.piloto = "Ana";
  t.segundo_piloto = "Eva";
  t.nombre_corto = "corto";
  t.ancho_linea = 5;
  for (int i : {0, 1, 3, 4}) {
    auto* p = new TPuntVol;
    p->coord = TPuntoCoord(2.0 + 0.001 * i, 41.0, 100.0f);
    p->tiempo.SetSegs1970(1.7e9 + i);
    t.Anyade_Punto(p, i, false);  // slot 2 stays empty
  }
  ASSERT_FALSE(t.puntos.Existe(2));
  struct Caso {
    int n;
    std::vector<int> segundos;
  } casos[] = {{-1, {0, 1, 3, 4}}, {4, {0, 1, 3}}, {2, {0, 1}}, {0, {}}, {9, {0, 1, 3, 4}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.n);
    TVolGPS copia(nullptr);
    int llamadas = 0;
    ASSERT_TRUE(copia.Copia_Para_Escribir(t, c.n, [&] { ++llamadas; }));
    EXPECT_GE(llamadas, 1);
    ASSERT_EQ(static_cast<int>(c.segundos.size()), copia.Numero_Puntos());
    for (int i = 0; i < copia.Numero_Puntos(); i++)
      EXPECT_EQ(1.7e9 + c.segundos[i], copia.puntos[i].tiempo.Segs1970());
    EXPECT_STREQ("Ana", copia.piloto.c_str());
    EXPECT_STREQ("Eva", copia.segundo_piloto.c_str());
    EXPECT_STREQ("corto", copia.nombre_corto.c_str());
    EXPECT_EQ(5, copia.ancho_linea);
  }
}
