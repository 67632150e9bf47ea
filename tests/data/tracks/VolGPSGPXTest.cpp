// GPX tracks: real files of other programs (first track only, segments and
// their colours, files without a declaration), the reader's edge cases and
// failures, and our files read back with their segments.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FicherosTrackPrueba.hpp"
#include "VolGPSPrueba.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "platform/FileHandle.hpp"
#include "platform/Reloj.hpp"

namespace {

// The default colour table set to known colours (no white), first one next.
const char kColores[] = "000001,000002,000003,000004,000005,000006,000007,000008,000009,00000A,00000B";

class VolGPSGPX : public kt_test::ConFicherosTrack {
protected:
  void SetUp() override {
    ConFicherosTrack::SetUp();
    TColoresIG::Lee_Predeterminados(kColores);
    TColoresIG::num_predeterminado_select = 0;
  }
  void TearDown() override {
    kt_platform::Anula_Correccion_Hora();
    ConFicherosTrack::TearDown();
  }
  bool Lee_Texto(TVolGPS& t, const std::string& texto, DString& error) {
    Escribe("leido.gpx", texto);
    return t.Lee_GPX_Trk_Archivo(Nombre("leido.gpx"), error, nullptr);
  }
  bool Lee_Datos(TVolGPS& t, const char* fichero, DString& error) {
    return t.Lee_GPX_Trk_Archivo(TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath(fichero)).c_str()),
                                 error, nullptr);
  }
};

// Indexes of the points that start a segment (carry segment data).
std::vector<int> Inicios_Tramo(TVolGPS& t) {
  std::vector<int> r;
  for (int i = 0; i < t.puntos.Numero(); ++i)
    if (t.puntos[i].tramo) r.push_back(i);
  return r;
}

TEST_F(VolGPSGPX, BlueHillsFirstTrackInNineSegments) {
  TVolGPS t(nullptr);  // takes colour 1 of the table
  DString error;
  ASSERT_TRUE(Lee_Datos(t, "gpx/blue_hills.gpx", error)) << error.c_str();
  EXPECT_STREQ("BIG LOOP", t.nombre.c_str());
  EXPECT_STREQ("Big loop around the base of Great Blue Hill", t.descripcion.c_str());
  ASSERT_EQ(309, t.puntos.Numero());
  const std::vector<int> inicios = Inicios_Tramo(t);
  ASSERT_EQ(8u, inicios.size());  // segments 2 to 9
  for (size_t k = 0; k < inicios.size(); ++k) {
    SCOPED_TRACE(k);
    const TPuntVol& p = t.puntos[inicios[k]];
    EXPECT_EQ(static_cast<uint32_t>(k + 2), p.tramo->color);
    EXPECT_EQ(0, p.continua);
    EXPECT_TRUE(p.tramo->nombre.IsEmpty());
    EXPECT_EQ(-1, p.tramo->ancho);
  }
  EXPECT_NEAR(42.210009, t.puntos[0].coord.y, 1e-9);
  EXPECT_NEAR(-71.096220, t.puntos[0].coord.x, 1e-9);
  EXPECT_FALSE(t.necesita_recalculo);
  EXPECT_GT(t.Distancia_Total(), 1000.0);
}

TEST_F(VolGPSGPX, MultitrackFileGivesTheFirstTrack) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(t, "gpx/multitrackgpx.gpx", error)) << error.c_str();
  EXPECT_STREQ("Tag 1", t.nombre.c_str());
  EXPECT_EQ(1966, t.puntos.Numero());
}

