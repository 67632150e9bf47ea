// A station that reappears the same day: its track is made from its file
// of today, read with no lock held, before anything (the user's Rename, a
// minute save, another port giving the same station) can reach the track;
// and that file is read only once no save of the closed track writes it.
// Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "gps/NMEAPty.hpp"
#include "TarjetaLenta.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "services/DialogosMotor.hpp"

namespace fs = std::filesystem;

namespace {

using Reloj = std::chrono::steady_clock;

double Ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The input dialog answers one name, always.
class NombreFijo : public TDialogosMotor {
 public:
  explicit NombreFijo(const char* nombre) : nombre_(nombre) { Set_Dialogos_Motor(this); }
  ~NombreFijo() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  bool Execute_Dialog_Input(const char*, const char*, DString& texto) override {
    texto = nombre_;
    return true;
  }

 private:
  const char* nombre_;
};

class EstacionReaparece : public kt_test::FlotaPrueba {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // Fix i of the day of station `nombre`: a second after fix i-1, some 10 m
  // further east.
  TDatosGPSActual Fija(const char* nombre, int i) {
    TDatosGPSActual d = Fix(2.0 + 0.0001 * i, 41.0, 100.0f, nombre);
    d.Hora.SetSegs1970(t0_ + i);
    return d;
  }
  // The same fix as a named GGAM sentence that external control feeds.
  std::string GGAM(const char* nombre, int i) {
    const TDatosGPSActual d = Fija(nombre, i);
    TTempsUTC t;
    t.SetSegs1970(t0_ + i);
    const double lon_min = (d.Punto.x - 2.0) * 60.0;
    char cuerpo[160];
    std::snprintf(cuerpo, sizeof cuerpo, "GPGGAM,%02d%02d%02d,4100.000,N,002%06.3f,E,1,7,1.0,100.0,M,0.0,M,,,0.0,0.0,%s",
                  t.hora, t.minuto, static_cast<int>(t.segundos), lon_min, nombre);
    return kt_test::Sentencia(cuerpo);
  }
  // The file of today of station `nombre`.
  static TStringNomFitx Fichero_Dia(const char* nombre) {
    TStringNomFitx f;
    TDatosMovilMovingMap::Nombre_Track_Identificador(DString(nombre), f);
    return f;
  }
  // Station `nombre`'s file of today as an earlier session left it:
  // fixes 0 .. n-1.
  void Escribe_Dia(const char* nombre, int n) {
    TVolGPS t(nullptr);
    for (int i = 0; i < n; i++) {
      const TDatosGPSActual d = Fija(nombre, i);
      auto* p = new TPuntVol;
      p->coord = d.Punto;
      p->tiempo = d.Hora;
      t.Anyade_Punto(p, -1, false);
    }
    DString error;
    ASSERT_TRUE(t.GravateComo(Fichero_Dia(nombre), error, nullptr)) << error.c_str();
  }
  // The track the mobile of that name records into; null without one.
  TVolGPS* Track_De(const char* nombre) {
    TControlFlota& f = Flota();
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++)
      if (std::strcmp(f[i].identificador.c_str(), nombre) == 0) return f[i].vuelo;
    return nullptr;
  }
  // Waits up to 20 s for the mobile of that name to have a track.
  TVolGPS* Espera_Track(const char* nombre) {
    const auto limite = Reloj::now() + std::chrono::seconds(20);
    TVolGPS* t = nullptr;
    while (!(t = Track_De(nombre)) && Reloj::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return t;
  }
  // Whether the track of the mobile of that name ends in a point of time t.
  bool Termina_En(const char* nombre, const TTempsUTC& t) {
    TBloqueoFlota guarda(Flota());
    TVolGPS* v = Track_De(nombre);
    if (!v) return false;
    TCriticalSectionQOREntra bloqueo(v->Bloqueo_Puntos());
    const int n = v->puntos.Numero();
    return n > 0 && v->puntos.Existe(n - 1) && v->puntos[n - 1].tiempo == t;
  }
  // The mobile of that name asks for its minute save at its next fix.
  void Guarda_En_El_Proximo(const char* nombre) {
    TControlFlota& f = Flota();
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++)
      if (std::strcmp(f[i].identificador.c_str(), nombre) == 0) f[i].ultimo_guardado_track = TTempsUTC();
  }
  // The points of the file of that name, as the program reads it.
  static int Puntos_Fichero(const TStringNomFitx& nombre, TTempsUTC* primero = nullptr) {
    TVolGPS leido(nullptr);
    DString error;
    if (!leido.Lee(nombre, error, nullptr)) return -1;
    if (primero && leido.puntos.Numero() > 0) *primero = leido.puntos[0].tiempo;
    return leido.puntos.Numero();
  }
  void Con_Visor() {
    visor_.datos = doc_.get();
    doc_->visor = &visor_;
    visor_.Init(&ventana_);
  }
  void TearDown() override {
    if (doc_) doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }

