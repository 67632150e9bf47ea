// The per-fix update of a mobile recording into a track of 100,000 points,
// per recording mode (time, distance, course), and the minute save of that
// track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kPuntosTrack = 100000;

// Reads the table only while the shared list is empty, so later benchmarks in the same process
// skip it. The path is relative to the working directory, and a failed read is only reported.
void Carga_Datums() {
  if (Lista_Datums().Numero() > 0) return;
  DString error;
  const TStringNomFitx file(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
  if (!Lista_Datums().LeeBin(file, error)) std::fprintf(stderr, "datum table: %s\n", error.c_str());
}

// Whole seconds, 30 days back: with one fix a second, times stay in the past up to i = 2,592,000.
double Inicio() {
  TTempsUTC t;
  t.Set_Ahora();
  return std::floor(t.Segs1970()) - 30 * 86400.0;
}

TDatosGPSActual Fix(int i, double t0) {
  TDatosGPSActual d;
  // A winding path, about 12 m per second.
  const double a = i * 0.02;
  // Longitude grows steadily, from 6 degrees to about 18 at i = 100,000, while the sway repeats
  // every 314 fixes or so.
  d.Punto = TPuntoCoord(6.0 + i * 0.00012 + 0.0005 * std::sin(a), 45.0 + 0.0005 * std::cos(a), 400.0f);
  d.Hora.SetSegs1970(t0 + i);
  d.Posicion_Valida = true;
  d.Num_Satelites = 8;
  d.Sentencia_Posicion = "GPGGA";
  return d;
}

// A track of 100,000 points recorded by the mobile itself.
void Prepara(TDatosMovilMovingMap& m, TVolGPS& track, double t0) {
  // The configuration is global and keeps the mode of the previous run, so it is reset before the
  // track is filled.
  config_global.Modo_Intervalo_Grabacion = 0;
  config_global.Intervalo_Grabacion = 0;
  m.Activate(0, &track);
  for (int i = 0; i < kPuntosTrack; i++) {
    m.Anyade(true, Fix(i, t0));
    m.Guarda_Track_Pendiente();
  }
}

void BM_AnyadeGrabando(benchmark::State& state) {
  Carga_Datums();
  const double t0 = Inicio();
  // Declared before the mobile that receives its address, so it is destroyed after it.
  TVolGPS track(nullptr);
  track.nombre = kt_platform::FromSystemPath((std::filesystem::temp_directory_path() / "kt-bench-movil.igc").string()).c_str();
  TDatosMovilMovingMap m(nullptr, nullptr);
  Prepara(m, track, t0);
  // Must follow Prepara, which sets the mode and interval back to 0.
  config_global.Modo_Intervalo_Grabacion = static_cast<int>(state.range(0));
  config_global.Intervalo_Grabacion = 2;
  config_global.Intervalo_Grabacion_Dist = 100.0;
  // Carries on one second after the last prepared fix.
  int i = kPuntosTrack;
  for (auto _ : state) {
    m.Anyade(true, Fix(i++, t0));
    // A save that falls due is done off the clock, leaving only the building and adding of the fix
    // in the figure.
    state.PauseTiming();
    if (m.Guardado_Pendiente()) m.Guarda_Track_Pendiente();
    state.ResumeTiming();
  }
  state.counters["track_points"] = track.Numero_Puntos();
  state.SetLabel(state.range(0) == 0 ? "by time" : state.range(0) == 1 ? "by distance" : "by course");
  std::filesystem::remove(kt_platform::ToSystemPath(track.nombre.c_str()));
}
BENCHMARK(BM_AnyadeGrabando)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GrabacionMinuto(benchmark::State& state) {
  Carga_Datums();
  const double t0 = Inicio();
  TVolGPS track(nullptr);
  track.nombre = kt_platform::FromSystemPath((std::filesystem::temp_directory_path() / "kt-bench-movil2.igc").string()).c_str();
  TDatosMovilMovingMap m(nullptr, nullptr);
  Prepara(m, track, t0);
  int i = kPuntosTrack;
  for (auto _ : state) {
    // Each fix after a minute of device time prepares a save.
    state.PauseTiming();
    // Clearing the time of the last save makes one due at the next fix, without feeding a minute
    // of fixes.
    m.ultimo_guardado_track.Set_NULL();
    state.ResumeTiming();
    m.Anyade(true, Fix(i++, t0));
    // Timed here, unlike in BM_AnyadeGrabando, because the save is what is measured.
    m.Guarda_Track_Pendiente();
  }
  state.counters["track_points"] = track.Numero_Puntos();
  std::filesystem::remove(kt_platform::ToSystemPath(track.nombre.c_str()));
}
BENCHMARK(BM_GrabacionMinuto)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
