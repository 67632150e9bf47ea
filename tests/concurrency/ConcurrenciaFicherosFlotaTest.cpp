// The fleet's whole-file work beside the ports: a recording's first write
// of its file, the user's save of a recording track and the reading of a
// station's file of today run on a slow card while the user interface
// paints the document's tracks and another port's fixes arrive; and the
// names of the document's tracks written by the user (a rename, a save
// under another name, a track upload to a Garmin) while a port looks for a
// new station's track by its file name. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DialogosMotorGuion.hpp"
#include "EmuladorGarmin.hpp"
#include "LienzoMapa.hpp"
#include "ProtocolosPrueba.hpp"
#include "TarjetaLenta.hpp"
#include "base/Mensaje.hpp"
#include "base/SelectorArchivos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkDialogo.hpp"
#include "gps/ThreadComm.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/DialogosMotor.hpp"

namespace {

class ConcurrenciaFicherosFlota : public kt_test::FlotaPrueba {
 protected:
  // The track the mobile of that name records into; null without one.
  TVolGPS* Track_De(const char* nombre) {
    TControlFlota& f = Flota();
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++)
      if (std::strcmp(f[i].identificador.c_str(), nombre) == 0) return f[i].vuelo;
    return nullptr;
  }
  // The mobile of that name asks for its minute save at its next fix.
  void Guarda_En_El_Proximo(const char* nombre) { Guardado_Desde(nombre, TTempsUTC()); }
  // The mobile of that name saves no minute for a day.
  void Sin_Guardar_Hoy(const char* nombre) {
    TTempsUTC manyana;
    manyana.Set_Ahora();
    manyana.SetSegs1970(manyana.Segs1970() + 86400);
    Guardado_Desde(nombre, manyana);
  }
  void Guardado_Desde(const char* nombre, const TTempsUTC& t) {
    TControlFlota& f = Flota();
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++)
      if (std::strcmp(f[i].identificador.c_str(), nombre) == 0) f[i].ultimo_guardado_track = t;
  }

};

// The longest waits seen while the card held a file [ms].
struct Esperas {
  double pintura = 0;  // a paint of the document's tracks under the fleet lock
  double puerto = 0;   // another port's fix reaching its mobile
  double cierre = -1;  // the user closing another track; -1: not done
};

using Reloj = std::chrono::steady_clock;

double Ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the card holds while the user interface and port 2 go on.
enum class ETrabajo { Anyadido, PrimeraEscritura, Guardado, FicheroEstacion };

struct Caso {
  const char* leyenda;
  ETrabajo trabajo;
};

}  // namespace