  kt_platform::VentanaHeadless ventana_{240, 320};
  TVisor_KartovelQuivet visor_;
};

constexpr int kDia = 500;  // fixes of the station's file of today

// A long file of today: a day of one fix a second under the sanitizers;
// an optimised build unpacks and projects that in a few milliseconds, so
// it gets 400,000 points, which it took 300 ms to unpack under the fleet
// lock.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KT_PRUEBA_SANITIZADA 1
#endif
#endif
#ifdef KT_PRUEBA_SANITIZADA
constexpr int kDiaLargo = 86400;
#else
constexpr int kDiaLargo = 400000;
#endif

struct CasoRenombre {
  const char* leyenda;
  bool alimentado;  // fixes fed by external control (else a port's)
  bool falla;       // the Rename's save fails: the track keeps its name
};

}  // namespace

// The user renames a station's track just after the station reappears, on
// a port (while another port's append holds a slow card) or through
// external control's sentences, and the station's next minute save falls
// due: the file under the track's name holds the day's 500 fixes and the
// new one, whether the Rename's save worked or failed.
TEST_F(EstacionReaparece, ARenameJustAfterTheStationReappearsLosesNoPointOfTheDay) {
  kt_test::GrabaCadaFix graba;
  Con_Visor();
  const CasoRenombre casos[] = {
      {"a port, the Rename saved", false, false},
      {"a port, the Rename's save failed", false, true},
      {"fed sentences, the Rename saved", true, false},
      {"fed sentences, the Rename's save failed", true, true},
  };
  int k = 0;
  for (const CasoRenombre& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    const std::string estacion = "EST" + std::to_string(k);
    const std::string otra = "LENTO" + std::to_string(k);
    const std::string nuevo = "renombrado" + std::to_string(k++) + ".trk";
    Escribe_Dia(estacion.c_str(), kDia);
    const TStringNomFitx dia = Fichero_Dia(estacion.c_str());
    kt_test::CajaMensajesGuion caja({RESP_OK});
    if (caso.falla) fs::create_directory(dir_.file(nuevo));  // a folder: the save fails

    if (!caso.alimentado) {
      for (int i = 0; i < 3; i++) Flota().AnyadePuntos(2, Fija(otra.c_str(), kDia + i));
      Guarda_En_El_Proximo(otra.c_str());
    }
    {
      // A port appends another station's track on a slow card meanwhile.
      kt_test::TarjetaLenta tarjeta;
      std::jthread puerto2;
      std::jthread puerto1;
      if (!caso.alimentado) {
        puerto2 = std::jthread([&] { Flota().AnyadePuntos(2, Fija(otra.c_str(), kDia + 3)); });
        ASSERT_TRUE(tarjeta.Espera_Apertura()) << "the other port never opened its file";
        puerto1 = std::jthread([&] { Flota().AnyadePuntos(1, Fija(estacion.c_str(), kDia)); });
      } else {
        visor_.LeeNuevoPunto_NMEA(GGAM(estacion.c_str(), kDia).c_str());
      }
      TVolGPS* t = Espera_Track(estacion.c_str());
      ASSERT_NE(t, nullptr) << "the station has no track";
      {
        NombreFijo dialogo(nuevo.c_str());
        visor_.Click_Command_Popup_Vuelos_Renombrar(t);
      }
      tarjeta.Suelta();
    }
    ASSERT_EQ(caja.preguntas.size(), caso.falla ? 1u : 0u) << (caja.preguntas.empty() ? "" : caja.preguntas[0].texto);

    // The station's next fix, with its minute save due.
    Guarda_En_El_Proximo(estacion.c_str());
    if (caso.alimentado) visor_.LeeNuevoPunto_NMEA(GGAM(estacion.c_str(), kDia + 1).c_str());
    else Flota().AnyadePuntos(1, Fija(estacion.c_str(), kDia + 1));

    TVolGPS* t = Track_De(estacion.c_str());
    ASSERT_NE(t, nullptr);
    TStringNomFitx propio;
    {
      TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
      propio = t->nombre;
    }
    EXPECT_STREQ(propio.nom_fitx_ext(), caso.falla ? dia.nom_fitx_ext() : nuevo.c_str());
    // Every fix of the day and the first new one; the newest waits for the
    // next save.
    TTempsUTC primero;
    EXPECT_EQ(kDia + 1, Puntos_Fichero(propio, &primero)) << propio.c_str();
    EXPECT_EQ(Fija(estacion.c_str(), 0).Hora, primero);
  }
}