// Points read from a file go into one block of records, room for what the
// file could hold at 48 bytes a point (1,024 at least): none of them a
// record of its own, and no copy of the block while it is read. A track
// that already holds points keeps its storage as the reader grows it.
TEST_F(VolGPSGPX, PointsOfAFileGoIntoOneBlockSizedByTheFile) {
  struct Caso {
    const char* legend;
    const char* fichero;
    int puntos;
  } casos[] = {{"multitrack (its first track)", "gpx/multitrackgpx.gpx", 1966}, {"osm", "gpx/osm.gpx", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Datos(t, c.fichero, error)) << error.c_str();
    if (c.puntos > 0) {
      EXPECT_EQ(c.puntos, t.puntos.Numero());
    }
    EXPECT_TRUE(t.puntos.Empaquetado());
    const uint64_t bytes =
        TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath(c.fichero)).c_str()).Tamanyo_Archivo_b();
    EXPECT_EQ(std::max<uint64_t>(1024, bytes / 48), static_cast<uint64_t>(t.puntos.Capacidad()));
    EXPECT_LE(t.puntos.Numero(), t.puntos.Capacidad());
  }
}

// Apple Watch: no XML declaration, two extensions per point, millisecond
// times, three segments. Written by us and read back: the same segments.
TEST_F(VolGPSGPX, FridayEveningRunAndOurFileOfIt) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(t, "gpx/Friday-Evening-Run.gpx", error)) << error.c_str();
  ASSERT_EQ(17, t.puntos.Numero());
  EXPECT_EQ(2u, Inicios_Tramo(t).size());
  EXPECT_EQ(TTempsUTC(2025, 5, 2, 15, 51, 15), t.puntos[0].tiempo);
  EXPECT_FLOAT_EQ(6.0f, t.puntos[0].altura_gps);
  EXPECT_NEAR(4.0692787, t.puntos[0].coord.x, 1e-9);

  t.nombre = Nombre("run.gpx");
  kt_platform::Fija_Hora_UTC(kt_platform::FechaHora{2026, 12, 14, 12, 0, 0, 0});
  ASSERT_TRUE(t.Guarda_GPX_Trk_Archivo(error)) << error.c_str();
  const std::string texto = Lee("run.gpx");
  EXPECT_EQ(0, std::system(("xmllint --noout '" + Ruta("run.gpx") + "'").c_str()));
  EXPECT_NE(texto.find("<name>run</name>"), std::string::npos);
  EXPECT_NE(texto.find("<time>2026-12-14T12:00:00Z</time>"), std::string::npos);
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_GPX_Trk_Archivo(Nombre("run.gpx"), error, nullptr)) << error.c_str();
  ASSERT_EQ(17, r.puntos.Numero());
  EXPECT_EQ(Inicios_Tramo(t), Inicios_Tramo(r));
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.puntos[i].coord.x, r.puntos[i].coord.x, 1e-6);
    EXPECT_NEAR(t.puntos[i].coord.y, r.puntos[i].coord.y, 1e-6);
    EXPECT_FLOAT_EQ(t.puntos[i].Altitud_Preferida(), r.puntos[i].altura_gps);
    EXPECT_EQ(t.puntos[i].tiempo, r.puntos[i].tiempo);
  }
}

TEST_F(VolGPSGPX, ReaderEdgeCases) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t,
                        "<gpx><wpt lat=\"9\" lon=\"9\"/><trk/>"
                        "<trk><name>A</name><desc>line 1</desc><trkseg>"
                        "<trkpt lat=\"41.5\" lon=\"2.25\"/>"
                        "<trkpt lat=\"41.6\"><ele>5</ele></trkpt>"
                        "<trkpt lon=\"2.3\" lat=\"41.7\"><ele>12.5</ele><time>2024-10-07T10:00:05Z</time></trkpt>"
                        "</trkseg><trkseg><trkpt lat=\"1\"/><trkpt lat=\"41.8\" lon=\"2.4\"/></trkseg>"
                        "<name>B</name></trk>"
                        "<trk><name>Second</name><trkseg><trkpt lat=\"0\" lon=\"0\"/></trkseg></trk></gpx>",
                        error))
      << error.c_str();
  EXPECT_STREQ("A", t.nombre.c_str());  // the first name; the second finds one set
  EXPECT_STREQ("line 1", t.descripcion.c_str());
  ASSERT_EQ(3, t.puntos.Numero());
  EXPECT_FLOAT_EQ(-9999.0f, t.puntos[0].altura_gps);  // no "ele": none
  EXPECT_LT(t.puntos[0].Altitud_Preferida(), -999.0f);
  EXPECT_TRUE(t.puntos[0].tiempo.Es_NULL());
  EXPECT_FLOAT_EQ(12.5f, t.puntos[1].altura_gps);
  EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 5), t.puntos[1].tiempo);
  EXPECT_EQ(std::vector<int>{2}, Inicios_Tramo(t));  // after the point without lon
  EXPECT_EQ(2u, t.puntos[2].tramo->color);

  // Read into a track that holds points: the first segment starts a new one.
  TVolGPS u(nullptr);
  Punto(u, 1, 1, 1, 0);
  ASSERT_TRUE(Lee_Texto(u, "<gpx><trk><trkseg><trkpt lat=\"2\" lon=\"2\"/></trkseg></trk></gpx>", error));
  ASSERT_EQ(2, u.puntos.Numero());
  EXPECT_EQ(std::vector<int>{1}, Inicios_Tramo(u));
}

