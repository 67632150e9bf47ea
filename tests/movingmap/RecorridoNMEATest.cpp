// End to end: a recorded run, made NMEA by gpsbabel, parsed sentence by
// sentence and fed to the own mobile with the device clock following the
// fix times, recording into a file that the minute saves append to:
// gpsbabel reads the file of the last save back, and a recording that
// keeps few points in memory, ended and started again on its file, leaves
// every confirmed point in the file once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "FijosNMEA.hpp"
#include "GrabacionPrueba.hpp"
#include "TestSupport.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"
#include "platform/Reloj.hpp"

namespace {

class RecorridoNMEA : public kt_test::ConDatums {};

}  // namespace

TEST_F(RecorridoNMEA, LaUltimaGrabacionTieneCadaPuntoConfirmado) {
  kt_test::TempDir dir;
  kt_test::AjustesGrabacion ajustes(dir.path(), 2);
  config_global.Modo_Intervalo_Grabacion = 1;
  config_global.Intervalo_Grabacion_Dist = 100.0;
  config_global.ViewTrackRecordingPoints = 3000;  // the whole run stays in memory

  TDatosMovilMovingMap m(nullptr, nullptr);
  TStringNomFitx nombre;
  m.SetNomTrackAPRS(nombre);
  ASSERT_TRUE(nombre.es_extension("IGC")) << nombre.c_str();
  TVolGPS track(nullptr);
  track.nombre = nombre;
  m.Activate(0, &track);

  const std::vector<TDatosGPSActual> fijos = kt_test::Fijos_NMEA("nmea/run.nmea");
  ASSERT_FALSE(fijos.empty());
  std::vector<kt_test::PosicionLeida> guardados;  // the track when the last save was taken
  int fixes = 0, guardas = 0;
  for (TDatosGPSActual d : fijos) {
    kt_platform::FechaHora h{d.Hora.anyo, d.Hora.mes, d.Hora.dia, d.Hora.hora, d.Hora.minuto,
                             static_cast<int>(d.Hora.segundos), 0};
    kt_platform::Fija_Hora_UTC(h);
    m.Anyade(true, d);
    fixes++;
    if (m.Guardado_Pendiente()) {
      guardas++;
      guardados.clear();
      // The newest point is not written: the next fix may replace it.
      TCriticalSectionQOREntra b(track.Bloqueo_Puntos());
      for (int i = 0; i + 1 < track.puntos.Numero(); i++)
        guardados.push_back({track.puntos[i].coord.y, track.puntos[i].coord.x});
    }
    m.Guarda_Track_Pendiente();
  }

  EXPECT_GT(fixes, 300);
  EXPECT_GE(guardas, 2);
  // The track ends with the newest fix.
  ASSERT_GT(track.Numero_Puntos(), 10);
  EXPECT_NEAR(track.puntos[track.Numero_Puntos() - 1].coord.y, m.Ultimo().y, 1e-9);
  EXPECT_NEAR(track.puntos[track.Numero_Puntos() - 1].coord.x, m.Ultimo().x, 1e-9);

  if (std::getenv("KT_DEBUG_IGC")) std::fprintf(stderr, "%s\n", kt_test::ReadFile(kt_platform::ToSystemPath(nombre.c_str())).c_str());
  const std::vector<kt_test::PosicionLeida> leidos =
      kt_test::Posiciones_IGC_GPSBabel(kt_platform::ToSystemPath(nombre.c_str()));
  ASSERT_EQ(leidos.size(), guardados.size());
  for (size_t i = 0; i < leidos.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(leidos[i].lat, guardados[i].lat, 0.00002);
    EXPECT_NEAR(leidos[i].lon, guardados[i].lon, 0.00002);
  }
}

