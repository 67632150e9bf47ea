// The moving map's per-fix step (Nuevo_Punto_Moving_Map) of the handheld
// view in an 800 x 480 headless window: a calibrated 2000 x 1500 map
// picture held in memory (1 m per pixel, UTM zone 31), the followed mobile
// recording into a live track of 10,000 points, track-up and centring on
// every fix (mode 3). One fix per iteration, a second after the last, along
// a circle over the map. Without repaint the step only asks for one; with
// repaint the window is painted after each fix as the application does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "gps/DatosGPSActual.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "MapaBench.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480, kImgW = 2000, kImgH = 1500, kPuntos = 10000;

// The fix at second i: 5 m/s round a circle of 300 m about the map centre.
TDatosGPSActual Fix(const TPuntoCoord& centro, const TTempsUTC& inicio, long i) {
  const double a = i * 5.0 / 300.0;
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(centro.x + 300.0 * std::cos(a) / (111195.0 * std::cos(centro.y * M_PI / 180.0)),
                        centro.y + 300.0 * std::sin(a) / 111195.0, 100.0f);
  d.Hora = inicio + TDifTemps(static_cast<double>(i));
  d.Velocidad = 5.0;
  d.Rumbo = std::fmod(2.0 * M_PI - a, 2.0 * M_PI);
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  return d;
}

void Paso_Fix(benchmark::State& state, bool repinta) {
  kt_bench::Lee_Datums();
  config_global.TrackUp_MovingMap = true;
  config_global.CenterMode_MovingMap = 3;
  config_global.CambioMapa_MovingMap = 0;
  config_global.Autozoom_MovingMap = 0;
  config_global.GravarTrack_MovingMap = false;
  kt_platform::VentanaHeadless ventana(kAncho, kAlto);
  TDatos_Kartovel_Quivet doc(nullptr);
  TVisor_KartovelQuivet visor;
  visor.datos = &doc;
  doc.visor = &visor;
  visor.Init(&ventana);
  TMapa* mapa = kt_bench::Mapa_UTM31(doc.charts, kImgW, kImgH);
  DString error;
  unsigned char falta = 0;
  if (!doc.charts.Anyade_Mapa(mapa, 0, error, falta, nullptr)) {
    state.SkipWithError("the map was not added");
    return;
  }
  visor.Calcula_Matrices();
  TPuntoCoord centro;
  mapa->Pixel_a_Coords(vector2D(kImgW / 2, kImgH / 2), centro);
  visor.dc.Centra_En(centro, 1.0);
  TTempsUTC inicio;
  inicio.Set_Ahora();
  inicio -= TDifTemps(30 * 86400.0);
  // The live track: the mobile's last 10,000 fixes.
  const int movil = doc.control_flota.Ini_Simulador();
  auto* vivo = new TVolGPS(&doc.vuelos);
  vivo->Reserva_Puntos(kPuntos, -1, -1);
  for (long i = 0; i < kPuntos; ++i) {
    auto* p = new TPuntVol;
    Fix(centro, inicio, i).Copia_A_Punto(*p);
    vivo->Anyade_Punto(p, -1, false);
  }
  vivo->Recalculate();
  doc.vuelos.Anyade(vivo, -1);
  {
    TBloqueoFlota guarda(doc.control_flota);
    doc.control_flota[movil].vuelo = doc.control_flota[movil].vuelo_pintar = vivo;
  }
  kt_platform::ContextoDispositivo* hdc = ventana.GetDC();
  long i = kPuntos;
  for (auto _ : state) {
    visor.Nuevo_Punto_Moving_Map(movil, false, Fix(centro, inicio, i++), true);
    if (repinta) visor.Repintate(hdc, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["painted_ms"] = visor.duracion_pintado * 1000.0;
  doc.visor = nullptr;
}

void BM_PasoFixSinRepintado(benchmark::State& state) { Paso_Fix(state, false); }
void BM_PasoFixConRepintado(benchmark::State& state) { Paso_Fix(state, true); }

}  // namespace

BENCHMARK(BM_PasoFixSinRepintado)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasoFixConRepintado)->Unit(benchmark::kMicrosecond);