// Points without <ele> (altitude "none") take no part in the track's
// climbs, 3-D distance, slopes and altitude differences. The track runs
// north at 2500 m in 1 s steps of 0.0005 degrees (55.6 m); GPSBabel 1.8
// reads the same file: its altitude column is empty exactly where ours is
// none, and its speeds (m/s over 1 s steps) give the 2-D step lengths that
// our 3-D distance must be built from.
TEST_F(VolGPSGPX, UnknownAltitudesTakeNoPartInTheSums) {
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  kt_test::AjusteFloat umbral(config_global.Minumum_Altitude_Acumulation, 5);
  constexpr double kNo = -1;  // no <ele>
  struct Caso {
    const char* legend;
    std::vector<double> ele;
    double subida, bajada, diferencia;  // [m]: fields 124, 186 and 122
  } casos[] = {
      {"none at the start", {kNo, 2500, 2500, 2500, 2500}, 0, 0, 0},
      {"none in the middle", {2500, 2500, kNo, 2500, 2500}, 0, 0, 0},
      {"none at the end", {2500, 2500, 2500, 2500, kNo}, 0, 0, 0},
      {"none at the start, the middle and the end", {kNo, 2500, kNo, 2500, kNo}, 0, 0, 0},
      {"a climb across points without altitude", {2500, kNo, 2520, kNo, 2540}, 40, 0, 40},
      {"a descent from a point after none", {kNo, 2540, 2520, 2500, kNo}, 0, 40, -40},
      {"no altitude at all", {kNo, kNo, kNo, kNo, kNo}, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    for (size_t i = 0; i < c.ele.size(); ++i) {
      char linea[200];
      std::snprintf(linea, sizeof linea, "<trkpt lat=\"%.6f\" lon=\"7.000000\">", 46.0 + 0.0005 * i);
      gpx += linea;
      if (c.ele[i] != kNo) gpx += "<ele>" + std::to_string(static_cast<int>(c.ele[i])) + "</ele>";
      gpx += "<time>2024-06-01T10:00:0" + std::to_string(i) + "Z</time></trkpt>\n";
    }
    gpx += "</trkseg></trk></gpx>\n";
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(Lee_Texto(t, gpx, error)) << error.c_str();
    ASSERT_EQ(static_cast<int>(c.ele.size()), t.puntos.Numero());

    const std::string csv = Ruta("leido.csv");
    const std::string orden =
        "gpsbabel -t -i gpx -f '" + Ruta("leido.gpx") + "' -x track,speed -o unicsv -F '" + csv + "' 2>&1";
    ASSERT_EQ(0, std::system(orden.c_str())) << orden;
    // Its columns by name: no Altitude column when no point has one.
    std::vector<std::vector<std::string>> filas;
    std::istringstream lineas(kt_test::ReadFile(csv));
    for (std::string fila; std::getline(lineas, fila);) {
      std::vector<std::string> campos;
      std::istringstream cs(fila.substr(0, fila.find_last_not_of("\r\n") + 1));
      for (std::string x; std::getline(cs, x, ',');) campos.push_back(x);
      filas.push_back(campos);
    }
    ASSERT_EQ(c.ele.size() + 1, filas.size());
    const std::vector<std::string> cabecera = filas.front();
    filas.erase(filas.begin());
    auto columna = [&](const std::vector<std::string>& f, const char* nombre) {
      const auto k = std::find(cabecera.begin(), cabecera.end(), nombre);
      return k == cabecera.end() ? std::string() : f.at(size_t(k - cabecera.begin()));
    };
    // The 3-D distance from the 2-D steps and the known altitudes, each
    // step climbing from the last altitude known before it.
    double plano = 0, tres_d = 0, ultima = kNo;
    for (size_t i = 0; i < filas.size(); ++i) {
      EXPECT_EQ(c.ele[i] == kNo, columna(filas[i], "Altitude").empty()) << "point " << i;
      EXPECT_EQ(c.ele[i] == kNo, t.puntos[i].Altitud_Preferida() < -1000.0f) << "point " << i;
      const double dz = c.ele[i] != kNo && ultima != kNo ? c.ele[i] - ultima : 0;
      if (i > 0) {
        plano += std::stod(columna(filas[i], "Speed"));  // [m/s] over 1 s
        const double d = static_cast<double>(t.puntos[i].distancia) - t.puntos[i - 1].distancia;
        tres_d += std::sqrt(d * d + dz * dz);
      }
      if (c.ele[i] != kNo) ultima = c.ele[i];
    }
    // GPSBabel's sphere has the equatorial radius (6378137 m), ours the mean
    // one: 0.11 % apart; its speeds are rounded to 0.01 m/s.
    EXPECT_NEAR(plano, t.Distancia_Total(), 0.0015 * plano);
    EXPECT_NEAR(tres_d, t.Distancia_Total_3D(), 1e-3);
    EXPECT_NEAR(c.subida, t.Desnivel_Acumulado(0, -1, true), 1e-3);
    EXPECT_NEAR(c.bajada, t.Desnivel_Acumulado(0, -1, false), 1e-3);
    for (int i = 1; i < t.puntos.Numero(); ++i) EXPECT_LE(std::fabs(t.Pendiente(i)), 0.2) << "point " << i;
    EXPECT_LE(t.pendiente_max, 0.2);
    EXPECT_GE(t.pendiente_min, -0.2);
    TValCampo v;
    t.Retorna_Val_Campo_Global(124, v, true, false);
    EXPECT_EQ(c.subida, v.numero);
    t.Retorna_Val_Campo_Global(186, v, true, false);
    EXPECT_EQ(c.bajada, v.numero);
    t.Retorna_Val_Campo_Global(122, v, true, false);
    EXPECT_EQ(c.diferencia, v.numero);
  }
}

// A track point whose time is out of range (hour 99) keeps no time, and
// the file written from the track carries none for it.
TEST_F(VolGPSGPX, TimeOutOfRangeIsNotKept) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t,
                        "<gpx><trk><trkseg>"
                        "<trkpt lat=\"41.5\" lon=\"2.25\"><time>2024-06-01T99:99:99Z</time></trkpt>"
                        "<trkpt lat=\"41.6\" lon=\"2.26\"><time>2024-06-01T10:00:05Z</time></trkpt>"
                        "</trkseg></trk></gpx>",
                        error))
      << error.c_str();
  ASSERT_EQ(2, t.puntos.Numero());
  EXPECT_TRUE(t.puntos[0].tiempo.Es_NULL());
  EXPECT_EQ(TTempsUTC(2024, 6, 1, 10, 0, 5), t.puntos[1].tiempo);
  t.nombre = Nombre("escrito.gpx");
  ASSERT_TRUE(t.Guarda_GPX_Trk_Archivo(error)) << error.c_str();
  const std::string bytes = kt_test::ReadFile(Ruta("escrito.gpx"));
  EXPECT_EQ(std::string::npos, bytes.find("99:99")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("2024-06-01T10:00:05Z"));
}

