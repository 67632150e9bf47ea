// The moving map's per-fix path of the view on an 800 x 480 context: fixes
// of a real receiver log (tests/data/nmea/humminbird-M37.unicsv, written by
// gpsbabel from the log) fed to the replay mobile through
// Nuevo_Punto_Moving_Map, over a map of the log's area. Centring modes,
// autozoom, the scale after a map change, the path without maps, the
// proximity alarm, the port's connection error, the caught exceptions and
// the NMEA sentences of external control.
#include <gtest/gtest.h>

#include <future>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "VectorialDirecciones.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/RectCoord.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ThreadPitidos.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "data/routes/Ruta.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"

namespace {

constexpr double kGrado = M_PI / 180.0;

// The fixes of the receiver log, as the real-time thread delivers them.
std::vector<TDatosGPSActual> Fixes_Log() {
  std::ifstream f(kt_test::DataPath("nmea/humminbird-M37.unicsv"));
  std::vector<TDatosGPSActual> fixes;
  std::string linea;
  std::getline(f, linea);  // header
  while (std::getline(f, linea)) {
    std::vector<std::string> c;
    std::stringstream ss(linea);
    for (std::string campo; std::getline(ss, campo, ',');) c.push_back(campo);
    if (c.size() < 11) continue;
    TDatosGPSActual d;
    d.Punto = TPuntoCoord(std::stod(c[2]), std::stod(c[1]), c[3].empty() ? 0.0f : std::stof(c[3]));
    d.Velocidad = std::stod(c[4]);
    d.Rumbo = std::stod(c[5]) * kGrado;
    int y, mo, da, h, mi, s;
    std::sscanf(c[9].c_str(), "%d/%d/%d", &y, &mo, &da);
    std::sscanf(c[10].c_str(), "%d:%d:%d", &h, &mi, &s);
    d.Hora = TTempsUTC(y, mo, da, h, mi, s);
    d.Posicion_Valida = true;
    d.Estado = ESTADO_GPS_DATOS;
    fixes.push_back(d);
  }
  // The mobile takes a fix months old as one of now, and the receiver's
  // clock steps back 12 s at the eighth fix: the fixes are re-timed 4 s
  // apart from an hour ago.
  TTempsUTC base;
  base.Set_Ahora();
  base -= TDifTemps(3600.0);
  for (size_t i = 0; i < fixes.size(); ++i) fixes[i].Hora = base + TDifTemps(4.0 * static_cast<double>(i));
  return fixes;
}

// Fixes due north along the log's first position at `v` m/s, one a second.
std::vector<TDatosGPSActual> Fixes_Norte(double v, int n) {
  std::vector<TDatosGPSActual> fixes;
  const TDatosGPSActual base = Fixes_Log().front();
  for (int i = 0; i < n; ++i) {
    TDatosGPSActual d = base;
    d.Punto.y += v * i / 111195.0;
    d.Velocidad = v;
    d.Rumbo = 0.0;
    d.Hora = base.Hora + TDifTemps(i);
    fixes.push_back(d);
  }
  return fixes;
}

// An 800 x 480 view context.
class Contexto800 : public IDC_Kartovel {
 public:
  Contexto800() {
    usa_rect_fijo = true;
    rect_fijo = TRectIG(0, 0, 800, 480);
  }
};

// The document's message boxes, recorded and answered from a script.
class DocumentoGuion : public TDatos_Kartovel_Quivet {
 public:
  DocumentoGuion() : TDatos_Kartovel_Quivet(nullptr) {}
  int MessageBoxGPS(const char* texto, const char* titulo, unsigned flags) override {
    cajas.push_back({texto ? texto : "", titulo ? titulo : "", flags});
    if (respuestas.empty()) return 7;
    const int r = respuestas.front();
    respuestas.erase(respuestas.begin());
    return r;
  }
  struct Caja {
    std::string texto, titulo;
    unsigned flags;
  };
  std::vector<Caja> cajas;
  std::vector<int> respuestas;
};

// The view with its hooks recorded: the map change opens the map it is
// given, a choose-position state, the linked-files viewer and a throw.
class VisorPrueba : public TVisor_Kartovel_Comun {
 public:
  explicit VisorPrueba(IDC_Kartovel& d) : TVisor_Kartovel_Comun(d) {}
  bool Cambio_Mapa_Posicion(const TPuntoCoord&, int modo) override {
    ++cambios_pedidos;
    modo_pedido = modo;
    // A port thread takes the fleet lock while the map loads. The attempt
    // is kept: waiting for a blocked one here would wait for ourselves.
    TControlFlota* flota = &datos->control_flota;
    intentos.push_back(std::async(std::launch::async, [flota] { TBloqueoFlota g(*flota); }));
    flota_libre = intentos.back().wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    if (!mapa_nuevo) return false;
    DString error;
    unsigned char falta = 0;
    datos->charts.Anyade_Mapa(mapa_nuevo, 0, error, falta, nullptr);
    mapa_nuevo = nullptr;
    Calcula_Matrices();
    return true;
  }
  bool Eligiendo_Posicion() override { return eligiendo; }
  void Ejecuta_Visor_Fotos_Contenedor(const TStringNomFitx& f, const char*) override { fotos.push_back(f.c_str()); }
  void Oculta_Visor_Fotos_Contenedor() override { ++ocultados; }
  void Actualiza_Navegacion_Carretera(TDatosMovilMovingMap&) override {
    if (lanza) throw 7;
  }
  void Actu_Checks_Global() override { ++checks; }
  TMapa* mapa_nuevo = nullptr;
  std::vector<std::future<void>> intentos;
  bool flota_libre = false;
  int cambios_pedidos = 0, modo_pedido = -1, ocultados = 0, checks = 0;
  bool eligiendo = false, lanza = false;
  std::vector<std::string> fotos;
};

// Records the beeps and sounds played.
class ReproductorEspia : public kt_platform::ReproductorSonido {
 public:
  void Reproduce(const char* f) override {
    std::lock_guard<std::mutex> l(m);
    sonidos.push_back(f);
  }
  void Pitido() override { ++pitidos; }
  std::vector<std::string> Sonidos() {
    std::lock_guard<std::mutex> l(m);
    return sonidos;
  }
  std::mutex m;
  std::vector<std::string> sonidos;
  std::atomic<int> pitidos{0};
};

class TiempoReal : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    config_global.TrackUp_MovingMap = false;
    config_global.CenterMode_MovingMap = 2;
    config_global.CambioMapa_MovingMap = 0;
    config_global.Autozoom_MovingMap = 0;
    config_global.GravarTrack_MovingMap = false;
    // A test that records writes its track here.
    carpeta_tracks = config_global.Vuelos_moving_map.Copia();
    config_global.Vuelos_moving_map = kt_platform::FromSystemPath(carpeta.path()).c_str();
    antes_log = Log_Global();
    Set_Log_Global(&log);
    antes_reproductor = kt_platform::Instala_Reproductor(&reproductor);
    fixes = Fixes_Log();
    movil = doc.control_flota.Ini_Simulador();
  }
  void TearDown() override {
    kt_platform::Instala_Reproductor(antes_reproductor);
    Set_Log_Global(antes_log);
    config_global.Vuelos_moving_map = carpeta_tracks.c_str();
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  // A map of `m_px` metres per pixel, 4000 pixels a side, centred on the
  // log's first fix (UTM zone 19 north).
  TMapa* Mapa(double m_px, const char* nombre) {
    auto* m = new TMapa(&doc.charts);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(19, true));
    vector2D centro;
    EXPECT_TRUE(utm.Coords_a_Proyeccion2D(fixes.front().Punto, centro, -1));
    m->nombre = nombre;
    m->nombre_imagen = "C:\\maps\\m.bmp";
    m->ancho = m->alto = 4000;
    m->proyeccion = utm;
    while (m->puntos.Numero() < 3) m->puntos.Anyade();
    const vector2D pixeles[3] = {vector2D(0, 0), vector2D(4000, 0), vector2D(0, 4000)};
    for (int i = 0; i < 3; ++i) {
      const vector2D plano(centro.x + (pixeles[i].x - 2000) * m_px, centro.y - (pixeles[i].y - 2000) * m_px);
      TPuntoCoord c;
      EXPECT_TRUE(utm.Proyeccion_a_Coords2D(plano, c, -1));
      m->puntos[i].pixel = pixeles[i];
      m->puntos[i].coord = TPuntoCoordE(c);
    }
    DString error;
    EXPECT_TRUE(m->Ajusta_Proyeccion(error)) << error.c_str();
    EXPECT_TRUE(m->Crea_Matriz_Transformacion());
    return m;
  }
  // Opens a map and centres the view on the first fix at `escala` px/m.
  void Abre_Mapa(double m_px, double escala) {
    DString error;
    unsigned char falta = 0;
    ASSERT_TRUE(doc.charts.Anyade_Mapa(Mapa(m_px, "C:\\maps\\a.imp"), 0, error, falta, nullptr));
    visor.Calcula_Matrices();
    dc.Centra_En(fixes.front().Punto, escala);
  }
  // No maps, a new replay mobile, the view unturned.
  void Reinicia() {
    doc.charts.Vacia();
    doc.control_flota.Vacia();
    movil = doc.control_flota.Ini_Simulador();
    dc.rumbo = 0.0;
  }
  TPointIG Pantalla(const TPuntoCoord& c) {
    TPointIG p;
    EXPECT_TRUE(dc.cvar(c, p));
    return p;
  }
  TPuntoCoord Centro() {
    TPuntoCoord c;
    EXPECT_TRUE(dc.cvar_inv(TPointIG(400, 240), c));
    return c;
  }
  bool Alimenta(const TDatosGPSActual& d) { return visor.Nuevo_Punto_Moving_Map(movil, false, d, true); }
  std::string Texto_Log() {
    std::ifstream f(ruta_log);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  kt_test::TempDir carpeta;
  DString carpeta_tracks;
  // A log of this program's own (the log is placed in the program folder).
  TRegistra log{TStringNomFitx("tiempo_real_visor.log")};
  std::string ruta_log = [] {
    TStringNomFitx n("tiempo_real_visor.log");
    n.Set_Path_Exe();
    return kt_platform::ToSystemPath(n.c_str());
  }();
  TRegistra* antes_log = nullptr;
  ReproductorEspia reproductor;
  kt_platform::ReproductorSonido* antes_reproductor = nullptr;
  Contexto800 dc;
  DocumentoGuion doc;
  VisorPrueba visor{dc};
  std::vector<TDatosGPSActual> fixes;
  int movil = -1;
};

