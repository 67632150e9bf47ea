// End to end: a recorded run, made NMEA by gpsbabel, parsed sentence by
// sentence and fed to the own mobile with the device clock following the
// fix times, recording by 100 m into an IGC file that the minute saves
// write; gpsbabel reads the file of the last save back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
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

struct Pos {
  double lat, lon;
};

std::vector<Pos> Lee_Con_GPSBabel(const std::string& igc) {
  std::vector<Pos> r;
  const std::string orden = "gpsbabel -t -i igc -f '" + igc + "' -o unicsv -F - 2>/dev/null";
  FILE* f = popen(orden.c_str(), "r");
  if (!f) return r;
  char linea[512];
  bool cabecera = true;
  while (std::fgets(linea, sizeof linea, f)) {
    if (cabecera) {
      cabecera = false;
      continue;
    }
    int no;
    Pos p;
    if (std::sscanf(linea, "%d,%lf,%lf", &no, &p.lat, &p.lon) == 3) r.push_back(p);
  }
  pclose(f);
  return r;
}

}  // namespace

TEST_F(RecorridoNMEA, LaUltimaGrabacionTieneCadaPuntoConfirmado) {
  kt_test::TempDir dir;
  const int modo = config_global.Modo_Intervalo_Grabacion;
  const double dist = config_global.Intervalo_Grabacion_Dist;
  const int formato = config_global.Default_Track_Format;
  const DString carpeta = config_global.Vuelos_moving_map.Copia();
  config_global.Modo_Intervalo_Grabacion = 1;
  config_global.Intervalo_Grabacion_Dist = 100.0;
  config_global.Default_Track_Format = 2;
  config_global.GravarTrack_MovingMap = true;
  config_global.Vuelos_moving_map = kt_platform::FromSystemPath(dir.path()).c_str();

  TDatosMovilMovingMap m(nullptr, nullptr);
  TStringNomFitx nombre;
  m.SetNomTrackAPRS(nombre);
  ASSERT_TRUE(nombre.es_extension("IGC")) << nombre.c_str();
  TVolGPS track(nullptr);
  track.nombre = nombre;
  m.Activate(0, &track);

  TConfigPuerto puerto(config_global);
  puerto.datum = -1;
  std::ifstream in(kt_test::DataPath("nmea/run.nmea"));
  ASSERT_TRUE(in.good());
  std::string linea;
  TDatosGPSActual d;
  std::vector<Pos> guardados;  // the track when the last save was taken
  int fixes = 0, guardas = 0;
  while (std::getline(in, linea)) {
    TMensajeNMEA msg;
    TErrorPr e;
    linea += "\r\n";
    if (!msg.Lee_Mensaje_NMEA(linea.c_str(), e)) continue;
    const std::string id = msg.Identificador.c_str();
    if (id != "RMC" && id != "GGA") continue;
    TLectorNMEA lector = Lector_NMEA(id.c_str());
    ASSERT_TRUE(lector);
    if (!lector(msg, d, puerto)) continue;
    kt_platform::FechaHora h{d.Hora.anyo, d.Hora.mes, d.Hora.dia, d.Hora.hora, d.Hora.minuto,
                             static_cast<int>(d.Hora.segundos), 0};
    kt_platform::Fija_Hora_UTC(h);
    m.Anyade(true, d);
    fixes++;
    if (m.Guardado_Pendiente()) {
      guardas++;
      guardados.clear();
      TCriticalSectionQOREntra b(track.Bloqueo_Puntos());
      for (int i = 0; i < track.puntos.Numero(); i++) guardados.push_back({track.puntos[i].coord.y, track.puntos[i].coord.x});
    }
    m.Guarda_Track_Pendiente();
  }
  kt_platform::Anula_Correccion_Hora();
  config_global.Modo_Intervalo_Grabacion = modo;
  config_global.Intervalo_Grabacion_Dist = dist;
  config_global.Default_Track_Format = formato;
  config_global.Vuelos_moving_map = carpeta.c_str();

  EXPECT_GT(fixes, 300);
  EXPECT_GE(guardas, 2);
  // The track ends with the newest fix.
  ASSERT_GT(track.Numero_Puntos(), 10);
  EXPECT_NEAR(track.puntos[track.Numero_Puntos() - 1].coord.y, m.Ultimo().y, 1e-9);
  EXPECT_NEAR(track.puntos[track.Numero_Puntos() - 1].coord.x, m.Ultimo().x, 1e-9);

  if (std::getenv("KT_DEBUG_IGC")) std::fprintf(stderr, "%s\n", kt_test::ReadFile(kt_platform::ToSystemPath(nombre.c_str())).c_str());
  const std::vector<Pos> leidos = Lee_Con_GPSBabel(kt_platform::ToSystemPath(nombre.c_str()));
  ASSERT_EQ(leidos.size(), guardados.size());
  for (size_t i = 0; i < leidos.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(leidos[i].lat, guardados[i].lat, 0.00002);
    EXPECT_NEAR(leidos[i].lon, guardados[i].lon, 0.00002);
  }
}