// Track points of years before 1000 (year 1: the "no date" some programs
// write) are saved with four digits of year, as xsd:dateTime wants (xmllint
// checks each time text against it); they read back the same, and GPSBabel
// 1.8 reads the same dates and times. "1-01-01" read back as 2001.
TEST_F(VolGPSGPX, TimesBeforeTheYear1000KeepTheirYear) {
  // The year set after the constructor, which reads 1 as 2001.
  auto Fecha = [](int anyo, int mes, int dia, int hora, int minuto, int segundo) {
    TTempsUTC t(2000, mes, dia, hora, minuto, segundo);
    t.anyo = anyo;
    return t;
  };
  const struct {
    TTempsUTC tiempo;
    const char* texto;     // in the file
    const char* gpsbabel;  // its Date and Time columns
  } casos[] = {
      {Fecha(1, 1, 1, 0, 0, 0), "0001-01-01T00:00:00Z", "0001/01/01,00:00:00"},
      {Fecha(999, 12, 31, 23, 59, 59), "0999-12-31T23:59:59Z", "0999/12/31,23:59:59"},
      {Fecha(1000, 1, 1, 0, 0, 1), "1000-01-01T00:00:01Z", "1000/01/01,00:00:01"},
      {Fecha(2007, 3, 5, 8, 9, 10), "2007-03-05T08:09:10Z", "2007/03/05,08:09:10"},
  };
  TVolGPS t(nullptr);
  for (size_t i = 0; i < std::size(casos); ++i)
    Punto(t, 2.0 + 0.001 * double(i), 41.5, 100, 0).tiempo = casos[i].tiempo;
  t.nombre = Nombre("antiguo.gpx");
  DString error;
  ASSERT_TRUE(t.Guarda_GPX_Trk_Archivo(error)) << error.c_str();
  const std::string texto = Lee("antiguo.gpx");
  // Every time text of the file (the metadata's too) as xsd:dateTime.
  Escribe("tiempo.xsd",
          "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"t\"><xs:complexType>"
          "<xs:sequence><xs:element name=\"v\" type=\"xs:dateTime\" maxOccurs=\"unbounded\"/></xs:sequence>"
          "</xs:complexType></xs:element></xs:schema>");
  std::string tiempos = "<t>";
  for (size_t k = texto.find("<time>"); k != std::string::npos; k = texto.find("<time>", k + 1))
    tiempos += "<v>" + texto.substr(k + 6, texto.find("</time>", k) - k - 6) + "</v>";
  Escribe("tiempos.xml", tiempos + "</t>");
  EXPECT_EQ(0, std::system(("xmllint --noout --schema '" + Ruta("tiempo.xsd") + "' '" + Ruta("tiempos.xml") + "'")
                               .c_str()))
      << tiempos;
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee_GPX_Trk_Archivo(Nombre("antiguo.gpx"), error, nullptr)) << error.c_str();
  ASSERT_EQ(int(std::size(casos)), r.puntos.Numero());
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].texto);
    EXPECT_NE(std::string::npos, texto.find(std::string("<time>") + casos[i].texto + "</time>"));
    EXPECT_EQ(casos[i].tiempo, r.puntos[int(i)].tiempo);
  }
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string orden =
      "gpsbabel -t -i gpx -f '" + Ruta("antiguo.gpx") + "' -o unicsv -F '" + Ruta("antiguo.csv") + "'";
  ASSERT_EQ(0, std::system(orden.c_str())) << orden;
  std::istringstream filas(Lee("antiguo.csv"));
  std::string fila;
  std::getline(filas, fila);  // No,Latitude,Longitude,Altitude,Date,Time
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    ASSERT_TRUE(std::getline(filas, fila));
    EXPECT_NE(std::string::npos, fila.find(c.gpsbabel)) << fila;
  }
}