// Centring: the log's fixes at 20 px/m run ~55 px apart, so the mobile
// leaves the 70 % centre within a few fixes.
TEST_F(TiempoReal, CentringModesHoldTheMobileWhereEachModeSays) {
  enum Donde { Quieta, Margenes, Centrada, TresCuartos, Detras };
  struct Caso {
    const char* legend;
    int modo;
    bool track_up;
    int modo_guardado;
    Donde donde;
  } casos[] = {
      {"0 moves only after a turn, zoom or map change", 0, false, 0, Quieta},
      {"1 recentres at the 15 % margins", 1, false, 1, Margenes},
      {"2 looks ahead along the course", 2, false, 2, Detras},
      {"3 recentres every fix", 3, false, 3, Centrada},
      {"track-up with 0 stores 3", 0, true, 3, Centrada},
      {"track-up with 1 stores 3", 1, true, 3, Centrada},
      {"2 with track-up holds (w/2, 3h/4)", 2, true, 2, TresCuartos},
      {"3 with track-up recentres", 3, true, 3, Centrada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Reinicia();
    config_global.CenterMode_MovingMap = c.modo;
    config_global.TrackUp_MovingMap = c.track_up;
    Abre_Mapa(1.0, 20.0);
    const TPuntoCoord centro_inicial = Centro();
    bool salio = false;
    for (size_t i = 0; i < fixes.size(); ++i) {
      const TDatosGPSActual& f = fixes[i];
      Alimenta(f);
      const TPointIG p = Pantalla(f.Punto);
      switch (c.donde) {
        case Quieta:
          EXPECT_LT(Centro().Distancia(centro_inicial, DIST_ESFERA), 0.01) << "the view stays";
          salio = salio || p.x > 680;
          break;
        case Margenes:
          // Inside the 15 % margins, at the centre after a recentring.
          EXPECT_TRUE(p.x >= 120 && p.x <= 680 && p.y >= 72 && p.y <= 408) << p.x << "," << p.y;
          salio = salio || Centro().Distancia(centro_inicial, DIST_ESFERA) > 0.01;
          break;
        case Centrada:
          EXPECT_NEAR(p.x, 400, 1);
          EXPECT_NEAR(p.y, 240, 1);
          break;
        case TresCuartos:
          EXPECT_NEAR(p.x, 400, 1);
          EXPECT_NEAR(p.y, 360, 1);
          break;
        case Detras:
          // The point 0.75 x 240 px ahead is at the centre: the mobile
          // sits 180 px back along its course (east-north-east) once it
          // has one.
          EXPECT_NEAR(std::hypot(p.x - 400, p.y - 240), 180, 3);
          if (i >= 2) {
            EXPECT_LT(p.x, 300);
          }
          break;
      }
    }
    if (c.donde == Quieta) {
      EXPECT_TRUE(salio) << "the mobile left the window's centre";
    }
    if (c.donde == Margenes) {
      EXPECT_TRUE(salio) << "the view followed";
    }
    EXPECT_EQ(static_cast<int>(config_global.CenterMode_MovingMap), c.modo_guardado);
    if (c.track_up) {
      EXPECT_NEAR(dc.rumbo, -doc.control_flota[movil].rumbo, 1e-9) << "the view turns to the course";
    }
  }
}

TEST_F(TiempoReal, AutozoomMakesAPixelSpanAQuarterOfTheSpeedAtLeastAMetre) {
  config_global.Autozoom_MovingMap = 1;
  const struct {
    double velocidad, escala;
  } casos[] = {{2.0, 1.0}, {40.0, 0.1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.velocidad);
    Reinicia();
    Abre_Mapa(1.0, 3.0);
    for (const TDatosGPSActual& f : Fixes_Norte(c.velocidad, 6)) Alimenta(f);
    EXPECT_NEAR(dc.Escala(), c.escala, c.escala * 0.02) << "pixels per metre";
  }
}

TEST_F(TiempoReal, AfterAMapChangeTheScaleIsHeldBetweenHalfAndTwiceTheNewMap) {
  config_global.CambioMapa_MovingMap = 1;
  const struct {
    double escala;   // [px/m] before the fix
    double razon;    // to the new primary map after it, -1: scale unchanged
  } casos[] = {{3.0, 2.0}, {0.4, 0.5}, {1.0, -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escala);
    Reinicia();
    Abre_Mapa(1.0, c.escala);
    visor.mapa_nuevo = Mapa(2.0, "C:\\maps\\b.imp");  // 0.5 px/m
    Alimenta(fixes.front());
    EXPECT_EQ(visor.modo_pedido, 1) << "the search mode is the setting's value";
    ASSERT_EQ(doc.charts.Numero_Abiertos(), 2);
    if (c.razon > 0) {
      EXPECT_NEAR(visor.GetEscalaPorcent(), c.razon, 1e-6);
    } else {
      EXPECT_NEAR(dc.Escala(), 1.0, 1e-6);
    }
    EXPECT_EQ(dc.rumbo, 0.0);
  }
}

// The map change loads maps (and may ask the user) with the fleet lock
// free, so port threads go on feeding the fleet meanwhile.
TEST_F(TiempoReal, TheMapChangeRunsWithTheFleetLockFree) {
  config_global.CambioMapa_MovingMap = 1;
  Abre_Mapa(1.0, 1.0);
  visor.mapa_nuevo = Mapa(2.0, "C:\\maps\\b.imp");
  Alimenta(fixes.front());
  ASSERT_EQ(visor.cambios_pedidos, 1);
  EXPECT_TRUE(visor.flota_libre);
}

TEST_F(TiempoReal, WithoutMapsTheExtentIsRecomputedTheMapChangeRunsAndTheAlarmStillFires) {
  config_global.Autozoom_MovingMap = 1;
  // A waypoint with a picture, 50 m around the third fix.
  const std::string foto = carpeta.file("foto.png");
  std::ofstream(foto) << "png";
  TBalizas* usuario = doc.BalizasUserN();
  auto* w = new TBaliza(usuario);
  w->pos = fixes[2].Punto;
  w->radio = 50;
  w->contenedor = new TContenedor(w);
  w->contenedor->Anyade(kt_platform::FromSystemPath(foto).c_str(), "", FITX_IMAGEN);
  usuario->Anyade(*w, -1, false);
  Alimenta(fixes[0]);
  EXPECT_EQ(visor.cambios_pedidos, 1) << "whatever CambioMapa_MovingMap holds";
  EXPECT_GT(std::fabs(dc.Escala() - 1.0), 0.05) << "no autozoom (1 px/m at this speed): the view fits the data";
  EXPECT_TRUE(dc.rect_total_coord.Contiene(fixes[0].Punto)) << "the extent holds the fix";
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1) << "a blank map under the data";
  for (size_t i = 1; i < 6; ++i) Alimenta(fixes[i]);
  EXPECT_EQ(visor.ultima_proximidad, w);
  for (size_t i = 6; i < fixes.size(); ++i) Alimenta(fixes[i]);
  ASSERT_EQ(visor.fotos.size(), 1u) << "the picture shows once, however long the mobile stays near";
  EXPECT_EQ(visor.ultima_proximidad, nullptr);
  EXPECT_EQ(visor.ocultados, 1) << "leaving the radius hides the viewer once";
}