// A day file with a task (XCSoar's, of a flight with a declared task) is
// the file of a second unnamed receiver: its track takes the task as the
// reader gives it, and the first minute save keeps the file's C records.
TEST_F(EstacionReaparece, ADayFileWithATaskKeepsItsCRecordsThroughTheFirstMinuteSave) {
  kt_test::AjustesGrabacion ajustes(dir_.path(), 2);
  DString libre;
  TVolGPS::Nombre_Track_APRS(libre, config_global.Vuelos_moving_map.Copia().c_str());
  TStringNomFitx segundo(libre.c_str());
  segundo.StrcatNom("-2");  // the name the receiver of port 1 gets beside port 0's
  const std::string origen = kt_test::DataPath("igc/2016-11-08-xcs-aaa-02.igc");
  const std::string fichero = kt_platform::ToSystemPath(segundo.c_str());
  fs::copy_file(origen, fichero);
  // The task's turn points: the C records that name a point, but for the
  // take-off and landing (the writer puts the declaration's own).
  auto puntos_tarea = [](const std::string& f) {
    std::string c;
    std::istringstream texto(kt_test::ReadFile(f));
    for (std::string l; std::getline(texto, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() > 18 && l[0] == 'C' && (l[17] == 'E' || l[17] == 'W') && l.find("TAKEOFF") == std::string::npos &&
          l.find("LANDING") == std::string::npos)
        c += l + "\n";
    }
    return c;
  };
  const std::string tarea = puntos_tarea(origen);
  ASSERT_NE(std::string::npos, tarea.find("OMARAMA")) << tarea;

  Flota().AnyadePuntos(0, Fix(2.0, 41.0));
  Flota().AnyadePuntos(1, Fix(2.1, 41.0, 100.0f, "", 2));
  TVolGPS* t = nullptr;
  {
    TControlFlota& f = Flota();
    TBloqueoFlota guarda(f);
    ASSERT_EQ(2, f.TieneHijos());
    t = f[1].vuelo;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->nombre.c_str(), segundo.c_str());
    EXPECT_NE(t->tarea, nullptr) << "the track has no task";
    f[1].ultimo_guardado_track = TTempsUTC();
  }
  Flota().AnyadePuntos(1, Fix(2.1001, 41.0, 100.0f, "", 1));
  EXPECT_EQ(tarea, puntos_tarea(fichero));
}

