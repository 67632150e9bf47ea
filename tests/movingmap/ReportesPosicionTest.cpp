// Position reports of the own receiver: which track points a report takes,
// the record fields, and when the per-fix update queues one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "gps/EnvioPuntosMLP.hpp"
#include "gps/NMEAPty.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"

namespace {

class ReportesPosicion : public kt_test::ConDatums {};

// 2000-01-01 00:00:00 UTC [s since 1970].
constexpr double k2000 = 946684800.0;

// Times go in as seconds after 2000 because the report records count from there: Punto(5000) holds
// 946689800 s since 1970 and must come out as tiempo 5000.
TPuntVol Punto(double segundos_2000, double lon = 2.0, double lat = 41.0, float alt = 100.0f) {
  TPuntVol p;
  p.coord = TPuntoCoord(lon, lat, alt);
  p.tiempo.SetSegs1970(k2000 + segundos_2000);
  return p;
}

// A track of n points, point i at 1000 + i seconds after 2000.
void Llena(TVolGPS& t, int n) {
  // Each point lies 1e-4 degrees east of the one before, 10 units in a record, so both the time
  // and the longitude of a record tell which track point it came from.
  for (int i = 0; i < n; i++) t.Anyade_Punto(new TPuntVol(Punto(1000 + i, 2.0 + i * 1e-4)), -1, false);
}

}  // namespace

// In the first row the last report was at 1010, the time of point 10. Points 10 to 110 are taken,
// the last reported one included: 101 points over 4 records give a step of 25, hence 10, 35, 60
// and 85. The fix always closes the report and stands in for the newest track point, which is why
// 3 points give only 0 and 1 before it.
TEST_F(ReportesPosicion, PointsOfAReport) {
  struct {
    const char* legend;
    int puntos;          // track points; -1: no track
    double ultimo_envio; // seconds after 2000 of the last report; < 0 null
    int por_paquete;
    std::vector<int> indices;  // track points in the records, then the fix
    double ultimo_despues;     // the last report time afterwards; < 0 null
  } casos[] = {
      {"101 new points, 4 per packet", 111, 1010, 4, {10, 35, 60, 85}, 1110},
      {"first report takes the track from its start", 101, -1, 4, {0, 25, 50, 75}, 1100},
      {"3 new points give 3 records", 3, -1, 4, {0, 1}, 1002},
      {"only the last reported point is new", 5, 1004, 4, {}, 1004},
      {"no track: the fix alone", -1, 1004, 4, {}, 1004},
      {"an empty track: the fix alone, the time kept", 0, -1, 4, {}, -1},
      {"an empty track keeps a set time", 0, 1004, 4, {}, 1004},
      {"0 per packet counts as 1", 5, -1, 0, {0}, 1004},
      {"negative per packet counts as 1", 5, -1, -3, {0}, 1004},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS track(nullptr);
    if (c.puntos > 0) Llena(track, c.puntos);
    TTempsUTC ultimo;
    // A negative value leaves the time null, the state before any report, and the track is then
    // taken from its first point.
    if (c.ultimo_envio >= 0) ultimo.SetSegs1970(k2000 + c.ultimo_envio);
    std::vector<TPuntoMLP> r;
    int paso = 0;
    // The call reads the last report time and also moves it forward. The fix is at 5000, far from
    // any track time, so the checks can tell whether the new value came from the track or from the
    // fix.
    TDatosMovilMovingMap::Puntos_Reporte(c.puntos >= 0 ? &track : nullptr, ultimo, Punto(5000, -3.5, 40.5, 7.0f), c.por_paquete,
                                         r, paso);
    // Stops the test on a wrong count, since the loop below indexes the records by the table.
    ASSERT_EQ(c.indices.size() + 1, r.size());
    for (size_t j = 0; j < c.indices.size(); j++) {
      SCOPED_TRACE(j);
      EXPECT_EQ(uint32_t(1000 + c.indices[j]), r[j].tiempo);
      // The expected value goes through the same conversion, so an inexact product such as 2.0035
      // x 100000 truncates alike on both sides.
      EXPECT_EQ(TDatosMovilMovingMap::Coord_a_Entero(2.0 + c.indices[j] * 1e-4), r[j].longitud);
    }
    EXPECT_EQ(5000u, r.back().tiempo);
    EXPECT_EQ(-350000, r.back().longitud);
    EXPECT_EQ(4050000, r.back().latitud);
    EXPECT_EQ(7, r.back().altitud);
    if (c.ultimo_despues < 0) {
      EXPECT_TRUE(ultimo.Es_NULL());
    } else {
      // The time kept is that of the last track point, 1110 in the first row, and not the 5000 of
      // the fix; the next report starts from there.
      EXPECT_DOUBLE_EQ(k2000 + c.ultimo_despues, ultimo.Segs1970());
    }
  }
}

