// Fixture of the track file tests: the datum table (WGS 84 configured), the
// engine's language texts, a temporary folder and helpers to name files in
// it and to build tracks with points.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

// Appends a point at lon, lat [degrees] with altitude [m], `segs` seconds
// after 2024-10-07 10:00:00 UTC.
inline TPuntVol& Punto_Track(TVolGPS& t, double lon, double lat, float alt, double segs) {
  auto* p = new TPuntVol;
  p->coord.x = lon;
  p->coord.y = lat;
  p->Set_Altitudes(alt);
  p->tiempo = TTempsUTC(2024, 10, 7, 10, 0, 0) + TDifTemps(segs);
  t.Anyade_Punto(p, -1, false);
  return *p;
}

class ConFicherosTrack : public ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    static bool idioma = false;
    if (!idioma) {
      DString error;
      ASSERT_TRUE(Lee_Idioma_Motor(error)) << error.c_str();
      idioma = true;
    }
    TColoresIG::Lee_Predeterminados(config_global.Basic_Colors.c_str());
    modo_ = config_global.Altitude_Mode_Baro_GPS;
    config_global.Altitude_Mode_Baro_GPS = 0;
  }
  void TearDown() override {
    config_global.Altitude_Mode_Baro_GPS = modo_;
    ConDatums::TearDown();
  }

  // A file name in the temporary folder, in the system's form.
  TStringNomFitx Nombre(const std::string& fichero) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir_.file(fichero)).c_str());
  }
  std::string Ruta(const std::string& fichero) const { return dir_.file(fichero); }
  void Escribe(const std::string& fichero, const std::string& bytes) const { WriteFile(dir_.file(fichero), bytes); }
  std::string Lee(const std::string& fichero) const { return ReadFile(dir_.file(fichero)); }

  static TPuntVol& Punto(TVolGPS& t, double lon, double lat, float alt, double segs) {
    return Punto_Track(t, lon, lat, alt, segs);
  }

  TempDir dir_;

private:
  int modo_ = 0;
};

}  // namespace kt_test