namespace {

std::vector<TDatosGPSActual> Fijos_Del_Log() { return kt_test::Fijos_NMEA("nmea/run.nmea"); }

// Fixes [desde, hasta) to both mobiles in step, the device clock at the
// fix time; `m` runs its minute saves, `testigo` keeps all in memory.
void Alimenta(const std::vector<TDatosGPSActual>& fijos, size_t desde, size_t hasta, TDatosMovilMovingMap& m,
              TDatosMovilMovingMap& testigo) {
  for (size_t i = desde; i < hasta && i < fijos.size(); i++) {
    const TTempsUTC& t = fijos[i].Hora;
    kt_platform::Fija_Hora_UTC({t.anyo, t.mes, t.dia, t.hora, t.minuto, static_cast<int>(t.segundos), 0});
    m.Anyade(true, fijos[i]);
    m.Guarda_Track_Pendiente();
    testigo.Anyade(true, fijos[i]);
    testigo.Descarta_Guardado_Pendiente();
  }
}

// A recording by distance (30 m: most fixes are replaced by the next one),
// "ViewTrackRecordingPoints" 6, into `carpeta`; put back at the end.
class AjustesPorDistancia : public kt_test::AjustesGrabacion {
public:
  AjustesPorDistancia(const std::string& carpeta, int formato) : kt_test::AjustesGrabacion(carpeta, formato) {
    config_global.Modo_Intervalo_Grabacion = 1;
    config_global.Intervalo_Grabacion_Dist = 30.0;
  }
};

void Anyade_Puntos(const TVolGPS& t, std::vector<TPuntVol>& destino) {
  for (int i = 0; i < t.puntos.Numero(); i++) destino.push_back(t.puntos[i]);
}

}  // namespace

// Two recordings on one file, as a program ended and started again with
// the same track: the first records fixes 0-99 with minute saves that keep
// 10 points in memory, and its own save when it ends; the second reads
// the file, records fixes 130-205 the same way and is saved at its end.
// The file holds every point each recording confirmed, and its last point,
// once and in order: the same points as recordings that kept everything in
// memory.
TEST_F(RecorridoNMEA, LasGrabacionesPorMinutoAnyadenCadaPuntoUnaVez) {
  const std::vector<TDatosGPSActual> fijos = Fijos_Del_Log();
  ASSERT_GT(fijos.size(), 400u);
  const struct {
    const char* leyenda;
    int formato;
  } casos[] = {{"text track", 1}, {"IGC", 2}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    kt_test::TempDir dir;
    AjustesPorDistancia ajustes(dir.path(), caso.formato);
    TStringNomFitx nombre;
    TDatosMovilMovingMap(nullptr, nullptr).SetNomTrackAPRS(nombre);
    std::vector<TPuntVol> esperados;
    DString error;
    int eliminados = 0;
    for (int vez = 0; vez < 2; vez++) {
      SCOPED_TRACE(vez);
      TVolGPS track(nullptr), todo(nullptr);
      track.nombre = nombre;
      if (vez == 1) {
        ASSERT_TRUE(track.Lee(nombre, error, nullptr)) << error.c_str();
      }
      TDatosMovilMovingMap m(nullptr, nullptr), testigo(nullptr, nullptr);
      m.Activate(0, &track);
      testigo.Activate(0, &todo);
      if (vez == 0)
        Alimenta(fijos, 0, fijos.size() / 2, m, testigo);
      else
        Alimenta(fijos, fijos.size() / 2 + 60, fijos.size(), m, testigo);
      // The minute saves kept the newest 10 points in memory (and the
      // fixes since the last save), the last one unwritten: the track's own
      // save (the program's end) writes it.
      EXPECT_LT(track.Numero_Puntos(), todo.Numero_Puntos() - 10);
      EXPECT_TRUE(track.Modificado());
      eliminados += track.eliminados;
      ASSERT_TRUE(track.Gravate(error, nullptr)) << error.c_str();
      Anyade_Puntos(todo, esperados);
    }
    EXPECT_GT(eliminados, 50);
    TVolGPS leido(nullptr);
    ASSERT_TRUE(leido.Lee(nombre, error, nullptr)) << error.c_str();
    ASSERT_EQ(esperados.size(), static_cast<size_t>(leido.Numero_Puntos()));
    for (size_t i = 0; i < esperados.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(esperados[i].tiempo.Segs1970(), leido.puntos[static_cast<int>(i)].tiempo.Segs1970(), 0.5);
      EXPECT_NEAR(esperados[i].coord.y, leido.puntos[static_cast<int>(i)].coord.y, 2e-5);
      EXPECT_NEAR(esperados[i].coord.x, leido.puntos[static_cast<int>(i)].coord.x, 2e-5);
    }
  }
}