// A position off the globe is refused, as the TRK, PLT and IGC readers
// refuse it (saved as TRK it would read back as an aberrant point).
TEST_F(VolGPSGPX, PositionsOffTheGlobeAreRefused) {
  struct Caso {
    const char* legend;
    const char* lat;
    const char* lon;
    bool tomado;
  } casos[] = {
      {"longitude -7109", "41.0", "-7109.0496", false}, {"longitude 180.5", "41.0", "180.5", false},
      {"latitude 90.25", "90.25", "2.0", false},         {"latitude -91", "-91", "2.0", false},
      {"longitude NaN", "41.0", "nan", false},           {"the antimeridian", "-90", "-180", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    DString error;
    const std::string gpx = std::string("<gpx><trk><trkseg><trkpt lat=\"41.0\" lon=\"2.0\"/><trkpt lat=\"") + c.lat +
                            "\" lon=\"" + c.lon + "\"/></trkseg></trk></gpx>";
    ASSERT_TRUE(Lee_Texto(t, gpx, error)) << error.c_str();
    EXPECT_EQ(c.tomado ? 2 : 1, t.puntos.Numero());
  }
}

// Numbers in every form read as the general number reader reads them.
TEST_F(VolGPSGPX, NumbersReadAsTheGeneralReader) {
  const char* textos[] = {"41.5",     "-0.000001", "-0",      "0.1",        "179.999999999999", "89.1234567890123",
                          "12.34567890123456789", "+3.5", " 4.25", "1e1", "7.", ".5", "45", "-33.8571428571",
                          // More digits than a 64-bit integer holds (a receiver's 22).
                          "41.0000000000000000001", "-2.00000000000000000000005"};
  std::string gpx = "<gpx><trk><trkseg>";
  // As longitudes: every text is one on the globe (179.99... is no latitude).
  for (const char* t : textos) gpx += std::string("<trkpt lat=\"1\" lon=\"") + t + "\"><ele>" + t + "</ele></trkpt>";
  gpx += "</trkseg></trk></gpx>";
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Texto(t, gpx, error)) << error.c_str();
  ASSERT_EQ(static_cast<int>(std::size(textos)), t.puntos.Numero());
  for (int i = 0; i < t.puntos.Numero(); ++i) {
    SCOPED_TRACE(textos[i]);
    EXPECT_EQ(Datof(textos[i]), t.puntos[i].coord.x);  // bit for bit
    EXPECT_EQ(static_cast<float>(Datof(textos[i])), t.puntos[i].altura_gps);
  }
}