// One station's first fix reaches two ports at once (one packet heard by
// two receivers), and its file of today is slow to read: both ports read
// it, with no lock held, and one copy is kept. One mobile, one track, and
// the day's fixes followed by every new one, each once.
TEST_F(EstacionReaparece, OneStationsFirstFixesOnTwoPortsAtOnceMakeOneMobileAndOneTrack) {
  kt_test::GrabaCadaFix graba;
  const char* estacion = "LENTOD";
  Escribe_Dia(estacion, kDia);
  {
    kt_test::TarjetaLenta tarjeta;
    std::jthread p1([&] { Flota().AnyadePuntos(1, Fija(estacion, kDia)); });
    std::jthread p2([&] { Flota().AnyadePuntos(2, Fija(estacion, kDia)); });
    EXPECT_TRUE(tarjeta.Espera_Apertura(2)) << "the two ports did not read the file side by side";
    tarjeta.Suelta();
  }
  // Then each port gives the next fix it hears.
  Flota().AnyadePuntos(1, Fija(estacion, kDia + 1));
  Flota().AnyadePuntos(2, Fija(estacion, kDia + 2));
  TControlFlota& f = Flota();
  TBloqueoFlota guarda(f);
  int moviles = 0;
  for (int i = 0; i < f.TieneHijos(); i++) moviles += std::strcmp(f[i].identificador.c_str(), estacion) == 0;
  EXPECT_EQ(1, moviles);
  EXPECT_EQ(1, doc_->vuelos.Numero_Vuelos());
  TVolGPS* t = Track_De(estacion);
  ASSERT_NE(t, nullptr);
  TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
  ASSERT_EQ(kDia + 3, t->puntos.Numero());
  for (int i = 0; i < kDia + 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fija(estacion, i).Hora, t->puntos[i].tiempo);
  }
}