// The own mobile starts at the last session's stored position, 2,600 km
// from the log, and plotting is switched on before the first fix: the
// recording holds the fixes alone, so the view follows them, fitted to
// them without a map, recentred on them over one.
TEST_F(TiempoReal, TheViewFollowsTheFirstFixesNotTheStoredPosition) {
  config_global.CenterMode_MovingMap = 3;
  const DString antes = config_global.LastGPSPosition.Copia();
  DString lejos;
  TPuntoCoord(fixes.front().Punto.x + 20.0, fixes.front().Punto.y + 15.0, 0.0f).Graba_Str(lejos, ",", PROY_LATLON);
  // Fixes after the stored point's time, the moment the mobile is made.
  TTempsUTC despues;
  despues.Set_Ahora();
  for (size_t i = 0; i < fixes.size(); ++i) fixes[i].Hora = despues + TDifTemps(10.0 + 4.0 * static_cast<double>(i));
  for (const bool con_mapa : {false, true}) {
    SCOPED_TRACE(con_mapa ? "a map open" : "no map open");
    doc.charts.Vacia();
    dc.rumbo = 0.0;
    config_global.LastGPSPosition = lejos.c_str();
    doc.control_flota.Vacia();
    config_global.GravarTrack_MovingMap = false;
    if (con_mapa) Abre_Mapa(1.0, 20.0);
    TControlFlota& flota = doc.control_flota;
    TVolGPS* track = nullptr;
    {
      bool creado = false;
      ASSERT_EQ(0, flota.NumMovil_APRS(0, "", creado, nullptr));
      TBloqueoFlota guarda(flota);
      track = flota[0].vuelo;
      ASSERT_NE(nullptr, track);
      flota[0].Activa_Desactiva_Ploteo(nullptr);
    }
    ASSERT_TRUE(config_global.GravarTrack_MovingMap);
    for (size_t i = 0; i < 6; ++i) {
      visor.Nuevo_Punto_Moving_Map(0, false, fixes[i], true);
      const TPointIG p = Pantalla(fixes[i].Punto);
      EXPECT_TRUE(p.x >= 0 && p.x < 800 && p.y >= 0 && p.y < 480) << "fix " << i << " on the screen at " << p.x
                                                                  << "," << p.y;
    }
    EXPECT_LT(Centro().Distancia(fixes[5].Punto, DIST_ESFERA), 2000.0) << "the view follows the receiver";
    double x1, y1, x2, y2;
    dc.rect_total_coord.Obten_Limites_Grados(x1, y1, x2, y2);
    EXPECT_LT(y2 - y1, 1.0) << "the view's extent, " << y1 << " to " << y2 << " degrees of latitude";
    TBloqueoFlota guarda(flota);
    TCriticalSectionQOREntra puntos(track->Bloqueo_Puntos());
    ASSERT_GE(track->puntos.Numero(), 1);
    for (int i = 0; i < track->puntos.Numero(); ++i)
      EXPECT_LT(track->puntos[i].coord.Distancia(fixes.front().Punto, DIST_ESFERA), 5000.0) << "track point " << i;
    EXPECT_LT(flota[0].velocidad_aproximacion, 50.0) << "the recording's mean speed [m/s]";
  }
  config_global.LastGPSPosition = antes.c_str();
  config_global.GravarTrack_MovingMap = false;
}