TEST_F(VolGPSGPX, FailuresKeepThePointsHeld) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* error;
  } casos[] = {
      {"waypoints only", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", "No trk sections in this GPS!"},
      {"empty trk", "<gpx><trk></trk><trk/></gpx>", "No trk sections in this GPS!"},
      {"trk not under the root", "<gpx><x><trk><name>n</name></trk></x></gpx>", "No trk sections in this GPS!"},
      {"broken nesting", "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trk></gpx>", "Err4"},
      {"cut short", "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1\" lon=\"2\"/>", "EOF"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    Punto(t, 3, 4, 5, 0);
    DString error;
    EXPECT_FALSE(Lee_Texto(t, c.texto, error));
    EXPECT_STREQ(c.error, error.c_str());
    ASSERT_EQ(1, t.puntos.Numero());
    EXPECT_DOUBLE_EQ(3.0, t.puntos[0].coord.x);
  }
  TVolGPS t(nullptr);
  DString error;
  EXPECT_FALSE(t.Lee_GPX_Trk_Archivo(Nombre("none.gpx"), error, nullptr));
  EXPECT_NE(std::string(error.c_str()).find("none.gpx"), std::string::npos) << error.c_str();
}

// Points without time get no "time"; segments (segment data or a broken
// line) become trkseg elements; a point without altitude (below -999 m) gets
// no "ele", which other programs would show as a depth of 9 km, while a real
// altitude below sea level (the Dead Sea shore) is written. The line break
// of the description goes as character references and reads back.
TEST_F(VolGPSGPX, WrittenTrackElement) {
  TVolGPS t(nullptr);
  t.nombre = Nombre("folder.x/My Track.trk");
  t.descripcion = "two\r\nlines";
  Punto(t, 2.25, 41.5, 100, 0);
  Punto(t, 2.26, 41.51, 101, 10).tiempo.Set_NULL();
  Punto(t, 2.27, 41.52, 102, 20).continua = 0;
  TPuntVol& sin_alt = Punto(t, 2.28, 41.53, 103, 30);
  sin_alt.Set_Altitudes(-9000.0f);
  Punto(t, 2.29, 41.54, -430.5, 40);
  auto* trk = new TItemXML("trk");
  t.Guarda_GPX_Trk(*trk);
  TItemXML raiz("gpx");
  Anyade_Hijo_XML(raiz, trk);
  const std::string ruta = Ruta("trk.xml");
  TDocumentoXML doc;
  DString error;
  ASSERT_TRUE(doc.Guarda_Cabecera_XML(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), raiz, error));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
            "<gpx>\r\n"
            "  <trk>\r\n"
            "    <name>My Track</name>\r\n"
            "    <desc>two&#13;&#10;lines</desc>\r\n"
            "    <trkseg>\r\n"
            "      <trkpt lat=\"41.500000\" lon=\"2.250000\">\r\n"
            "        <ele>100.000</ele>\r\n"
            "        <time>2024-10-07T10:00:00Z</time>\r\n"
            "      </trkpt>\r\n"
            "      <trkpt lat=\"41.510000\" lon=\"2.260000\">\r\n"
            "        <ele>101.000</ele>\r\n"
            "      </trkpt>\r\n"
            "    </trkseg>\r\n"
            "    <trkseg>\r\n"
            "      <trkpt lat=\"41.520000\" lon=\"2.270000\">\r\n"
            "        <ele>102.000</ele>\r\n"
            "        <time>2024-10-07T10:00:20Z</time>\r\n"
            "      </trkpt>\r\n"
            "      <trkpt lat=\"41.530000\" lon=\"2.280000\">\r\n"
            "        <time>2024-10-07T10:00:30Z</time>\r\n"
            "      </trkpt>\r\n"
            "      <trkpt lat=\"41.540000\" lon=\"2.290000\">\r\n"
            "        <ele>-430.500</ele>\r\n"
            "        <time>2024-10-07T10:00:40Z</time>\r\n"
            "      </trkpt>\r\n"
            "    </trkseg>\r\n"
            "  </trk>\r\n"
            "</gpx>\r\n",
            kt_test::ReadFile(ruta));
  TVolGPS leido(nullptr);
  ASSERT_TRUE(leido.Lee_GPX_Trk_Archivo(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), error, nullptr))
      << error.c_str();
  EXPECT_STREQ("two\r\nlines", leido.descripcion.c_str());
}

