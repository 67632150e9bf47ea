// Route sentences of the Magellan and MLR receivers: composed, read back,
// and GPSBabel's Magellan route (tests/data/nmea/wpt-rte.magellan) read
// into the route it wrote.
#include "gps/nmea/RutaNMEA.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "NMEAPty.hpp"
#include "TestSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

using RutaNMEA = kt_test::ConDatums;

// Adds a point at the end of a list. Longitude comes before latitude. A TRuta can be passed too,
// so routes and waypoint lists are filled the same way.
void Anyade(TBalizas& lista, const char* nombre, double lon, double lat) {
  auto* b = new TBaliza;  // the list takes it over
  b->nom = nombre;
  b->pos = TPuntoCoord(lon, lat, 0.0f);
  lista.Anyade(*b, -1, false);
}

std::string Linea(TMensajeNMEA& m) {
  DString t;
  m.Compone_Mensaje_NMEA(t);
  return t.c_str();
}

// A failed ASSERT returns from this helper only; the calling test goes on with whatever m holds.
void Lee(TMensajeNMEA& m, const std::string& linea) {
  TErrorPr e;
  ASSERT_TRUE(m.Lee_Mensaje_NMEA(linea.c_str(), e)) << linea;
}

// Seven points show how the two dialects differ. Magellan writes the route number as it is and
// keeps "COL DEL ALTO" whole. MLR pads the number to 03, cuts names to six characters, giving "COL
// DE", and puts five points in a sentence, so the second one holds the remaining two.
TEST_F(RutaNMEA, ComposersNameThePointsOfTheirSentence) {
  TRuta ruta;
  ruta.numero_ruta = 3;
  const char* nombres[] = {"Casa", "Faro", "Col del Alto", "d", "e", "f", "g"};
  for (const char* n : nombres) Anyade(ruta, n, -3.7, 40.4);

  TMensajeNMEA mag("PMGNRTE", "");
  Compone_RTE_Magellan(mag, ruta, 1, 1);
  EXPECT_EQ(kt_test::Sentencia("PMGNRTE,1,1,c,3,CASA,FARO,COL DEL ALTO,D,E,F,G"), Linea(mag));

  TMensajeNMEA mlr1("RTE"), mlr2("RTE");
  Compone_RTE_MLR(mlr1, ruta, 2, 1);
  Compone_RTE_MLR(mlr2, ruta, 2, 2);
  EXPECT_EQ(kt_test::Sentencia("GPRTE,2,1,C,03,CASA,FARO,COL DE,D,E"), Linea(mlr1));
  EXPECT_EQ(kt_test::Sentencia("GPRTE,2,2,C,03,F,G"), Linea(mlr2));
}

TEST_F(RutaNMEA, ComposedMagellanRouteReadsBack) {
  TBalizas recibidas;
  Anyade(recibidas, "CASA", -3.7, 40.4);
  Anyade(recibidas, "FARO", 2.17, 41.385);
  TRuta ruta;
  ruta.numero_ruta = 12;
  // The route's own points sit at 0,0 and in the reverse order of the list. The position 41.385
  // read back can therefore only come from the waypoint of the same name, and the order only from
  // the sentence.
  Anyade(ruta, "Faro", 0, 0);
  Anyade(ruta, "Casa", 0, 0);
  TMensajeNMEA m("PMGNRTE", "");
  Compone_RTE_Magellan(m, ruta, 1, 1);
  TMensajeNMEA leido;
  Lee(leido, Linea(m));
  TRuta vuelta;
  int total = 0, numero = 0;
  Lee_RTE_Magellan(leido, vuelta, recibidas, false, total, numero);
  EXPECT_EQ(1, total);
  EXPECT_EQ(1, numero);
  EXPECT_EQ(12, vuelta.numero_ruta);
  // Read without a name field, the route takes its number as its name.
  EXPECT_STREQ("12", vuelta.nombre.c_str());
  ASSERT_EQ(2, vuelta.Numero_Balizas());
  EXPECT_STREQ("FARO", vuelta.Punto(0).nom.c_str());
  EXPECT_NEAR(41.385, vuelta.Punto(0).pos.y, 1e-9);
  EXPECT_STREQ("CASA", vuelta.Punto(1).nom.c_str());
}