// A recorded position that asks for its place gets it from the open maps
// in the view's per-fix step, and field 46 shows it; where no map answers
// the place is emptied rather than left stale.
TEST_F(TiempoReal, ThePlaceOfARecordedPositionComesFromTheMaps) {
  config_global.GravarTrack_MovingMap = true;
  Abre_Mapa(1.0, 1.0);
  TMapa* mapa = doc.charts.Mapa_Primario();
  ASSERT_NE(nullptr, mapa);
  mapa->vectorial = new VectorialDirecciones;
  auto lugar = [&] {
    TBloqueoFlota g(doc.control_flota);
    TValCampo v;
    EXPECT_TRUE(doc.control_flota[movil].Retorna_Val_Campo_Global(46, v, false, false));
    return std::string(v.texto.c_str());
  };
  auto alimenta = [&](size_t desde, size_t hasta, bool pide) {
    for (size_t i = desde; i < hasta; ++i) {
      TDatosGPSActual d = fixes[i];
      d.Pide_Geocode = pide;
      visor.Nuevo_Punto_Moving_Map(movil, false, d, true);
    }
  };
  alimenta(0, 4, false);
  EXPECT_EQ("", lugar()) << "no fix asked for it";
  alimenta(4, 6, true);
  EXPECT_EQ(0u, lugar().find("street")) << lugar();
  {
    TBloqueoFlota g(doc.control_flota);
    EXPECT_FALSE(doc.control_flota[movil].geocode_pendiente);
  }
  delete mapa->vectorial;
  mapa->vectorial = nullptr;
  alimenta(6, 8, true);
  EXPECT_EQ("", lugar());
  config_global.GravarTrack_MovingMap = false;
}

TEST_F(TiempoReal, TheChoosePositionStateSwallowsFixes) {
  Abre_Mapa(1.0, 20.0);
  const TPuntoCoord antes = Centro();
  visor.eligiendo = true;
  for (size_t i = 0; i < fixes.size(); ++i) EXPECT_TRUE(visor.Nuevo_Punto_Moving_Map(movil, false, fixes[i], true));
  EXPECT_LT(Centro().Distancia(antes, DIST_ESFERA), 0.001);
  EXPECT_EQ(visor.cambios_pedidos, 0);
}