// External control's sentences fed on the user-interface thread ask for
// the own track's minute save while another port appends its station's
// track on a slow card: the interface's call returns within 100 ms, and
// the own file holds every fix after the next save.
TEST_F(EstacionReaparece, AFedMinuteSaveWaitsForNoOtherPortsFile) {
  kt_test::AjustesGrabacion ajustes(dir_.path(), 2);
  Con_Visor();
  const char* otra = "LENTO";
  for (int i = 0; i < 3; i++) Flota().AnyadePuntos(2, Fija(otra, i));
  auto rmc = [&](int i) {
    TTempsUTC t;
    t.SetSegs1970(t0_ + i);
    char cuerpo[96];
    std::snprintf(cuerpo, sizeof cuerpo, "GPRMC,%02d%02d%02d.00,A,4100.000,N,002%06.3f,E,0.0,0.0,%02d%02d%02d,,",
                  t.hora, t.minuto, static_cast<int>(t.segundos), 0.006 * i, t.dia, t.mes, t.anyo % 100);
    return kt_test::Sentencia(cuerpo);
  };
  constexpr int kFijos = 6;
  for (int i = 0; i < kFijos - 1; i++) visor_.LeeNuevoPunto_NMEA(rmc(i).c_str());
  Guarda_En_El_Proximo(otra);
  Guarda_En_El_Proximo("");
  double ms = 0;
  {
    kt_test::TarjetaLenta tarjeta;
    std::jthread puerto2([&] { Flota().AnyadePuntos(2, Fija(otra, 3)); });
    ASSERT_TRUE(tarjeta.Espera_Apertura()) << "the other port never opened its file";
    // Should the call wait for the card, the card lets go after 3 s.
    std::atomic<bool> hecho{false};
    std::jthread vigia([&] {
      const auto limite = Reloj::now() + std::chrono::seconds(3);
      while (!hecho && Reloj::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      tarjeta.Suelta();
    });
    const auto t = Reloj::now();
    visor_.LeeNuevoPunto_NMEA(rmc(kFijos - 1).c_str());
    ms = Ms(Reloj::now() - t);
    hecho = true;
  }
  std::printf("[ the fed fix with its minute save ] %.1f ms\n", ms);
  EXPECT_LT(ms, 100.0);
  // The next save writes what the newest fix held back.
  Guarda_En_El_Proximo("");
  visor_.LeeNuevoPunto_NMEA(rmc(kFijos).c_str());
  TVolGPS* t = Track_De("");
  ASSERT_NE(t, nullptr);
  TStringNomFitx propio;
  {
    TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
    propio = t->nombre;
  }
  TTempsUTC primero;
  EXPECT_EQ(kFijos, Puntos_Fichero(propio, &primero)) << propio.c_str();
  EXPECT_EQ(Fija("", 0).Hora, primero);
}

namespace {

struct CasoCierre {
  const char* leyenda;
  // Port 1's fix asks for a minute save while the card holds the closed
  // track's: the station's next track, when one was made meanwhile, writes
  // its file first.
  bool guarda_antes;
};

// Whether the document's list holds that track; under the fleet lock.
bool En_Lista(TDatos_Kartovel& doc, const TVolGPS* t) {
  TBloqueoFlota guarda(doc.control_flota);
  for (int i = 0; i < doc.vuelos.vuelos.Numero(); i++)
    if (&doc.vuelos.vuelos[i] == t) return true;
  return false;
}

}  // namespace

// The user closes a station's track without saving it while its minute
// save (fixes 15 to 25) is held on a slow card, and port 1 hears the same
// station meanwhile: once the track has left the list (2 s at most: a close
// that keeps the track until its save ends keeps it longer), port 1 gives
// the station's next fix, and in one case a minute save too. The card
// then lets go, the station's next fix comes, and the user saves the
// station's track: its file holds every point the minute saves wrote,
// fixes 0 to 25, in order, then only later fixes, each once. The close
// waits with the fleet lock free.
TEST_F(EstacionReaparece, ClosingAStationsTrackWhileItsMinuteSaveWritesLosesNoSavedPoint) {
  kt_test::GrabaCadaFix graba;
  Con_Visor();
  const CasoCierre casos[] = {
      {"then the station's next track saved whole", false},
      {"a minute save of port 1 while the card holds", true},
  };
  int k = 0;
  for (const CasoCierre& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    const std::string nombre = "LENTOC" + std::to_string(k++);
    const char* estacion = nombre.c_str();
    // Fixes 0 to 15 on port 2, the first minute save at the last: 0 to 14
    // in the file.
    for (int i = 0; i < 15; i++) Flota().AnyadePuntos(2, Fija(estacion, i));
    Guarda_En_El_Proximo(estacion);
    Flota().AnyadePuntos(2, Fija(estacion, 15));
    ASSERT_EQ(15, Puntos_Fichero(Fichero_Dia(estacion)));
    for (int i = 16; i < 26; i++) Flota().AnyadePuntos(2, Fija(estacion, i));
    Guarda_En_El_Proximo(estacion);
    TVolGPS* t = Track_De(estacion);
    ASSERT_NE(t, nullptr);
    double mirada = 0;  // the longest look at the list under the fleet lock [ms]
    {
      // The card holds the minute save's opening of the file, no other;
      // should anything wait for it with a lock held, it lets go after 20 s.
      kt_test::TarjetaLenta tarjeta(1);
      std::atomic<bool> suelta{false};
      std::jthread vigia([&] {
        const auto limite = Reloj::now() + std::chrono::seconds(20);
        while (!suelta && Reloj::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tarjeta.Suelta();
      });
      std::jthread puerto2([&] { Flota().AnyadePuntos(2, Fija(estacion, 26)); });
      ASSERT_TRUE(tarjeta.Espera_Apertura()) << "the minute save never opened its file";
      kt_test::CajaMensajesGuion caja({RESP_NO});
      std::jthread cierre([&] { visor_.Click_Command_Popup_Vuelos_Cerrar(t); });
      const auto limite = Reloj::now() + std::chrono::seconds(2);
      for (;;) {
        const auto t0 = Reloj::now();
        const bool en_lista = En_Lista(*doc_, t);
        mirada = std::max(mirada, Ms(Reloj::now() - t0));
        if (!en_lista || Reloj::now() >= limite) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::atomic<bool> hecho{false};
      std::jthread puerto1([&] {
        Flota().AnyadePuntos(1, Fija(estacion, 27));
        if (caso.guarda_antes) {
          Guarda_En_El_Proximo(estacion);
          Flota().AnyadePuntos(1, Fija(estacion, 28));
        }
        hecho = true;
      });
      // Port 1's work done, or waiting for the held save's file (2 s at
      // most).
      const auto fin = Reloj::now() + std::chrono::seconds(2);
      while (!hecho && Reloj::now() < fin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      suelta = true;
    }
    EXPECT_LT(mirada, 500.0) << "the close held the fleet lock while the card held its track's save";
    Flota().AnyadePuntos(1, Fija(estacion, 29));
    TVolGPS* nuevo = Track_De(estacion);
    ASSERT_NE(nuevo, nullptr);
    ASSERT_TRUE(Guarda_Elemento(*nuevo));

    TVolGPS leido(nullptr);
    DString error;
    ASSERT_TRUE(leido.Lee(Fichero_Dia(estacion), error, nullptr)) << error.c_str();
    const int n = leido.puntos.Numero();
    std::printf("[ %s ] %d points in the file; longest look at the list %.1f ms\n", caso.leyenda, n, mirada);
    EXPECT_GE(n, 26) << "fixes 0 to 25 were written";
    if (n == 0) continue;
    for (int i = 0; i < std::min(n, 26); i++) {
      if (Fija(estacion, i).Hora == leido.puntos[i].tiempo) continue;
      ADD_FAILURE() << "point " << i << " of the file is not fix " << i;
      break;
    }
    for (int i = 1; i < n; i++) {
      if (leido.puntos[i].tiempo > leido.puntos[i - 1].tiempo) continue;
      ADD_FAILURE() << "point " << i << " of the file is not after point " << i - 1;
      break;
    }
    EXPECT_EQ(Fija(estacion, 29).Hora, leido.puntos[n - 1].tiempo);
  }
}

// A station restarted the same day whose file of today holds a day of one
// fix a second (86,400 points; 400,000 in an optimised build): its first
// fix reads the file with no lock held and then holds the fleet lock no
// longer than its later fixes do, and the view's first paint of the new
// track costs what a later one does. The view draws the station's day and
// port 2 gives fixes meanwhile: the paints and port 2's fixes that end
// with a fix of the station in its track (the first two of each, those
// that waited for the hold that added it) wait under 60 ms. What runs with
// the fleet lock free (the read of the file, the minute save the first fix
// asks for) is not measured. The station's track holds the day, then its
// new fixes.
TEST_F(EstacionReaparece, TheFirstFixAfterALongDayFileIsReadLeavesThePaintAndThePortsFree) {
  kt_test::GrabaCadaFix graba;
  struct TracksEnteros {
    int antes = config_global.Modo_Pintar_Track_MovingMap;
    TracksEnteros() { config_global.Modo_Pintar_Track_MovingMap = 0; }
    ~TracksEnteros() { config_global.Modo_Pintar_Track_MovingMap = antes; }
  } tracks_enteros;
  constexpr int kPuntos = kDiaLargo;
  constexpr double kEsperaMaxima = 60.0;  // [ms]
  t0_ -= kPuntos;  // the day ends before now
  const char* estacion = "DIA";
  const char* rapido = "RAPIDO";  // port 2's station, beside the day's end
  Escribe_Dia(estacion, kPuntos);
  TControlFlota& f = Flota();
  for (int i = 0; i < 4; i++) f.AnyadePuntos(2, Fija(rapido, kPuntos + i));
  {
    // Port 2 saves no minute meanwhile: its own file work is not measured.
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++) f[i].ultimo_guardado_track.SetSegs1970(t0_ + 2 * kPuntos);
  }
  // The view shows the day's end.
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  lienzo.dc.Centra_En(Fija(estacion, kPuntos).Punto, 0.05);
  lienzo.dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);

  // The longest waits [ms] of the paint and of port 2 after the station's
  // first fix, and after its three later ones.
  struct Esperas {
    double pintura = 0, puerto = 0;
  };
  Esperas primero, despues;
  std::atomic<int> medido{-1};  // the station's fix measured; -1: none
  std::atomic<Esperas*> esperas{nullptr};
  std::atomic<int> pinturas{0}, fijos{0};  // rounds measured of the fix
  std::atomic<bool> fin{false};
  // A round of `t` that ends with the fix measured in the station's track
  // counts, the first two of them.
  auto cuenta = [&](double Esperas::*campo, std::atomic<int>& rondas, Reloj::time_point t) {
    const double ms = Ms(Reloj::now() - t);
    const int i = medido;
    Esperas* e = esperas;
    if (i < 0 || !e || rondas >= 2 || !Termina_En(estacion, Fija(estacion, i).Hora)) return;
    e->*campo = std::max(e->*campo, ms);
    ++rondas;
  };
  std::jthread interfaz([&] {
    while (!fin) {
      const auto t = Reloj::now();
      doc_->Pinta_Elementos_Fijos(lienzo.dc, true);
      cuenta(&Esperas::pintura, pinturas, t);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::jthread puerto2([&] {
    for (int i = 4; !fin; i++) {
      const auto t = Reloj::now();
      f.AnyadePuntos(2, Fija(rapido, kPuntos + i));
      cuenta(&Esperas::puerto, fijos, t);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto fix = [&](Esperas& e, int i) {
    pinturas = fijos = 0;
    esperas = &e;
    medido = i;
    f.AnyadePuntos(1, Fija(estacion, i));
    const auto limite = Reloj::now() + std::chrono::seconds(60);
    while ((pinturas < 2 || fijos < 2) && Reloj::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(pinturas >= 2 && fijos >= 2) << "the paint or port 2 stopped after fix " << i;
    medido = -1;
  };
  fix(primero, kPuntos);
  for (int i = 1; i <= 3; i++) fix(despues, kPuntos + i);
  fin = true;
  interfaz.join();
  puerto2.join();
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
  std::printf("[ the station's first fix ] longest wait: paint %.1f ms, port 2 %.1f ms (its later fixes: %.1f ms, "
              "%.1f ms)\n",
              primero.pintura, primero.puerto, despues.pintura, despues.puerto);
  EXPECT_LT(primero.pintura, kEsperaMaxima);
  EXPECT_LT(primero.puerto, kEsperaMaxima);

  // The first fix's minute save wrote the day (the newest fix waits for
  // a later save) and dropped the older points from memory: the track ends
  // in the station's four fixes.
  const TStringNomFitx dia = Fichero_Dia(estacion);
  TTempsUTC inicio;
  EXPECT_EQ(kPuntos, Puntos_Fichero(dia, &inicio));
  EXPECT_EQ(Fija(estacion, 0).Hora, inicio);
  TVolGPS* t = Track_De(estacion);
  ASSERT_NE(t, nullptr);
  TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
  const int n = t->puntos.Numero();
  ASSERT_GE(n, 4);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fija(estacion, kPuntos + i).Hora, t->puntos[n - 4 + i].tiempo);
  }
}