// Without a track the report is the fix alone, which isolates the conversion: degrees x 100000,
// whole metres and seconds since 2000. For example, -3.123456789 gives -312345.6789 and is cut to
// -312345, where rounding would give -312346.
TEST_F(ReportesPosicion, RecordFields) {
  struct {
    const char* legend;
    double lon, lat;
    float alt;
    double segundos;  // after 2000-01-01 00:00:00 UTC
    int32_t longitud, latitud;
    int16_t altitud;
    uint32_t tiempo;
  } casos[] = {
      {"truncated toward zero", -3.123456789, 40.000009, 123.9f, 60, -312345, 4000000, 123, 60},
      {"negative altitude truncated", 175.25, -37.75, -5.5f, 0, 17525000, -3775000, -5, 0},
      // -37.8 x 100000 is -3779999.9999... in binary: truncation keeps that.
      {"truncation of an inexact product", 175.3, -37.8, 0.0f, 0, 17530000, -3779999, 0, 0},
      {"tiny values are 0", -0.000001, 0.000009, 0.0f, 86400, 0, 0, 0, 86400},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TTempsUTC nulo;
    std::vector<TPuntoMLP> r;
    int paso = 0;
    TDatosMovilMovingMap::Puntos_Reporte(nullptr, nulo, Punto(c.segundos, c.lon, c.lat, c.alt), 4, r, paso);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(c.longitud, r[0].longitud);
    EXPECT_EQ(c.latitud, r[0].latitud);
    EXPECT_EQ(c.altitud, r[0].altitud);
    EXPECT_EQ(c.tiempo, r[0].tiempo);
  }
  EXPECT_EQ(-312345, TDatosMovilMovingMap::Coord_a_Entero(-3.123456789));
  EXPECT_EQ(4000000, TDatosMovilMovingMap::Coord_a_Entero(40.000009));
  // 2000-01-01 00:01:00 UTC.
  TTempsUTC t(2000, 1, 1, 0, 1, 0);
  // The time is replaced by one built from calendar fields, so this check of the 2000 epoch does
  // not depend on k2000.
  TPuntVol p = Punto(0);
  p.tiempo = t;
  TTempsUTC nulo;
  std::vector<TPuntoMLP> r;
  int paso = 0;
  TDatosMovilMovingMap::Puntos_Reporte(nullptr, nulo, p, 4, r, paso);
  EXPECT_EQ(60u, r[0].tiempo);
}

// Each case feeds one fix to a fresh mobile and track. The global thread pointer shows whether a
// report was queued, so the cases that queue nothing must run while it is still null.
TEST_F(ReportesPosicion, TheUpdateQueuesReportsOfTheOwnReceiverOnPort0) {
  kt_test::TempDir dir;
  kt_test::AjusteTexto host(config_global.GPRS_Web_Host, "");  // the thread stops at its login
  const bool gravar = config_global.GravarTrack_MovingMap;
  const int modo = config_global.Modo_Intervalo_Grabacion;
  config_global.GravarTrack_MovingMap = true;
  config_global.Modo_Intervalo_Grabacion = 0;
  struct {
    const char* legend;
    bool envio;
    const char* identificador;
    int puerto;
    bool cola;
  } casos[] = {
      {"sending off", false, "", 0, false},
      {"a fleet member", true, "N0CALL", 0, false},
      {"port 1", true, "", 1, false},
      // Last: it creates the one report thread of the process.
      {"the own receiver on port 0, first fix of a new recording", true, "", 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::AjusteBool envio(config_global.GPRS_Sending_Enabled, c.envio);
    TVolGPS track(nullptr);
    track.nombre = kt_platform::FromSystemPath(dir.file("movil.trk")).c_str();
    TDatosMovilMovingMap m(nullptr, nullptr);
    m.identificador = c.identificador;
    m.Activate(c.puerto, &track);
    EXPECT_EQ(0.0, m.TiempoSinPaquete().segundos);
    TDatosGPSActual d;
    d.Punto = TPuntoCoord(2.5, 41.5, 100.0f);
    TTempsUTC ahora;
    ahora.Set_Ahora();
    // Whole seconds, 5 s in the past: dropping the fraction adds up to 1 s to the age, which the 2
    // s tolerance below covers along with the running time.
    d.Hora.SetSegs1970(std::floor(ahora.Segs1970()) - 5);
    d.Posicion_Valida = true;
    EXPECT_TRUE(m.Anyade(true, d));
    EXPECT_EQ(1, track.Numero_Puntos());  // recorded in every case
    EXPECT_NEAR(5.0, m.TiempoSinPaquete().segundos, 2.0);
    EXPECT_EQ(c.cola, Thread_Envio_Puntos_MLP != nullptr);
    if (c.cola) {
      EXPECT_EQ(1, Thread_Envio_Puntos_MLP->Puntos_Pendientes());
      // A report was queued, yet the time stays null, as with the empty track in PointsOfAReport:
      // this was the first fix and no earlier track point could supply a time.
      EXPECT_TRUE(m.hora_ultimo_envio.Es_NULL());
    }
  }
  // The thread stops on its failed login; then it may go.
  ASSERT_NE(nullptr, Thread_Envio_Puntos_MLP);
  // Waits at most 1000 x 10 ms, about 10 s, so a thread that does not finish cannot hang the test
  // run.
  for (int i = 0; i < 1000 && !Thread_Envio_Puntos_MLP->Terminado(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The object is deleted only once its thread has ended, as a running thread would still be using
  // it. Clearing the pointer keeps later code from reaching the deleted object.
  if (Thread_Envio_Puntos_MLP->Terminado()) {
    delete Thread_Envio_Puntos_MLP;
    Thread_Envio_Puntos_MLP = nullptr;
  }
  config_global.GravarTrack_MovingMap = gravar;
  config_global.Modo_Intervalo_Grabacion = modo;
}