TEST_F(TiempoReal, AConnectionErrorNamesThePortDeactivatesItAndQueuesTheErrorSound) {
  // The error sound's file where the sound thread looks for it.
  const std::string sonidos = kt_platform::ToSystemPath(
      TThreadPitidos::Fichero_Estado_GPS(SONIDO_GPS_ERROR).c_str());
  std::filesystem::create_directories(std::filesystem::path(sonidos).parent_path());
  std::ofstream(sonidos) << "RIFF";
  const struct {
    int puerto;
    const char* texto;
    const char* caja;  // null: no box
  } casos[] = {
      {0, "No data", "No data"},
      {1, "No data", "GPS #2 No data"},
      {10, "No data", "GPS #11 "},
      {0, "", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.puerto);
    doc.cajas.clear();
    bool creado = false;
    const std::string nombre = "unidad" + std::to_string(c.puerto) + c.texto;
    const int n = doc.control_flota.NumMovil_APRS(c.puerto == 10 ? 0 : c.puerto, nombre.c_str(), creado, nullptr);
    doc.control_flota[n].activo = true;
    auto* aviso = new TAvisoTiempoReal;
    aviso->Num_Puerto = c.puerto;
    aviso->Texto = c.texto;
    const size_t sonados = reproductor.Sonidos().size();
    EXPECT_FALSE(visor.MsgTiempoReal(1, reinterpret_cast<intptr_t>(aviso)));  // frees it
    if (c.caja) {
      ASSERT_EQ(doc.cajas.size(), 1u);
      EXPECT_EQ(doc.cajas[0].texto, c.caja);
      EXPECT_EQ(doc.cajas[0].titulo, Idioma_GPS[1]);
      EXPECT_EQ(doc.cajas[0].flags, 16u);
    } else {
      EXPECT_TRUE(doc.cajas.empty());
    }
    if (c.puerto != 10) {
      EXPECT_FALSE(doc.control_flota[n].activo) << "the port's mobiles are off";
    }
    for (int i = 0; i < 200 && reproductor.Sonidos().size() == sonados; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(reproductor.Sonidos().size(), sonados);
    EXPECT_NE(reproductor.Sonidos().back().find("errorgps"), std::string::npos);
  }
  EXPECT_FALSE(TVisor_Kartovel_Comun::en_tiempo_real);
}

TEST_F(TiempoReal, OtherMessagesAnswerFalseAndAThrowIsLoggedWithItsStage) {
  EXPECT_FALSE(visor.MsgTiempoReal(2, 0));
  EXPECT_FALSE(visor.MsgTiempoReal(7, 0));
  Abre_Mapa(1.0, 20.0);
  visor.lanza = true;
  const int pitidos = reproductor.pitidos;
  // The throw comes after the step's stage 16 (in its routing update) and
  // again in the one that follows it: each handler logs and beeps, and the
  // new point's answer stands.
  EXPECT_TRUE(Alimenta(fixes.front()));
  EXPECT_EQ(reproductor.pitidos, pitidos + 2) << "the device beeps";
  const std::string texto = Texto_Log();
  EXPECT_NE(texto.find("catch(...) en TVisor_Kartovel_Comun::Repaint_Nuevo_Punto_Moving_Map 16"), std::string::npos)
      << texto;
  EXPECT_NE(texto.find("catch(...) en TVisor_Kartovel_Comun::Nuevo_Punto_Moving_Map 4"), std::string::npos) << texto;
  // Re-entry is logged and the handler still runs.
  TVisor_Kartovel_Comun::en_tiempo_real = true;
  visor.lanza = false;
  visor.MsgTiempoReal(4, 0);
  EXPECT_NE(Texto_Log().find("Reentra en TVisor_Kartovel_Comun::MsgTiempoReal"), std::string::npos);
  EXPECT_FALSE(TVisor_Kartovel_Comun::en_tiempo_real);
}

TEST_F(TiempoReal, NmeaSentencesOfExternalControlFeedTheMobileTheyName) {
  Abre_Mapa(1.0, 20.0);
  TDatosGPSActual& estado = doc.control_flota.Estado_GPS();
  estado.Estado = 0;
  estado.Protocolo = "X";
  estado.Posicion_Valida = false;
  visor.LeeNuevoPunto_NMEA("garbage without a dollar");
  EXPECT_EQ(estado.Estado, 1);
  EXPECT_STREQ(estado.Protocolo.c_str(), "NMEA");
  EXPECT_FALSE(estado.Posicion_Valida) << "an invalid sentence changes only the state and the source";
  EXPECT_TRUE(visor.ultima_sentencia_nmea.is_null());
  // The own mobile starts at a stored position stamped with the time it was
  // made; the sentence's date is years old, so its fix is taken for now,
  // often the same millisecond.
  const DString guardada = config_global.LastGPSPosition.Copia();
  DString lejos;
  TPuntoCoord(-71.5, 44.5, 0.0f).Graba_Str(lejos, ",", PROY_LATLON);
  config_global.LastGPSPosition = lejos.c_str();
  doc.control_flota.Vacia();
  config_global.LastGPSPosition = guardada.c_str();
  // From the receiver log itself.
  visor.LeeNuevoPunto_NMEA("$INRMC,194101,A,4426.1130,N,07140.5596,W,5.2,77.3,160906,15.8,W*60");
  EXPECT_STREQ(visor.ultima_sentencia_nmea.c_str(), "RMC");
  TBloqueoFlota guarda(doc.control_flota);
  const TPuntoCoord p = doc.control_flota.MovilPropio()->Ultimo();
  EXPECT_NEAR(p.y, 44.435217, 1e-6);
  EXPECT_NEAR(p.x, -71.675993, 1e-6);
}

// External control's sentences record the own mobile's track (a run that
// gpsbabel made NMEA, the device clock at each RMC sentence's time): the
// minute save that a fix asks for is written at once, as for a port's
// fixes, and the track in memory is cut to the points the save keeps.
// GPSBabel finds in the file every point that left memory.
TEST_F(TiempoReal, NmeaSentencesOfExternalControlAreSavedEveryMinute) {
  kt_test::AjustesGrabacion ajustes(carpeta.path(), 2);
  std::ifstream log(kt_test::DataPath("nmea/run.nmea"));
  kt_test::HistoriaGrabacion historia;
  TVolGPS* track = nullptr;
  int rmc = 0;
  for (std::string linea; std::getline(log, linea);) {
    std::vector<std::string> c;
    std::stringstream ss(linea);
    for (std::string campo; std::getline(ss, campo, ',');) c.push_back(campo);
    if (c.size() > 9 && c[0] == "$GPRMC" && c[1].size() >= 6 && c[9].size() == 6) {
      auto numero = [](const std::string& t, size_t i) { return std::stoi(t.substr(i, 2)); };
      kt_platform::Fija_Hora_UTC({2000 + numero(c[9], 4), numero(c[9], 2), numero(c[9], 0), numero(c[1], 0),
                                  numero(c[1], 2), numero(c[1], 4), 0});
      rmc++;
    }
    visor.LeeNuevoPunto_NMEA((linea + "\r\n").c_str());
    TBloqueoFlota guarda(doc.control_flota);
    if (!track && doc.control_flota.MovilPropio()) track = doc.control_flota.MovilPropio()->vuelo;
    if (track) historia.Mira(*track);
  }
  ASSERT_GT(rmc, 200);
  ASSERT_NE(nullptr, track);
  // Some 16 minutes of fixes: a minute's points at most stay in memory.
  EXPECT_GT(historia.Numero(), 150u);
  EXPECT_GT(historia.Eliminados(), 100) << "the track in memory was never cut";
  historia.Comprueba_Fichero(*track);
  const std::string texto = Texto_Log();
  EXPECT_NE(texto.find("Gravado Track MovingMap"), std::string::npos) << texto;
}

// A named mobile's sentence as the control library sends it: GGAM with no
// time (the fix takes the device clock's), the name in field 17.
std::string Sentencia_GGAM(const char* nombre, double lat, double lon) {
  char cuerpo[160];
  std::snprintf(cuerpo, sizeof cuerpo, "AAGGAM,,%02d%06.3f,N,%03d%06.3f,E,1,5,0,120,m,,,,,,,%s,note,1.500000,3",
                static_cast<int>(lat), (lat - static_cast<int>(lat)) * 60.0, static_cast<int>(lon),
                (lon - static_cast<int>(lon)) * 60.0, nombre);
  unsigned char x = 0;
  for (const char* c = cuerpo; *c; ++c) x ^= static_cast<unsigned char>(*c);
  char sentencia[200];
  std::snprintf(sentencia, sizeof sentencia, "$%s*%02X\r\n", cuerpo, x);
  return sentencia;
}

// The device clock at `segundos` after 2026-06-15 10:00:00 UTC.
void Fija_Reloj(int segundos) {
  const std::time_t t = 1781517600 + segundos;
  std::tm u{};
  gmtime_r(&t, &u);
  kt_platform::Fija_Hora_UTC({u.tm_year + 1900, u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec, 0});
}

// The positions of a track file, read by the program (a station's text
// track).
std::vector<kt_test::PosicionLeida> Posiciones_Fichero(const TStringNomFitx& fichero) {
  TVolGPS leido(nullptr);
  DString error;
  std::vector<kt_test::PosicionLeida> r;
  EXPECT_TRUE(leido.LeeEx(fichero, error, nullptr, false)) << error.c_str();
  for (int i = 0; i < leido.puntos.Numero(); i++) r.push_back({leido.puntos[i].coord.y, leido.puntos[i].coord.x});
  return r;
}

// A logout (the end of the session) writes a station's recording to its
// day file with no question, as the own receiver's: a mobile named by
// external control's sentences, one a second walking north, fed before its
// second minute save and after it; and a station restarted the same day,
// whose day file its new track has not read yet (no minute save came).
// The file then holds every point the track recorded, the newest included,
// after the points of an earlier session of the day.
TEST_F(TiempoReal, TheSessionsEndWritesEveryPointAStationRecorded) {
  kt_test::AjustesGrabacion ajustes(carpeta.path(), 2);
  struct Caso {
    const char* leyenda;
    const char* nombre;
    int sesion_anterior;  // seconds fed in an earlier session the same day
    int segundos;         // fed in the session that ends
  };
  const Caso casos[] = {
      {"25 s, one minute save", "Boat", 0, 25},
      {"85 s, two minute saves", "Ship", 0, 85},
      {"restarted the same day, one fix", "Buoy", 20, 1},
      {"restarted the same day, 70 s", "Kite", 30, 70},
  };
  int reloj = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    std::vector<kt_test::PosicionLeida> esperadas;
    TStringNomFitx fichero;
    double lat = 41.5;
    // One session: `n` sentences a second, then the session's end. Each
    // fix is a point of the track (one a second or more after the last).
    auto sesion = [&](int n) {
      for (int i = 0; i < n; i++, reloj++, lat += 0.00005) {
        Fija_Reloj(reloj);
        visor.LeeNuevoPunto_NMEA(Sentencia_GGAM(c.nombre, lat, 2.25).c_str());
        esperadas.push_back({lat, 2.25});
      }
      {
        TBloqueoFlota guarda(doc.control_flota);
        for (int m = 0; m < doc.control_flota.Numero_Moviles(); m++)
          if (doc.control_flota[m].identificador == c.nombre && doc.control_flota[m].vuelo)
            fichero = doc.control_flota[m].vuelo->nombre;
      }
      visor.Guarda_Fin_Sesion();
    };
    if (c.sesion_anterior > 0) {
      sesion(c.sesion_anterior);
      // The program starts again: no track of the document is open.
      doc.vuelos.Vacia();
    }
    sesion(c.segundos);
    ASSERT_TRUE(fichero.es_extension("TRK")) << fichero.c_str();
    const std::vector<kt_test::PosicionLeida> leidas = Posiciones_Fichero(fichero);
    EXPECT_EQ(esperadas.size(), leidas.size()) << fichero.c_str();
    // The first point that differs, if any.
    for (size_t i = 0; i < std::min(leidas.size(), esperadas.size()); i++) {
      if (std::fabs(esperadas[i].lat - leidas[i].lat) < 1e-6 && std::fabs(esperadas[i].lon - leidas[i].lon) < 1e-6)
        continue;
      ADD_FAILURE() << "point " << i << ": " << leidas[i].lat << ", " << leidas[i].lon << " for "
                    << esperadas[i].lat << ", " << esperadas[i].lon;
      break;
    }
    EXPECT_TRUE(doc.cajas.empty()) << doc.cajas.front().texto;
    doc.vuelos.Vacia();
    reloj += 3600;
  }
}