// For each file work, the card holds the file's opening while the user
// interface paints five times and closes a track of its own, and port 2
// gives five fixes of its station: all of it is done before the card lets
// the file go.
// Then the work ends as it should: the file holds the recording, the save
// every point, and the restarted station's track the file's points before
// its new fix.
TEST_F(ConcurrenciaFicherosFlota, FileWorkOnASlowCardLeavesThePaintAndThePortsFree) {
  kt_test::GrabaCadaFix graba;
  const Caso casos[] = {
      {"an append (for comparison)", ETrabajo::Anyadido},
      {"the recording's first write", ETrabajo::PrimeraEscritura},
      {"the user's save of the recording track", ETrabajo::Guardado},
      {"the file of a station restarted today", ETrabajo::FicheroEstacion},
  };
  TControlFlota& f = Flota();
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  visor.datos = doc_.get();
  doc_->visor = &visor;
  visor.Init(&ventana);
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  lienzo.dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  int caso_n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    const std::string lento = "LENTO" + std::to_string(caso_n);
    const std::string rapido = "RAPIDO" + std::to_string(caso_n);
    const double lon = 2.0 + 0.1 * caso_n++;
    for (int i = 0; i < 4; i++) f.AnyadePuntos(2, Fija(rapido.c_str(), lon + 0.05, i));

    // Before the card: the work's mobile and files.
    int siguiente = 4;  // the next fix of LENTO
    int en_fichero = 0;
    if (caso.trabajo == ETrabajo::PrimeraEscritura) {
      f.AnyadePuntos(1, Fija(lento.c_str(), lon, 0));
      siguiente = 1;
      ASSERT_NE(Track_De(lento.c_str()), nullptr);
      ASSERT_FALSE(Track_De(lento.c_str())->nombre.Verifica_Existencia_Archivo());
    } else {
      for (int i = 0; i < 4; i++) f.AnyadePuntos(1, Fija(lento.c_str(), lon, i));
      TVolGPS* t = Track_De(lento.c_str());
      ASSERT_NE(t, nullptr);
      DString error;
      // The newest fix waits, as in the minute save.
      ASSERT_TRUE(t->GravateAppendReduciendo(error, 100000, 1)) << error.c_str();
      TVolGPS leido(nullptr);
      ASSERT_TRUE(leido.Lee(t->nombre, error, nullptr)) << error.c_str();
      en_fichero = leido.Numero_Puntos();
      ASSERT_EQ(3, en_fichero);
      if (caso.trabajo == ETrabajo::FicheroEstacion) {
        // The station's track is closed; its next fix makes a new one.
        f.Elimina_Objeto(*t);
        ASSERT_TRUE(doc_->vuelos.vuelos.Elimina(t));
      }
    }
    if (caso.trabajo != ETrabajo::Guardado) Guarda_En_El_Proximo(lento.c_str());

    // A track the user opened, closed while the card holds the file.
    auto* cerrar = new TVolGPS(&doc_->vuelos);
    cerrar->nombre = kt_platform::FromSystemPath(dir_.file("cerrar" + std::to_string(caso_n) + ".TRK")).c_str();
    doc_->vuelos.Anyade(cerrar, -1);

    std::atomic<bool> fin{false};
    std::atomic<int> pinturas{0}, fijos{0};
    std::atomic<bool> cerrado{false};
    Esperas esperas;
    {
      kt_test::TarjetaLenta tarjeta;  // let go before the threads are joined
      std::jthread trabajo([&] {
        if (caso.trabajo == ETrabajo::Guardado) {
          TVolGPS* t = Track_De(lento.c_str());
          const TStringNomFitx propio(t->nombre);
          DString error;
          EXPECT_TRUE(t->GravateComo(propio, error, nullptr)) << error.c_str();
        } else {
          f.AnyadePuntos(1, Fija(lento.c_str(), lon, siguiente));
        }
      });
      ASSERT_TRUE(tarjeta.Espera_Apertura()) << "the work never opened its file";
      std::jthread interfaz([&] {
        while (!fin) {
          const auto t = Reloj::now();
          {
            TBloqueoFlota guarda(f);
            for (int i = 0; i < doc_->vuelos.vuelos.Numero(); i++)
              doc_->vuelos.vuelos[i].Pinta_Vuelo(0, lienzo.dc, 0, -1, nullptr, true);
          }
          esperas.pintura = std::max(esperas.pintura, Ms(Reloj::now() - t));
          ++pinturas;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      });
      std::jthread puerto2([&] {
        for (int i = 4; !fin; i++) {
          const auto t = Reloj::now();
          f.AnyadePuntos(2, Fija(rapido.c_str(), lon + 0.05, i));
          esperas.puerto = std::max(esperas.puerto, Ms(Reloj::now() - t));
          ++fijos;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      });
      std::jthread cierre([&] {
        const auto t = Reloj::now();
        visor.Elimina_Objeto(cerrar);
        esperas.cierre = Ms(Reloj::now() - t);
        cerrado = true;
      });
      // All go on while the card holds the file (2 s at most).
      const auto limite = Reloj::now() + std::chrono::seconds(2);
      while ((pinturas < 5 || fijos < 5 || !cerrado) && Reloj::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_GE(pinturas, 5) << "the paint waited for the file";
      EXPECT_GE(fijos, 5) << "port 2's fixes waited for the file";
      EXPECT_TRUE(cerrado) << "closing a track waited for the file";
      tarjeta.Suelta();
      trabajo.join();
      cierre.join();
      fin = true;
    }
    std::printf("[ %-40s ] longest wait: paint %.1f ms, port 2 %.1f ms, closing a track %.1f ms\n", caso.leyenda,
                esperas.pintura, esperas.puerto, esperas.cierre);

    TVolGPS* t = Track_De(lento.c_str());
    ASSERT_NE(t, nullptr);
    TVolGPS leido(nullptr);
    DString error;
    ASSERT_TRUE(leido.Lee(t->nombre, error, nullptr)) << error.c_str();
    switch (caso.trabajo) {
      case ETrabajo::Anyadido:
        // Every fix but the newest, which the next fix may still replace.
        EXPECT_EQ(4, leido.Numero_Puntos());
        break;
      case ETrabajo::PrimeraEscritura:
        EXPECT_EQ(1, leido.Numero_Puntos());
        break;
      case ETrabajo::Guardado:
        EXPECT_EQ(4, leido.Numero_Puntos());
        EXPECT_FALSE(t->Modificado());
        break;
      case ETrabajo::FicheroEstacion: {
        TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
        ASSERT_EQ(en_fichero + 1, t->Numero_Puntos());
        EXPECT_EQ(leido.puntos[0].tiempo, t->puntos[0].tiempo);
        EXPECT_EQ(Fija(lento.c_str(), lon, siguiente).Hora, t->puntos[en_fichero].tiempo);
        break;
      }
    }
  }
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
  doc_->visor = nullptr;
}

namespace {

// The input dialog answers the names in turn.
class NombresEnTurno : public TDialogosMotor {
 public:
  NombresEnTurno() { Set_Dialogos_Motor(this); }
  ~NombresEnTurno() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  bool Execute_Dialog_Input(const char*, const char*, DString& texto) override {
    texto = (++veces % 2) ? "renombrado.TRK" : "original.TRK";
    return true;
  }
  int veces = 0;
};

}  // namespace

// The user renames a track and saves another one under new names, over and
// over, while port 0 gives the first fixes of 600 stations: each new station
// looks for its track among the document's by file name. ThreadSanitizer
// finds no race, and each station gets its own track.
TEST_F(ConcurrenciaFicherosFlota, TrackNamesAreWrittenWhileAPortLooksForStationTracks) {
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  visor.datos = doc_.get();
  doc_->visor = &visor;
  visor.Init(&ventana);
  NombresEnTurno dialogos;
  auto track = [&](const char* fichero) {
    auto* t = new TVolGPS(&doc_->vuelos);
    t->nombre = kt_platform::FromSystemPath(dir_.file(fichero)).c_str();
    for (int i = 0; i < 3; i++) {
      const TDatosGPSActual d = Fija("", 2.0, i);
      auto* p = new TPuntVol;
      p->coord = d.Punto;
      p->tiempo = d.Hora;
      t->Anyade_Punto(p, -1, false);
    }
    doc_->vuelos.Anyade(t, -1);
    return t;
  };
  TVolGPS* renombrado = track("original.TRK");
  TVolGPS* guardado = track("otro.TRK");
  constexpr int kEstaciones = 600;
  std::atomic<bool> fin{false};
  std::jthread puerto([&] {
    for (int i = 0; i < kEstaciones; i++) Flota().AnyadePuntos(0, Fija(("S" + std::to_string(i)).c_str(), 2.5, 0));
    fin = true;
  });
  int vueltas = 0;
  while (!fin || vueltas < 2) {
    visor.Click_Command_Popup_Vuelos_Renombrar(renombrado);
    DString error;
    const char* nombre = vueltas % 2 ? "otro.TRK" : "otro2.TRK";
    EXPECT_TRUE(guardado->GravateComo(kt_platform::FromSystemPath(dir_.file(nombre)).c_str(), error, nullptr))
        << error.c_str();
    ++vueltas;
  }
  puerto.join();
  doc_->visor = nullptr;
  EXPECT_EQ(kEstaciones + 2, doc_->vuelos.Numero_Vuelos());
}

namespace {

// The file chooser answers the names in turn, over and over; each message
// box is answered as the user would, with its default.
class NombresGuardar : public TSelectorArchivos, public TCajaMensajes {
 public:
  explicit NombresGuardar(std::vector<std::string> nombres) : nombres_(std::move(nombres)) {
    Set_Selector_Archivos(this);
    Set_Caja_Mensajes(this);
  }
  ~NombresGuardar() override {
    Set_Selector_Archivos(nullptr);
    Set_Caja_Mensajes(nullptr);
  }
  bool Elige(ETipoArchivo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo, const char*, Vector<TStringNomFitx>*,
             const char*, ESubtipoArchivo*, TFiltroArchivos, TFileThumbPaint*, void*, bool*) override {
    nombre = nombres_[size_t(elegidos++) % nombres_.size()].c_str();
    return true;
  }
  int Muestra(void*, const char* texto, const char*, unsigned) override {
    mensajes.push_back(texto);
    return RESP_OK;
  }
  int elegidos = 0;
  std::vector<std::string> mensajes;

 private:
  std::vector<std::string> nombres_;
};

// A document track of three points in the test folder.
TVolGPS* Track_Documento(TDatos_Kartovel_Quivet& doc, const std::string& fichero, const TDatosGPSActual (&fijos)[3]) {
  auto* t = new TVolGPS(&doc.vuelos);
  t->nombre = kt_platform::FromSystemPath(fichero).c_str();
  for (const TDatosGPSActual& d : fijos) {
    auto* p = new TPuntVol;
    p->coord = d.Punto;
    p->tiempo = d.Hora;
    t->Anyade_Punto(p, -1, false);
  }
  doc.vuelos.Anyade(t, -1);
  return t;
}

// With the engine's texts (the save's messages, the device dialogs).
class ConcurrenciaNombresTrack : public kt_test::ConProtocolos<ConcurrenciaFicherosFlota> {};

}  // namespace

// The user saves a track under a name that fails (a missing folder) or in
// a format that keeps no name (a drawing export), with the track's pop-up
// command, over and over, while port 0 gives the first fixes of 400
// stations. The track keeps its own name, which Save as puts back as a
// rename writes it: ThreadSanitizer finds no race with the port's look-up,
// and each station gets its own track.
TEST_F(ConcurrenciaNombresTrack, SaveAsPutsTheNameBackWhileAPortLooksForStationTracks) {
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  visor.datos = doc_.get();
  doc_->visor = &visor;
  visor.Init(&ventana);
  NombresGuardar usuario({dir_.file("no_existe/otro.TRK"), dir_.file("dibujo.dxf")});
  const TDatosGPSActual fijos[3] = {Fija("", 2.0, 0), Fija("", 2.0, 1), Fija("", 2.0, 2)};
  TVolGPS* track = Track_Documento(*doc_, dir_.file("original.TRK"), fijos);
  const std::string propio = track->nombre.c_str();
  constexpr int kEstaciones = 400;
  std::atomic<bool> fin{false};
  std::jthread puerto([&] {
    for (int i = 0; i < kEstaciones; i++) Flota().AnyadePuntos(0, Fija(("S" + std::to_string(i)).c_str(), 2.5, 0));
    fin = true;
  });
  while (!fin || usuario.elegidos < 4) visor.Click_Command_Popup_Vuelos_Guardar_Como(track);
  puerto.join();
  doc_->visor = nullptr;
  for (const std::string& m : usuario.mensajes) std::printf("%s\n", m.c_str());
  ASSERT_EQ(size_t(usuario.elegidos), usuario.mensajes.size()) << "each failed save says why";
  EXPECT_EQ(propio, track->nombre.c_str());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("dibujo.dxf")));
  EXPECT_EQ(kEstaciones + 1, doc_->vuelos.Numero_Vuelos());
}