// The lines a Magellan receiver gets for a route (its waypoints, then its
// route sentences), as the driver sends them.
std::vector<std::string> Lineas_Ruta_Magellan(const TRuta& ruta) {
  std::vector<std::string> r;
  for (int i = 0; i < ruta.Numero_Balizas(); ++i) {
    TMensajeNMEA m("WPL", "PMGN");
    Compone_WPL_Magellan(m, ruta.Punto(i));
    r.push_back(Linea(m));
  }
  const int total = Numero_Sentencias_RTE_Magellan(ruta);
  for (int j = 1; j <= total; ++j) {
    TMensajeNMEA m("RTE", "PMGN");
    Compone_RTE_Magellan(m, ruta, total, j);
    r.push_back(Linea(m));
  }
  return r;
}

// What a receiver makes of the lines: a Magellan route's points by name
// ("A,B,C"), the route sentences numbered 1 to their total, every name
// found among the waypoints sent before; an MLR waypoint's name, symbol
// code and comment ("NAME|53|comment").
std::string Leido(const std::vector<std::string>& lineas) {
  TBalizas balizas;
  TRuta ruta;
  std::string r;
  int sentencias = 0;
  for (const std::string& l : lineas) {
    TMensajeNMEA m;
    TErrorPr e;
    if (!m.Lee_Mensaje_NMEA(l.c_str(), e)) return "unreadable: " + l;
    if (!m.Checksum_Correcto) return "checksum: " + l;
    if (m.Identificador_Completo == "PMGNWPL") {
      auto* b = new TBaliza;
      Lee_WPL_Magellan(m, *b);
      balizas.Anyade(*b, -1, false);
    } else if (m.Identificador_Completo == "PMGNRTE") {
      int total = 0, numero = 0;
      try {
        Lee_RTE_Magellan(m, ruta, balizas, false, total, numero);
      } catch (const TErrorPr& error) {
        return std::string(error.Texto.c_str()) + ": " + l;
      }
      if (numero != ++sentencias) return "sentence out of order: " + l;
      // Each line that is not a waypoint must be a route sentence: for 12 points and 14 lines the
      // total has to be 2. This works because all waypoints have been read by the time the first
      // route sentence comes.
      if (total != int(lineas.size()) - balizas.Numero()) return "wrong total: " + l;
    } else if (m.Identificador_Completo == "GPWPL") {
      TBaliza b;
      Lee_WPL_MLR(m, b);
      // Index 6 is the character right after the name, so this holds only for names of exactly six
      // characters such as ESTANY. In "ESTANY5Fuente" it is '5', code 53. The cast keeps codes
      // above 127 from turning negative.
      r = std::string(b.nom.c_str()) + "|" + std::to_string(int(static_cast<unsigned char>(m.Campo(5)[6]))) + "|" +
          b.descripcion.c_str();
    }
  }
  for (int i = 0; i < ruta.Numero_Balizas(); ++i) r += (i ? "," : "") + std::string(ruta.Punto(i).nom.c_str());
  return r;
}