// The own receiver's RMC sentence at the device clock of Fija_Reloj
// (`segundos`), as the control library sends it.
std::string Sentencia_RMC(int segundos, double lat, double lon) {
  const std::time_t t = 1781517600 + segundos;
  std::tm u{};
  gmtime_r(&t, &u);
  char cuerpo[160];
  std::snprintf(cuerpo, sizeof cuerpo, "GPRMC,%02d%02d%02d.00,A,%02d%06.3f,N,%03d%06.3f,E,0.0,0.0,%02d%02d%02d,,",
                u.tm_hour, u.tm_min, u.tm_sec, static_cast<int>(lat), (lat - static_cast<int>(lat)) * 60.0,
                static_cast<int>(lon), (lon - static_cast<int>(lon)) * 60.0, u.tm_mday, u.tm_mon + 1,
                u.tm_year % 100);
  unsigned char x = 0;
  for (const char* c = cuerpo; *c; ++c) x ^= static_cast<unsigned char>(*c);
  char sentencia[200];
  std::snprintf(sentencia, sizeof sentencia, "$%s*%02X\r\n", cuerpo, x);
  return sentencia;
}

// The user edits the own receiver's recording after its last minute save
// (drops its first 10 points, names the pilot) while a station records on
// port 1, and the session ends: the own file is the edited track, text or
// IGC, whose header counts every point and boxes them (a header-only read,
// which the map index makes, gives the whole track's extent), and the
// track is saved; the station's day file holds every point it recorded,
// in order, each once.
TEST_F(TiempoReal, TheSessionsEndSavesTheOwnRecordingAsTheUserEditedIt) {
  struct Caso {
    const char* leyenda;
    int formato;  // of the own receiver's file: 1 text, 2 IGC
    const char* estacion;
  };
  const Caso casos[] = {{"a text track", 1, "Yawl"}, {"an IGC file", 2, "Dory"}};
  constexpr int kSegundos = 75;  // fixes, one a second: minute saves write the file meanwhile
  constexpr int kQuitados = 10;
  const char* const kPiloto = "Ada Edited";
  int reloj = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::AjustesGrabacion ajustes(carpeta.path(), c.formato);
    // The default: nothing of a minute save's points leaves memory.
    config_global.ViewTrackRecordingPoints = 3000;
    std::vector<kt_test::PosicionLeida> propias, de_estacion;
    double lat = 41.5;
    for (int i = 0; i < kSegundos; i++, reloj++, lat += 0.00005) {
      Fija_Reloj(reloj);
      visor.LeeNuevoPunto_NMEA(Sentencia_RMC(reloj, lat, 2.25).c_str());
      propias.push_back({lat, 2.25});
      TDatosGPSActual d;
      d.Punto = TPuntoCoord(2.27, lat, 100.0f);
      d.Hora.Set_Ahora();
      d.Posicion_Valida = true;
      d.Estado = ESTADO_GPS_DATOS;
      d.Num_Satelites = 7;
      d.Nombre = c.estacion;
      d.Protocolo = "NMEA";
      doc.control_flota.AnyadePuntos(1, d);
      de_estacion.push_back({lat, 2.27});
    }
    TVolGPS* propio = nullptr;
    TStringNomFitx fichero_estacion;
    {
      TBloqueoFlota guarda(doc.control_flota);
      ASSERT_NE(nullptr, doc.control_flota.MovilPropio());
      propio = doc.control_flota.MovilPropio()->vuelo;
      for (int m = 0; m < doc.control_flota.Numero_Moviles(); m++)
        if (doc.control_flota[m].identificador == c.estacion && doc.control_flota[m].vuelo)
          fichero_estacion = doc.control_flota[m].vuelo->nombre;
    }
    ASSERT_NE(nullptr, propio);
    const TStringNomFitx fichero(propio->nombre);
    ASSERT_TRUE(fichero.es_extension(c.formato == 2 ? "IGC" : "TRK")) << fichero.c_str();
    ASSERT_EQ(kSegundos, propio->Numero_Puntos());
    ASSERT_EQ(0, propio->eliminados);
    ASSERT_TRUE(fichero.Verifica_Existencia_Archivo()) << "no minute save was written";

    // The user's edits.
    propio->Elimina_Puntos_Inicio(kQuitados);
    TValCampo piloto;
    piloto.texto = kPiloto;
    DString respuesta;
    propio->Modifica_Campo_Global2(101, piloto, respuesta);
    visor.Guarda_Fin_Sesion();

    TVolGPS leido(nullptr);
    DString error;
    ASSERT_TRUE(leido.LeeEx(fichero, error, nullptr, false)) << error.c_str();
    EXPECT_EQ(kSegundos - kQuitados, leido.puntos.Numero()) << fichero.c_str();
    if (leido.puntos.Numero() > 0) EXPECT_NEAR(propias[kQuitados].lat, leido.puntos[0].coord.y, 2e-5);
    EXPECT_STREQ(kPiloto, leido.piloto.c_str());
    EXPECT_FALSE(propio->Modificado());
    if (c.formato == 2) {
      const std::string bytes = kt_test::ReadFile(kt_platform::ToSystemPath(fichero.c_str()));
      const std::string cuenta = "LXQK POINTSCOUNT:" + std::to_string(kSegundos - kQuitados) + "\r\n";
      EXPECT_NE(std::string::npos, bytes.find(cuenta)) << bytes.substr(0, 600);
      TVolGPS cabecera(nullptr);
      ASSERT_TRUE(cabecera.LeeEx(fichero, error, nullptr, true)) << error.c_str();
      TRectCoord caja;
      cabecera.Incre_Extremos(caja);
      double x1, y1, x2, y2;
      caja.Obten_Limites_Grados(x1, y1, x2, y2);
      // The header's box spans the edited track: its first point to its
      // newest, not the first write's points.
      EXPECT_NEAR(propias[kQuitados].lat, std::min(y1, y2), 2e-5);
      EXPECT_NEAR(propias.back().lat, std::max(y1, y2), 2e-5);
    }

    ASSERT_TRUE(fichero_estacion.es_extension("TRK")) << fichero_estacion.c_str();
    const std::vector<kt_test::PosicionLeida> leidas = Posiciones_Fichero(fichero_estacion);
    EXPECT_EQ(de_estacion.size(), leidas.size()) << fichero_estacion.c_str();
    for (size_t i = 0; i < std::min(leidas.size(), de_estacion.size()); i++) {
      if (std::fabs(de_estacion[i].lat - leidas[i].lat) < 1e-6 && std::fabs(de_estacion[i].lon - leidas[i].lon) < 1e-6)
        continue;
      ADD_FAILURE() << "station point " << i << ": " << leidas[i].lat << " for " << de_estacion[i].lat;
      break;
    }
    EXPECT_TRUE(doc.cajas.empty()) << doc.cajas.front().texto;
    doc.vuelos.Vacia();
    reloj += 3600;
  }
}

}  // namespace