namespace {

// The transfer dialog's side, which also runs the driver's dialog requests
// on threads of their own, as the dialog does.
class SinkConDialogos : public kt_test::SinkDialogo {
 public:
  ~SinkConDialogos() override {
    for (std::thread& h : hilos_) h.join();
  }
  int Envia(unsigned m, uintptr_t w, intptr_t l) override {
    if (m != WM_GPS_LLAMADA_DIALOGO) return SinkDialogo::Envia(m, w, l);
    hilos_.emplace_back([w] { Atiende_Llamada_Dialogo(w, nullptr); });
    return 1;
  }

 private:
  std::vector<std::thread> hilos_;  // only the operation's thread adds
};

}  // namespace

// The document's track goes to a Garmin handheld (a device operation on
// its own thread, the track sent as "ACTIVE LOG"), over and over, while
// port 0 gives the first fixes of 400 stations. The header carries the
// chosen name and the track keeps its own, never written: ThreadSanitizer
// finds no race with the port's look-up.
TEST_F(ConcurrenciaNombresTrack, AGarminUploadLeavesTheNameAlone) {
  kt_test::EscalaPausas pausas{0.1};
  kt_test::PuertosPty ptys(1);
  kt_test::EmuladorGarmin emu{ptys[0].master};
  emu.Arranca();
  auto* registro = new TConfigPuerto(config_global);
  registro->puerto = 0;
  registro->protocolo = PROTOCOLO_GARMIN;
  registro->nombre_protocolo = "";
  registro->baudios = 9600;
  config_global.Puertos.Anyade(registro, 0);
  constexpr int kEnvios = 100;  // at most
  kt_test::DialogosMotorGuion dialogos(std::deque<int>(kEnvios, 1));
  const TDatosGPSActual fijos[3] = {Fija("", 2.0, 0), Fija("", 2.0, 1), Fija("", 2.0, 2)};
  TVolGPS* track = Track_Documento(*doc_, dir_.file("original.TRK"), fijos);
  const std::string propio = track->nombre.c_str();
  constexpr int kEstaciones = 400;
  std::atomic<bool> fin{false};
  std::jthread puerto([&] {
    for (int i = 0; i < kEstaciones; i++) Flota().AnyadePuntos(0, Fija(("S" + std::to_string(i)).c_str(), 2.5, 0));
    fin = true;
  });
  int envios = 0;
  while ((!fin || envios < 2) && envios < kEnvios) {
    SCOPED_TRACE("upload " + std::to_string(envios));
    // The track as the document hands it over: in a list that does not
    // own it.
    VectorP<TVolGPS> copia(4, 4, false);
    copia.Inserta_En_VectorP(track, -1);
    SinkConDialogos sink;
    TThreadComm t(sink, COMM_ENVIA_VUELOS, &copia, 0);
    ASSERT_TRUE(t.Start());
    const auto limite = Reloj::now() + std::chrono::seconds(60);
    while (t.Estado() != 0 && Reloj::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(0, t.Estado()) << "the upload did not end";
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_FIN_OPERACION));
    ASSERT_EQ(uintptr_t(1), sink.Primero(WM_GPS_FIN_OPERACION)->w) << sink.Primero(WM_GPS_FIN_OPERACION)->texto;
    ++envios;
  }
  puerto.join();
  EXPECT_EQ(envios, emu.Cuenta_Pid(99));
  for (const kt_test::PaqueteG& p : emu.Recibidos())
    if (p.pid == 99) EXPECT_EQ("ACTIVE LOG", kt_test::G_LeeStr(p.datos, 2));
  EXPECT_EQ(propio, track->nombre.c_str());
  EXPECT_EQ(kEstaciones + 1, doc_->vuelos.Numero_Vuelos());
}