// Open and save by extension reach the GPX reader and writer.
TEST_F(VolGPSGPX, OpenAndSaveByExtension) {
  TVolGPS t(nullptr);
  Punto(t, 2.25, 41.5, 100, 0);
  Punto(t, 2.26, 41.51, 101, 10);
  t.TeModifique();
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("saved.GPX"), error, nullptr)) << error.c_str();
  EXPECT_FALSE(t.Modificado());
  EXPECT_NE(Lee("saved.GPX").find("<name>saved</name>"), std::string::npos);
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.Lee(Nombre("saved.GPX"), error, nullptr)) << error.c_str();
  EXPECT_EQ(2, r.puntos.Numero());
  EXPECT_TRUE(r.nombre.es_extension("gpx"));  // the file's name, not the trk name
  EXPECT_FALSE(r.necesita_recalculo);
}

TEST_F(VolGPSGPX, SaveFailsWithTheWritersTextAndKeepsTheOldFile) {
  TVolGPS t(nullptr);
  Punto(t, 2.25, 41.5, 100, 0);
  t.nombre = Nombre("no/such/dir/x.gpx");
  DString error;
  EXPECT_FALSE(t.Guarda_GPX_Trk_Archivo(error));
  EXPECT_NE(std::string(error.c_str()).find("x.gpx"), std::string::npos) << error.c_str();
  Escribe("old.gpx", "old");
  t.nombre = Nombre("old.gpx");
  kt_platform::FailNextReplaces(1);
  EXPECT_FALSE(t.Guarda_GPX_Trk_Archivo(error));
  EXPECT_EQ("old", Lee("old.gpx"));
}

}  // namespace
