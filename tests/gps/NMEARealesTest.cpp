// Real receiver logs read sentence by sentence, compared with what GPSBabel
// reads from the same logs (tests/data/nmea, tools/nmea/make-references).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "LineasPrueba.hpp"
#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

// A fix of the log: time of day [s] and position [degrees].
struct TFijo {
  double segundos;
  double lat;
  double lon;
};

using kt_test::Lineas;

double Segundos_Dia(const TTemps& t) { return t.hora * 3600.0 + t.minuto * 60.0 + t.segundos; }

// Columns of a GPSBabel unicsv file: "No,Latitude,Longitude,...,Time".
std::vector<TFijo> Lee_Unicsv(const std::string& fichero) {
  std::vector<TFijo> r;
  std::vector<std::string> lineas = Lineas(kt_test::ReadFile(kt_test::DataPath(fichero)));
  if (lineas.empty()) return r;
  auto columnas = [](const std::string& l) {
    std::vector<std::string> c;
    std::stringstream s(l);
    std::string x;
    while (std::getline(s, x, ',')) c.push_back(x);
    return c;
  };
  const std::vector<std::string> cab = columnas(lineas[0]);
  int lat = -1, lon = -1, hora = -1;
  for (size_t i = 0; i < cab.size(); ++i) {
    std::string n = cab[i];
    if (!n.empty() && n.back() == '\r') n.pop_back();
    if (n == "Latitude") lat = static_cast<int>(i);
    if (n == "Longitude") lon = static_cast<int>(i);
    if (n == "Time") hora = static_cast<int>(i);
  }
  for (size_t k = 1; k < lineas.size(); ++k) {
    const std::vector<std::string> c = columnas(lineas[k]);
    if (static_cast<int>(c.size()) <= hora) continue;
    int h = 0, m = 0;
    double s = 0;
    std::sscanf(c[static_cast<size_t>(hora)].c_str(), "%d:%d:%lf", &h, &m, &s);
    r.push_back({h * 3600.0 + m * 60.0 + s, std::stod(c[static_cast<size_t>(lat)]),
                 std::stod(c[static_cast<size_t>(lon)])});
  }
  return r;
}

class NMEAReales : public kt_test::ConDatums {};

}  // namespace

// Every GPSBabel point is one of our GGA or RMC fixes: the same position
// (GPSBabel writes 6 decimals of a degree) and, where GPSBabel keeps each
// sentence's own time, the same time of day. In the Humminbird log GPSBabel
// gives a GGA position the time of a later RMC sentence (GGA 194104 becomes
// 19:41:07), so there the positions alone are compared.
TEST_F(NMEAReales, PositionsAndTimesEqualGpsBabel) {
  struct Caso {
    const char* log;
    bool horas;
  } casos[] = {{"garmin48", true}, {"humminbird-M37", false}, {"nmea-rtk", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.log);
    TConfigPuerto puerto(config_global);
    std::vector<TFijo> nuestros;
    bool cabecera = true;
    const std::string base = std::string("nmea/") + c.log;
    for (const std::string& linea : Lineas(kt_test::ReadFile(kt_test::DataPath(base + ".log")))) {
      if (cabecera && !linea.empty() && linea[0] == '#') continue;
      cabecera = false;
      TMensajeNMEA m;
      TErrorPr e;
      if (!m.Lee_Mensaje_NMEA(linea.c_str(), e) || !m.Checksum_Correcto) continue;
      TDatosGPSActual d;
      const bool gga = m.Identificador == "GGA";
      if (!gga && m.Identificador != "RMC") continue;
      if (!(gga ? Lee_GGA : Lee_RMC)(m, d, puerto) || !d.Posicion_Valida) continue;
      nuestros.push_back({Segundos_Dia(d.Hora), d.Punto.y, d.Punto.x});
    }
    const std::vector<TFijo> suyos = Lee_Unicsv(base + ".unicsv");
    ASSERT_FALSE(suyos.empty());
    for (const TFijo& s : suyos) {
      bool posicion = false, hora = false;
      for (const TFijo& n : nuestros) {
        if (std::fabs(n.lat - s.lat) > 1e-6 || std::fabs(n.lon - s.lon) > 1e-6) continue;
        posicion = true;
        hora = hora || std::fabs(n.segundos - s.segundos) < 0.0005;
      }
      EXPECT_TRUE(posicion) << "GPSBabel's point at " << s.lat << ", " << s.lon << " is not ours";
      if (c.horas) {
        EXPECT_TRUE(hora) << "no fix of ours at " << s.segundos << " s of the day";
      }
    }
  }
}
