// A real Garmin 18x capture (gpsd's test log, tests/data/garmin/README.md)
// replayed through a pseudo-terminal: every packet arrives whole, and its
// fix and satellite records read as gpsdecode reads them
// (tests/data/garmin/garmin18x-gpsdecode.txt, made by
// tools/garmin/make-gpsdecode-reference).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../PuertosPty.hpp"
#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/Temps.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/EnlaceGarmin.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"
#include "EmuladorGarmin.hpp"

namespace {

constexpr double kEpocaGarmin = 631065600.0;  // 1989-12-31 [s since 1970]

std::string Lee_Fichero(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The serial bytes: the "#" lines at the top are the log's header.
std::string Bytes_Captura() {
  std::string d = Lee_Fichero(kt_test::DataPath("garmin/garmin18x-bin.log"));
  size_t i = 0;
  while (i < d.size() && d[i] == '#') i = d.find('\n', i) + 1;
  return d.substr(i);
}

struct TPV {
  std::string hora;
  double lat, lon, alt, velocidad;
};

struct Satelite {
  double el, az, ss;
  int usado;
};

struct SKY {
  int usados;
  std::map<int, Satelite> satelites;  // by PRN
};

void Lee_Referencia(std::vector<TPV>& tpv, std::map<int, SKY>& sky) {
  std::istringstream f(Lee_Fichero(kt_test::DataPath("garmin/garmin18x-gpsdecode.txt")));
  std::string linea;
  while (std::getline(f, linea)) {
    std::istringstream l(linea);
    std::string clase;
    int n;
    l >> clase >> n;
    if (clase == "TPV") {
      TPV t;
      l >> t.hora >> t.lat >> t.lon >> t.alt >> t.velocidad;
      tpv.push_back(t);
    } else if (clase == "SKY") {
      SKY s;
      l >> s.usados;
      std::string e;
      while (l >> e) {
        int prn;
        Satelite sat;
        ASSERT_EQ(5, std::sscanf(e.c_str(), "%d:%lf:%lf:%lf:%d", &prn, &sat.el, &sat.az, &sat.ss, &sat.usado));
        s.satelites[prn] = sat;
      }
      sky[n] = s;
    }
  }
}

// Seconds since 1970 of gpsd's "2019-12-15T20:46:57.000Z".
double Segundos_ISO(const std::string& iso) {
  TTempsUTC t;
  float s = 0;
  EXPECT_EQ(6, std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%fZ", &t.anyo, &t.mes, &t.dia, &t.hora, &t.minuto, &s));
  t.segundos = s;
  return t.Segs1970();
}

// Our own GSV sentence: "$QORSIRFGSV,0,12," then groups of five numbers.
std::map<int, Satelite> Lee_GSV(const DString& gsv) {
  std::map<int, Satelite> out;
  std::string s = gsv.c_str();
  EXPECT_EQ(0u, s.find("$QORSIRFGSV,0,12,"));
  std::istringstream l(s.substr(17));
  std::string campo;
  std::vector<double> v;
  while (std::getline(l, campo, ',')) v.push_back(std::stod(campo));
  EXPECT_EQ(60u, v.size());
  for (size_t i = 0; i + 4 < v.size(); i += 5) {
    if (v[i] == 0) continue;
    out[int(v[i])] = Satelite{v[i + 1], v[i + 2], v[i + 3], int(v[i + 4])};
  }
  return out;
}

class CapturaGarmin : public kt_test::ConDatums {};

TEST_F(CapturaGarmin, Garmin18xReplayedThroughAPtyReadsAsGpsdecodeReadsIt) {
  std::vector<TPV> tpv;
  std::map<int, SKY> sky;
  Lee_Referencia(tpv, sky);
  ASSERT_EQ(29u, tpv.size());
  ASSERT_FALSE(sky.empty());

  kt_test::PuertosPty ptys(1);
  TPuertoCom puerto;
  ASSERT_TRUE(puerto.Abre_Puerto(0, 9600, true));
  const std::string bytes = Bytes_Captura();
  std::thread dispositivo([&] {
    // Pieces of 97 bytes, so frames are cut anywhere.
    for (size_t i = 0; i < bytes.size(); i += 97) {
      ptys.Escribe(0, bytes.substr(i, 97));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });

  std::vector<TPaqueteRx> pvt, satelites;
  for (int k = 0; k < 58; ++k) {
    TPaqueteRx p;
    TErrorPr error;
    try {
      ASSERT_TRUE(Recibe_Paquete(puerto, p, error, 1000)) << k << ": " << error.Texto.c_str();
    } catch (const TErrorPr& e) {
      FAIL() << k << ": " << e.Texto.c_str() << " " << e.Detalle.c_str();
    }
    if (p.Pid == 51) pvt.push_back(p);
    if (p.Pid == 114) satelites.push_back(p);
  }
  dispositivo.join();
  ASSERT_EQ(29u, pvt.size());
  ASSERT_EQ(29u, satelites.size());

  for (size_t n = 0; n < pvt.size(); ++n) {
    SCOPED_TRACE("fix " + std::to_string(n));
    TDatosGPSActual d;
    Garmin_a_Datos_Actual(TEstructuraGarmin(800, pvt[n].data, pvt[n].length), d);
    EXPECT_TRUE(d.Posicion_Valida);
    EXPECT_NEAR(tpv[n].lat, d.Punto.y, 1e-8);  // [degrees]
    EXPECT_NEAR(tpv[n].lon, d.Punto.x, 1e-8);
    EXPECT_NEAR(tpv[n].alt, d.Punto.altura, 0.001);  // [m]: gpsd's altMSL
    EXPECT_NEAR(tpv[n].velocidad, d.Velocidad, 0.001);  // [m/s]
    // The date 1024 weeks early is put in the host clock's era, as gpsd does.
    EXPECT_NEAR(Segundos_ISO(tpv[n].hora), d.Hora.Segs1970(), 0.001);
  }
  EXPECT_NEAR(29.445570713, tpv[0].lat, 1e-12);  // the first fix as the log's header gives it

  size_t comparados = 0;
  for (size_t n = 0; n < satelites.size(); ++n) {
    SCOPED_TRACE("satellites " + std::to_string(n));
    TDatosGPSActual d;
    Garmin_a_Datos_Actual(TEstructuraGarmin(kTipoSatelitesGarmin, satelites[n].data, satelites[n].length), d);
    const auto it = sky.find(int(n));
    if (it == sky.end()) continue;
    ++comparados;
    EXPECT_EQ(it->second.usados, d.Num_Satelites);
    const std::map<int, Satelite> nuestros = Lee_GSV(d.Sentencias_GSV);
    ASSERT_EQ(it->second.satelites.size(), nuestros.size());
    for (const auto& [prn, s] : it->second.satelites) {
      SCOPED_TRACE("PRN " + std::to_string(prn));
      const auto o = nuestros.find(prn);
      ASSERT_NE(nuestros.end(), o);
      EXPECT_EQ(s.el, o->second.el);
      EXPECT_EQ(s.az, o->second.az);
      EXPECT_EQ(s.usado, o->second.usado);
      // gpsd gives snr / 100; the sentence carries snr * 1000 / 65536 with
      // one decimal, and 0 for gpsd's -1 (snr 0xFF9C: no signal).
      const double esperado = s.ss < 0 ? 0.0 : s.ss * 100 * 1000 / 65536;
      EXPECT_NEAR(esperado, o->second.ss, 0.05 + 1000.0 / 65536);
    }
  }
  EXPECT_EQ(sky.size(), comparados);
}

// The fix's days count (D800 wn_days, from 1989-12-31) of the week that
// began at most 7 days ago, as the host clock gives it.
uint32_t Dias_Semana_Actual() {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  return uint32_t(std::floor((ahora.Segs1970() - kEpocaGarmin) / (7 * 86400.0))) * 7;
}

// A receiver with the week-number rollover fault (the GPS 18x) sends dates
// 1024 weeks (7168 days) early; the era comes from the host clock.
TEST(GarminSemana, DatesAreResolvedAgainstTheHostClock) {
  const uint32_t dias = Dias_Semana_Actual();
  const double tow = 36000.5;  // [s]
  const double esperado = kEpocaGarmin + dias * 86400.0 + tow - 18;
  const struct {
    const char* legend;
    uint32_t dias;
  } casos[] = {
      {"this era's week", dias},
      {"1024 weeks early (GPS 18x fault)", dias - 7168},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const kt_test::PaqueteG p = kt_test::D800(29.4, -98.5, 200.0f, 3, tow, int(c.dias));
    TDatosGPSActual d;
    Garmin_a_Datos_Actual(TEstructuraGarmin(800, p.datos.data(), int(p.datos.size())), d);
    EXPECT_NEAR(esperado, d.Hora.Segs1970(), 0.001);
  }
}

// The capture read through the driver's real-time read: each of the 29
// fixes once, in order, at gpsd's times; the satellite packets between them
// give no record of their own; then the silent line is a failed read.
TEST_F(CapturaGarmin, RealTimeReadsGiveEachFixOnce) {
  std::vector<TPV> tpv;
  std::map<int, SKY> sky;
  Lee_Referencia(tpv, sky);
  kt_test::PuertosPty ptys(1);
  TPuertoCom puerto;
  ASSERT_TRUE(puerto.Abre_Puerto(0, 9600, true));
  TProtocoloGarmin garmin;
  garmin.Caps.protocolo_pvt = 800;
  garmin.PVT_Iniciado = true;  // the capture streams already
  const std::string bytes = Bytes_Captura();
  std::thread dispositivo([&] {
    for (size_t i = 0; i < bytes.size(); i += 97) {
      ptys.Escribe(0, bytes.substr(i, 97));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  TVecDatosGPSActual datos;
  TErrorPr error;
  std::vector<double> horas;
  while (garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr)) {
    EXPECT_TRUE(datos.Ultimo().Posicion_Valida);
    horas.push_back(datos.Ultimo().Hora.Segs1970());
  }
  dispositivo.join();
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  ASSERT_EQ(tpv.size(), horas.size());
  for (size_t n = 0; n < tpv.size(); ++n) EXPECT_NEAR(Segundos_ISO(tpv[n].hora), horas[n], 0.001) << n;
}

}  // namespace