// NMEA 0183 holds a sentence to 82 characters, "$" to CR LF; receivers
// drop longer ones. A route names each point by the name its waypoint
// sentence carried (cut to that sentence's room) and takes as many
// numbered sentences as its names need; an MLR waypoint's comment is cut
// to the room its sentence leaves.
TEST_F(RutaNMEA, DeviceSentencesHoldAt82Characters) {
  const auto Punto = [](const char* nombre, double lon, double lat, float altura) {
    TBaliza b;
    b.nom = nombre;
    b.pos = TPuntoCoord(lon, lat, altura);
    return b;
  };
  // Returns a function that builds the route only when its case runs. The points are captured by
  // value because the parameter is gone by then, and each is copied to the heap for the route to
  // own.
  const auto Ruta = [](std::vector<TBaliza> puntos) {
    return [puntos] {
      TRuta ruta;
      ruta.numero_ruta = 7;
      for (const TBaliza& b : puntos) ruta.Anyade(*new TBaliza(b), -1, false);  // the route takes it over
      return Lineas_Ruta_Magellan(ruta);
    };
  };
  // The same delayed composing for a single MLR waypoint; only the comment changes between cases,
  // so the room left for it stays the same.
  const auto MLR = [](const std::string& comentario) {
    return [comentario] {
      TBaliza b;
      b.nom = "Estany";
      b.descripcion = comentario.c_str();
      b.pos = TPuntoCoord(0.9, 42.6, 2010.0f);
      TMensajeNMEA m("WPL");
      Compone_WPL_MLR(m, b);
      return std::vector<std::string>{Linea(m)};
    };
  };
  // Twelve names of 8 characters, each with its comma, make 108 characters, more than one sentence
  // can hold. The upper-case copies are what the composer should write.
  std::vector<TBaliza> doce;
  std::string nombres_doce;
  for (int i = 1; i <= 12; ++i) {
    char nombre[16];
    std::snprintf(nombre, sizeof nombre, "Punto %02d", i);
    doce.push_back(Punto(nombre, 0.9 + i * 0.01, 42.6, 2000.0f + float(i)));
    std::snprintf(nombre, sizeof nombre, "PUNTO %02d", i);
    nombres_doce += (i > 1 ? "," : "") + std::string(nombre);
  }
  // Exactly 60 characters. The MLR sentence without a comment takes 42, from "$" to CR LF, which
  // leaves 82 - 42 = 40, so this text and the 300-character one are both cut to 40. The latitude
  // 42.6 is written as 4236.000 and the longitude 0.9 as 00054.000.
  const std::string sesenta = "Lago glaciar al pie del pico; fuente a 200 m y refugio a 1 h";
  const std::string largo(300, 'c');
  const struct {
    const char* legend;
    std::function<std::vector<std::string>()> compone;
    size_t lineas;
    std::string leido;
  } casos[] = {
      {"a long name: the route names it as its waypoint sentence did",
       Ruta({Punto("Refugi de la Restanca - Val d'Aran - Valle de Aran  Lleida", 0.85, 42.61, 2010.0f),
             Punto("Casa", 0.9, 42.6, 0.0f)}),
       3, "REFUGI DE LA RESTANCA - VAL D'ARAN,CASA"},
      {"a 12-point route: two numbered route sentences", Ruta(doce), 12 + 2, nombres_doce},
      {"a short route: one route sentence", Ruta({Punto("Casa", 0.9, 42.6, 0.0f), Punto("Faro", 1, 42, 0.0f)}),
       3, "CASA,FARO"},
      {"MLR: a 60-character comment is cut to the room left", MLR(sesenta), 1,
       "ESTANY|53|" + sesenta.substr(0, 82 - std::string("$GPWPL,4236.000,N,00054.000,E,ESTANY5*hh\r\n").size())},
      {"MLR: a 300-character comment", MLR(largo), 1,
       "ESTANY|53|" + largo.substr(0, 82 - std::string("$GPWPL,4236.000,N,00054.000,E,ESTANY5*hh\r\n").size())},
      {"MLR: a short comment stays whole", MLR("Fuente"), 1, "ESTANY|53|Fuente"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::vector<std::string> lineas = c.compone();
    EXPECT_EQ(c.lineas, lineas.size());
    for (const std::string& l : lineas) EXPECT_LE(l.size(), 82u) << l;
    // The length check alone would pass if a point were dropped, so the lines are also read back
    // and compared.
    EXPECT_EQ(c.leido, Leido(lineas));
  }
}

// Feeds the readers hand-written sentences. In the Magellan ones each name is followed by a second
// field, which may be absent at the end, as after D. In the MLR ones empty fields at the end are
// padding and add no point.
TEST_F(RutaNMEA, ReadersAndTheirErrors) {
  TBalizas recibidas;
  for (const char* n : {"A", "B", "C", "D", "E", "F"}) Anyade(recibidas, n, 1, 2);
  const struct {
    const char* legend;
    std::string linea;
    bool mlr, con_nombre;
    // An error carries code 1 when the sentence has too few fields and 0 when it names a waypoint
    // that was not received.
    int codigo;  // -1: no error
    // One column serves both outcomes: compared with the error's text when codigo is 0 or 1, and
    // with the route's name when it is -1.
    const char* texto;  // error text, or the route's name
    int puntos, total, numero;
  } casos[] = {
      {"Magellan with a name field", kt_test::Sentencia("PMGNRTE,2,1,c,4,Coast,A,a,B,a"), false, true, -1, "Coast", 2, 2,
       1},
      {"Magellan continuation without c", kt_test::Sentencia("PMGNRTE,2,2,m,C,a,D"), false, false, -1, "", 2, 2, 2},
      {"Magellan short", kt_test::Sentencia("PMGNRTE,1,1,c,4"), false, false, 1, "NMEA-Mag: Error en el mensaje NMEA GGA",
       0, 0, 0},
      {"Magellan missing waypoint", kt_test::Sentencia("PMGNRTE,1,1,c,4,A,a,ZZ,a"), false, false, 0,
       "NMEA-Mag: Baliza de ruta no encontrada", 0, 0, 0},
      {"MLR five points", kt_test::Sentencia("GPRTE,2,1,C,07,A,B,C,D,E"), true, false, -1, "RTE7", 5, 2, 1},
      {"MLR last sentence padded", kt_test::Sentencia("GPRTE,2,2,C,07,F,,,,"), true, false, -1, "RTE7", 1, 2, 2},
      {"MLR short", kt_test::Sentencia("GPRTE,1,1,C,07,A"), true, false, 1, "NMEA-MLR: Error en el mensaje GPRTE", 0, 0,
       0},
      {"MLR missing waypoint", kt_test::Sentencia("GPRTE,1,1,C,07,A,B,XX,,"), true, false, 0,
       "NMEA-MLR: Baliza de ruta no encontrada", 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMensajeNMEA m;
    Lee(m, c.linea);
    TRuta ruta;
    int total = 0, numero = 0;
    try {
      if (c.mlr)
        Lee_RTE_MLR(m, ruta, recibidas, total, numero);
      else
        Lee_RTE_Magellan(m, ruta, recibidas, c.con_nombre, total, numero);
      // Reached only when the reader did not throw, so a case that expects an error fails here.
      ASSERT_EQ(-1, c.codigo) << "no error";
    } catch (const TErrorPr& e) {
      ASSERT_EQ(c.codigo, e.Codigo);
      EXPECT_STREQ(c.texto, e.Texto.c_str());
      // After an expected error the route and the counters are not checked; the zeros in those
      // rows are placeholders.
      continue;
    }
    EXPECT_STREQ(c.texto, ruta.nombre.c_str());
    EXPECT_EQ(c.puntos, ruta.Numero_Balizas());
    EXPECT_EQ(c.total, total);
    EXPECT_EQ(c.numero, numero);
  }
}

// GPSBabel 1.8.0 wrote the 16 waypoints and the route of opencpn.gpx as 16
// PMGNWPL and 8 PMGNRTE sentences: they read into that route.
TEST_F(RutaNMEA, MagellanRouteWrittenByGpsBabel) {
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("nmea/wpt-rte.magellan")));
  TBalizas recibidas;
  // One route collects the points of all its sentences, so it must live outside the loop.
  TRuta ruta;
  std::string l;
  int sentencias = 0;
  while (std::getline(in, l)) {
    TMensajeNMEA m;
    Lee(m, l);
    if (m.Identificador_Completo == "PMGNWPL") {
      auto* b = new TBaliza;
      Lee_WPL_Magellan(m, *b);
      recibidas.Anyade(*b, -1, false);
    } else if (m.Identificador_Completo == "PMGNRTE") {
      int total = 0, numero = 0;
      Lee_RTE_Magellan(m, ruta, recibidas, false, total, numero);
      EXPECT_EQ(8, total);
      // Counting along with the file shows that the sentences arrive numbered 1 to 8 without a
      // gap.
      EXPECT_EQ(++sentencias, numero);
    }
  }
  EXPECT_EQ(8, sentencias);
  EXPECT_EQ(1, ruta.numero_ruta);
  ASSERT_EQ(16, ruta.Numero_Balizas());
  for (int i = 0; i < 16; ++i) {
    char nombre[8];
    // The points are named 001 to 016, in the same order as the waypoints.
    std::snprintf(nombre, sizeof nombre, "%03d", i + 1);
    EXPECT_STREQ(nombre, ruta.Punto(i).nom.c_str());
    // Compared exactly, without a tolerance: the position is taken over from the received waypoint
    // of that name and not worked out again.
    EXPECT_EQ(recibidas[i].pos.y, ruta.Punto(i).pos.y);
  }
}

}  // namespace