// The best elevation model of the index opens as a relief of the document
// once; an indexed model whose file went away leaves the index instead.
TEST_F(TiempoReal, TheBestIndexedModelOpensAsAReliefWhenNoneIsOpen) {
  namespace fs = std::filesystem;
  const fs::path modelos = fs::path(carpeta.file("modelos"));
  fs::create_directories(modelos);
  for (const char* f : {"grid.bil", "grid.hdr", "grid.prj", "grueso.bil", "grueso.hdr", "grueso.prj"})
    fs::copy_file(kt_test::DataPath(std::string("dem/") + f), modelos / f);
  auto indexa = [&](const char* hdr) {
    doc.indice_mapas->Anyade_Chart_Lista_Marcos(
        TStringNomFitx(kt_platform::FromSystemPath((modelos / hdr).string()).c_str()));
  };
  indexa("grid.hdr");
  indexa("grueso.hdr");
  ASSERT_EQ(doc.indice_mapas->dems.Numero(), 2);
  const int recientes = config_global.Recent.Numero();

  EXPECT_FALSE(visor.Carga_Mejor_DEM_Aqui(TPuntoCoord(10.0, 10.0))) << "no model there";
  EXPECT_FALSE(doc.relieves.Hay_Relieves());

  // grueso.* lies under grid.*: take the grid away, the index still lists it.
  const TPuntoCoord en_grid(2.025, 41.975);
  const int i = doc.indice_mapas->Busca_Mejor_DEM(en_grid);
  ASSERT_GE(i, 0);
  const std::string mejor = doc.indice_mapas->dems[i].Nombre_Fichero().c_str();
  ASSERT_NE(mejor.find("grid"), std::string::npos) << mejor;
  fs::rename(modelos / "grid.bil", modelos / "grid.bil.fuera");
  EXPECT_TRUE(visor.Carga_Mejor_DEM_Aqui(en_grid));
  EXPECT_FALSE(doc.relieves.Hay_Relieves());
  ASSERT_EQ(doc.indice_mapas->dems.Numero(), 1) << "the failed model leaves the index";
  EXPECT_EQ(config_global.Recent.Numero(), recientes);

  EXPECT_TRUE(visor.Carga_Mejor_DEM_Aqui(en_grid)) << "the model below it opens";
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  TRelieve* r = doc.relieves.Obten_Relieve(0);
  EXPECT_NEAR(doc.Altura_Suelo(en_grid, -9999.0), 500.0, 1e-6);
  ASSERT_TRUE(r->Modelo() && r->Modelo()->Mapa());
  EXPECT_EQ(r->Modelo()->Mapa()->contexto_aviso, &dc) << "the view hears when its image loads";
  ASSERT_GT(config_global.Recent.Numero(), 0);
  EXPECT_NE(std::string(config_global.Recent[0].c_str()).find("grueso"), std::string::npos);

  fs::rename(modelos / "grid.bil.fuera", modelos / "grid.bil");
  indexa("grid.hdr");
  EXPECT_TRUE(visor.Carga_Mejor_DEM_Aqui(en_grid));
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 1) << "a relief already open is enough";
}

// On request the followed mobile gets the best model under it and a new
// terrain cut over it.
TEST_F(TiempoReal, ARequestedCutOpensTheModelUnderTheMobileAndCutsIt) {
  doc.indice_mapas->Anyade_Chart_Lista_Marcos(
      TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/grueso.hdr")).c_str()));
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  dc.Set_Proyeccion(utm);
  TDatosGPSActual d = fixes.front();
  d.Punto = TPuntoCoord(2.05, 41.85, 900.0f);
  d.Rumbo = 0.0;  // north, into the model
  Alimenta(d);
  visor.Click_Command_MovingMap_Recalcula_Corte_DEM();
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  TBloqueoFlota guarda(doc.control_flota);
  TDatosMovilMovingMap* m = doc.control_flota.MovilSeleccionado();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->corte.ruta, nullptr);
  const TPolilineaCoords* perfil = m->corte.ruta->Polilinea_Tramo(0);
  ASSERT_NE(perfil, nullptr);
  ASSERT_GT(perfil->Numero_Puntos(), 10);
  for (int i = 0; i < perfil->Numero_Puntos(); ++i) EXPECT_NEAR(perfil->puntos[i].altura, 500.0, 1e-3) << i;
}