// A box without a clock battery or a network starts at 1970: the receiver
// is its only good clock. The fixes of a 2024 flight (its NMEA as GPSBabel
// writes it), the IGC file recorded from them and GPSBabel's reading of
// that file carry the receiver's dates, not the host's.
TEST_F(RecorridoNMEA, ConElRelojEn1970LaFechaEsLaDelReceptor) {
  kt_test::TempDir dir;
  AjustesPorDistancia ajustes(dir.path(), 2);  // IGC; puts the clock back at the end
  kt_platform::Fija_Hora_UTC({1970, 1, 2, 0, 0, 0, 0});
  const std::vector<TDatosGPSActual> fijos = kt_test::Fijos_NMEA("nmea/tzn-2024.nmea");
  ASSERT_GT(fijos.size(), 200u);
  for (const TDatosGPSActual& d : fijos) {
    ASSERT_EQ(TTempsUTC(2024, 10, 7, 0, 0, 0).Segs1970(),
              TTempsUTC(d.Hora.anyo, d.Hora.mes, d.Hora.dia, 0, 0, 0).Segs1970());
  }
  TStringNomFitx nombre;
  TDatosMovilMovingMap(nullptr, nullptr).SetNomTrackAPRS(nombre);
  TVolGPS track(nullptr);
  track.nombre = nombre;
  {
    TDatosMovilMovingMap m(nullptr, nullptr);
    m.Activate(0, &track);
    for (const TDatosGPSActual& d : fijos) {
      m.Anyade(true, d);
      m.Guarda_Track_Pendiente();
    }
  }
  DString error;
  ASSERT_TRUE(track.Gravate(error, nullptr)) << error.c_str();
  const std::string igc = kt_test::ReadFile(kt_platform::ToSystemPath(track.nombre.c_str()));
  EXPECT_EQ(0u, igc.find("AXQK")) << igc;
  EXPECT_NE(std::string::npos, igc.find("\r\nHFDTE071024\r\n")) << igc;

  TVolGPS leido(nullptr);
  ASSERT_TRUE(leido.Lee(track.nombre, error, nullptr)) << error.c_str();
  ASSERT_GT(leido.Numero_Puntos(), 10);
  const TTempsUTC desde(2024, 10, 7, 6, 27, 0), hasta(2024, 10, 7, 6, 29, 0);
  for (int i = 0; i < leido.Numero_Puntos(); i++) {
    SCOPED_TRACE(i);
    EXPECT_GE(leido.puntos[i].tiempo.Segs1970(), desde.Segs1970());
    EXPECT_LE(leido.puntos[i].tiempo.Segs1970(), hasta.Segs1970());
  }
  const std::string orden = "gpsbabel -t -i igc -f '" + kt_platform::ToSystemPath(track.nombre.c_str()) +
                            "' -o unicsv -F - 2>/dev/null";
  FILE* f = popen(orden.c_str(), "r");
  ASSERT_NE(nullptr, f);
  char linea[512];
  int filas = 0, de_2024 = 0;
  while (std::fgets(linea, sizeof linea, f)) {
    if (filas++ == 0) continue;
    if (std::strstr(linea, ",2024/10/07,06:2")) de_2024++;
  }
  pclose(f);
  // Each fix once, or twice when GPSBabel finds a pressure altitude track.
  EXPECT_EQ(de_2024, filas - 1);
  EXPECT_GE(de_2024, leido.Numero_Puntos());
}
