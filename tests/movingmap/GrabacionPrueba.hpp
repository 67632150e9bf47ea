// The moving map's recording in tests: its settings for one test, and the
// file the minute saves append to, read back by GPSBabel against every
// point the recording track held.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Paths.hpp"
#include "platform/Reloj.hpp"
#include "services/Config.hpp"

namespace kt_test {

// The recording settings of one test, put back at its end with the device
// clock: recording on, a point for every fix a second or more after the
// last (interval mode 0, 1 s), the moving map's tracks in `carpeta` (a
// system path) in `formato` (1 text, 2 IGC), "ViewTrackRecordingPoints" 6
// (a minute save keeps the newest 10 points in memory). A test may change
// any of them further.
class AjustesGrabacion {
public:
  AjustesGrabacion(const std::string& carpeta, int formato)
      : gravar_(config_global.GravarTrack_MovingMap), modo_(config_global.Modo_Intervalo_Grabacion),
        intervalo_(config_global.Intervalo_Grabacion), distancia_(config_global.Intervalo_Grabacion_Dist),
        formato_(config_global.Default_Track_Format), puntos_(config_global.ViewTrackRecordingPoints),
        carpeta_(config_global.Vuelos_moving_map.Copia()) {
    config_global.GravarTrack_MovingMap = true;
    config_global.Modo_Intervalo_Grabacion = 0;
    config_global.Intervalo_Grabacion = 1;
    config_global.Default_Track_Format = formato;
    config_global.ViewTrackRecordingPoints = 6;
    config_global.Vuelos_moving_map = kt_platform::FromSystemPath(carpeta).c_str();
  }
  ~AjustesGrabacion() {
    kt_platform::Anula_Correccion_Hora();
    config_global.GravarTrack_MovingMap = gravar_;
    config_global.Modo_Intervalo_Grabacion = modo_;
    config_global.Intervalo_Grabacion = intervalo_;
    config_global.Intervalo_Grabacion_Dist = distancia_;
    config_global.Default_Track_Format = formato_;
    config_global.ViewTrackRecordingPoints = puntos_;
    config_global.Vuelos_moving_map = carpeta_.c_str();
  }
  AjustesGrabacion(const AjustesGrabacion&) = delete;
  AjustesGrabacion& operator=(const AjustesGrabacion&) = delete;

private:
  bool gravar_;
  int modo_, intervalo_;
  double distancia_;
  int formato_, puntos_;
  DString carpeta_;
};

struct PosicionLeida {
  double lat, lon;  // [degrees]
};

// The track points of an IGC file (a system path) as GPSBabel reads them;
// none when it cannot.
inline std::vector<PosicionLeida> Posiciones_IGC_GPSBabel(const std::string& igc) {
  std::vector<PosicionLeida> r;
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
    PosicionLeida p;
    if (std::sscanf(linea, "%d,%lf,%lf", &no, &p.lat, &p.lon) == 3) r.push_back(p);
  }
  pclose(f);
  return r;
}

// Every point a recording track held, by its place in the recording (the
// points the minute saves dropped from memory come first), each as it was
// last seen: a newest point that the next fix replaced is kept as replaced.
class HistoriaGrabacion {
public:
  // Looks at the track after a fix: under the fleet lock, or on the thread
  // that feeds it.
  void Mira(TVolGPS& t) {
    TCriticalSectionQOREntra b(t.Bloqueo_Puntos());
    eliminados_ = t.eliminados;
    for (int i = 0; i < t.puntos.Numero(); i++)
      puntos_[t.eliminados + i] = {t.puntos[i].coord.y, t.puntos[i].coord.x};
  }
  int Eliminados() const { return eliminados_; }
  size_t Numero() const { return puntos_.size(); }

  // The track's file holds, in order, every point the minute saves dropped
  // from memory, and then no point that was not recorded: nothing of the
  // recording is lost but the points still in memory. GPSBabel reads an
  // IGC file; the program's own text track (an APRS station's) is read
  // by the program.
  void Comprueba_Fichero(const TVolGPS& t) const {
    const std::string fichero = kt_platform::ToSystemPath(t.nombre.c_str());
    std::vector<PosicionLeida> leidas;
    if (t.nombre.es_extension("IGC")) {
      leidas = Posiciones_IGC_GPSBabel(fichero);
    } else {
      TVolGPS leido(nullptr);
      DString error;
      if (leido.LeeEx(t.nombre, error, nullptr, false))
        for (int i = 0; i < leido.puntos.Numero(); i++)
          leidas.push_back({leido.puntos[i].coord.y, leido.puntos[i].coord.x});
    }
    ASSERT_GE(static_cast<int>(leidas.size()), eliminados_) << "points dropped from memory are not in " << fichero;
    ASSERT_LE(leidas.size(), puntos_.size()) << fichero;
    for (size_t i = 0; i < leidas.size(); i++) {
      SCOPED_TRACE(i);
      const PosicionLeida& p = puntos_.at(static_cast<int>(i));
      // An IGC file keeps a thousandth of a minute (1.7e-5 degrees).
      EXPECT_NEAR(p.lat, leidas[i].lat, 2e-5);
      EXPECT_NEAR(p.lon, leidas[i].lon, 2e-5);
    }
  }

private:
  std::map<int, PosicionLeida> puntos_;
  int eliminados_ = 0;
};

}  // namespace kt_test