namespace {

// What the whole save of a long recording track is.
enum class EGuardadoEntero { PrimeraEscritura, Guardado };

struct CasoLargo {
  const char* leyenda;
  int puntos;
  EGuardadoEntero guardado;
};

}  // namespace

// A day of one fix a second (86,400 points) and, in an optimised build, a
// longer track (400,000) written whole, as the recording's first minute
// save and as the user's Save, on the slow card: the real paint of the
// document and port 2's fixes go on while the file is made, each waiting
// under 50 ms, and the file holds every point written. The sanitizers
// make a save many times slower: there the day's track is the longest
// (a 400,000-point case took a shard past its time limit).
// The longest wait allowed [ms]. Unloaded the waits stay under 50 ms
// (the copy holds the lock 4 ms at a time); the sanitizers on two loaded
// processors stretch a hold (its thread is put off the processor) or a
// fix's own hold of the fleet lock. A whole save made under the lock kept
// both waiting 0.6-0.7 s for a day in an optimised build, 2 s for 400,000
// points, and 3-6 s for a day under the sanitizers.
constexpr double kEsperaMaxima = 500.0;

TEST_F(ConcurrenciaFicherosFlota, AWholeSaveOfALongTrackLeavesThePaintAndThePortsFree) {
  kt_test::GrabaCadaFix graba;
  const CasoLargo casos[] = {
      {"a day's first write", 86400, EGuardadoEntero::PrimeraEscritura},
      {"the user's save of a day", 86400, EGuardadoEntero::Guardado},
#ifndef KT_CONSTRUCCION_LENTA
      // The sanitizers make such a save many times slower: there a day's
      // track is the longest.
      {"400,000 points' first write", 400000, EGuardadoEntero::PrimeraEscritura},
      {"the user's save of 400,000 points", 400000, EGuardadoEntero::Guardado},
#endif
  };
  // The paint takes each recording track's points lock and draws none of
  // them: what it measures is its wait, not the drawing of long tracks.
  struct SinTracksMovingMap {
    int antes = config_global.Modo_Pintar_Track_MovingMap;
    SinTracksMovingMap() { config_global.Modo_Pintar_Track_MovingMap = 3; }
    ~SinTracksMovingMap() { config_global.Modo_Pintar_Track_MovingMap = antes; }
  } sin_tracks;
  TControlFlota& f = Flota();
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  lienzo.dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  int caso_n = 0;
  for (const CasoLargo& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    const std::string lento = "LENTO" + std::to_string(caso_n);
    const std::string rapido = "RAPIDO" + std::to_string(caso_n);
    const double lon = 2.0 + 0.1 * caso_n++;
    for (int i = 0; i < 4; i++) f.AnyadePuntos(2, Fija(rapido.c_str(), lon + 0.05, i));
    // Port 2 saves no minute meanwhile: the slow card holds the first file
    // opened, which is to be the whole save's; what is measured here is the
    // locks that save takes from the paint and the fixes.
    Sin_Guardar_Hoy(rapido.c_str());
    // A fix a second up to fix 0, the mobile's (the track takes its day).
    const int n = caso.puntos;
    f.AnyadePuntos(1, Fija(lento.c_str(), lon, 0));
    TVolGPS* t = Track_De(lento.c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->nombre.Verifica_Existencia_Archivo());
    {
      // The points before it, straight into the track (a fix each would
      // take minutes under the sanitizers).
      TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
      for (int i = -n + 1, k = 0; i < 0; i++, k++) {
        const TDatosGPSActual d = Fija(lento.c_str(), lon, i);
        auto* p = new TPuntVol;
        p->coord = d.Punto;
        p->tiempo = d.Hora;
        p->Set_Altitudes(100.0f);
        t->Anyade_Punto(p, k, false);
      }
    }
    ASSERT_EQ(n, t->Numero_Puntos());
    t->Recalculate();  // as the fixes one by one would have left it
    if (caso.guardado == EGuardadoEntero::PrimeraEscritura) Guarda_En_El_Proximo(lento.c_str());

    std::atomic<bool> fin{false}, midiendo{false};
    std::atomic<int> pinturas{0}, fijos{0};
    Esperas antes, esperas;  // of the rounds before the save, and of those that overlap it
    std::jthread interfaz([&] {
      while (!fin) {
        const auto t = Reloj::now();
        const bool medida = midiendo;
        doc_->Pinta_Elementos_Fijos(lienzo.dc, true);
        double& e = medida || midiendo ? esperas.pintura : antes.pintura;
        e = std::max(e, Ms(Reloj::now() - t));
        ++pinturas;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    std::jthread puerto2([&] {
      for (int i = 4; !fin; i++) {
        const auto t = Reloj::now();
        const bool medida = midiendo;
        f.AnyadePuntos(2, Fija(rapido.c_str(), lon + 0.05, i));
        double& e = medida || midiendo ? esperas.puerto : antes.puerto;
        e = std::max(e, Ms(Reloj::now() - t));
        ++fijos;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    // Both run before the save starts: their first rounds take no part.
    while (pinturas < 4 || fijos < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    midiendo = true;
    {
      kt_test::TarjetaLenta tarjeta;
      std::jthread trabajo([&] {
        if (caso.guardado == EGuardadoEntero::Guardado) {
          const TStringNomFitx propio(t->nombre);
          DString error;
          EXPECT_TRUE(t->GravateComo(propio, error, nullptr)) << error.c_str();
        } else {
          f.AnyadePuntos(1, Fija(lento.c_str(), lon, 1));
        }
      });
      EXPECT_TRUE(tarjeta.Espera_Apertura()) << "the save never opened its file";
      tarjeta.Suelta();
      trabajo.join();
    }
    midiendo = false;
    fin = true;
    interfaz.join();
    puerto2.join();
    std::printf("[ %-40s ] longest wait: paint %.1f ms, port 2 %.1f ms (before the save: %.1f ms, %.1f ms)\n",
                caso.leyenda, esperas.pintura, esperas.puerto, antes.pintura, antes.puerto);
    EXPECT_LT(esperas.pintura, kEsperaMaxima);
    EXPECT_LT(esperas.puerto, kEsperaMaxima);

    TVolGPS leido(nullptr);
    DString error;
    ASSERT_TRUE(leido.Lee(t->nombre, error, nullptr)) << error.c_str();
    // The first write leaves the newest fix, which the next may replace.
    EXPECT_EQ(n, leido.Numero_Puntos());
    ASSERT_GT(leido.Numero_Puntos(), 0);
    EXPECT_EQ(Fija(lento.c_str(), lon, 0).Hora, leido.puntos[leido.Numero_Puntos() - 1].tiempo);
    if (caso.guardado == EGuardadoEntero::Guardado) EXPECT_FALSE(t->Modificado());
    // The next case starts without this track's points.
    f.Elimina_Objeto(*t);
    ASSERT_TRUE(doc_->vuelos.vuelos.Elimina(t));
  }
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
}
