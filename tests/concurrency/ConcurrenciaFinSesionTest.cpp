// The end of a session (a logout) while ports 0 and 1 read stations from
// pseudo-terminals and write their minute saves: the ports stop, and every
// station's recording reaches its day file whole. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ProtocolosPrueba.hpp"
#include "SinSonido.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkRegistro.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "platform/Reloj.hpp"
#include "platform/Sonido.hpp"
#include "platform/Window.hpp"
#include "services/ConfigPuertos.hpp"

namespace {

using namespace std::chrono_literals;

// A named mobile's GGAM sentence at 10:00:00 UTC plus `i` seconds, walking
// north some 11 m a second.
std::string GGAM(const char* nombre, double lon, int i) {
  const double lat = 41.38 + 0.0001 * i;
  const int s = i % 3600;
  char cuerpo[160];
  std::snprintf(cuerpo, sizeof cuerpo, "GPGGAM,10%02d%02d.00,%02d%06.3f,N,%03d%06.3f,E,1,7,1.0,120,m,,,,,,,%s,,,",
                s / 60, s % 60, static_cast<int>(lat), (lat - static_cast<int>(lat)) * 60.0, static_cast<int>(lon),
                (lon - static_cast<int>(lon)) * 60.0, nombre);
  return kt_test::Sentencia(cuerpo);
}

class ConcurrenciaFinSesion : public kt_test::ConProtocolos<kt_test::FlotaPrueba> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    voz_ = config_global.Voice_Message_GPS_Connect;
    config_global.Voice_Message_GPS_Connect = false;
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
  }
  void TearDown() override {
    doc_->visor = nullptr;
    config_global.Voice_Message_GPS_Connect = voz_;
    ConProtocolos::TearDown();
  }
  static void Registro(int puerto) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->nombre_protocolo = "NMEA";
    config_global.Puertos.Anyade(r, 0);
  }

  kt_test::SinkRegistro sink;  // outlives the document's port threads
  kt_test::SinSonido sonido;
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;

 private:
  bool voz_ = false;
};

struct Estacion {
  const char* nombre;
  int puerto;
  double lon;  // [degrees]
  TVolGPS* track = nullptr;
};

}  // namespace

// Port 0 carries two stations, port 1 one, a sentence each some
// milliseconds. Every minute save is made due at once, so the ports write
// them all the while; once each station has dropped written points from
// memory, the session ends with the sentences still coming. Then no port
// reads, and each day file holds what the track dropped and then every
// point it still holds, the newest included.
TEST_F(ConcurrenciaFinSesion, TheSessionEndsWhilePortsRecordStationsAndEveryPointReachesItsFile) {
  kt_test::AjustesGrabacion ajustes(dir_.path(), 1);
  // The sentences' times lie two hours before the device clock.
  kt_platform::Fija_Hora_UTC(kt_platform::FechaHora{2024, 10, 7, 12, 0, 0, 0});
  Estacion estaciones[] = {{"BOAT", 0, 2.17}, {"SHIP", 0, 2.19}, {"KITE", 1, 2.21}};
  constexpr int kSentencias = 1500;
  std::string bytes[2];
  for (int i = 0; i < kSentencias; i++)
    for (const Estacion& e : estaciones) bytes[e.puerto] += GGAM(e.nombre, e.lon, i);
  kt_test::PuertosPty ptys(2);
  // Each record goes in front: port 0's ends first.
  Registro(1);
  Registro(0);
  kt_test::Emisor puerto0(ptys[0].master, bytes[0], 100, 160, 4);
  kt_test::Emisor puerto1(ptys[1].master, bytes[1], 100, 80, 4);
  TControlFlota& f = Flota();
  f.Activate(0, &sink, nullptr);
  f.Activate(1, &sink, nullptr);

  // Until every station dropped from memory points its minute saves wrote
  // (20 s at most), each mobile's next committed fix asks for its save.
  auto guardados = [&] {
    TBloqueoFlota guarda(f);
    int listas = 0;
    for (Estacion& e : estaciones)
      for (int i = 0; i < f.Numero_Moviles(); i++) {
        if (std::strcmp(f[i].identificador.c_str(), e.nombre) != 0 || !f[i].vuelo) continue;
        e.track = f[i].vuelo;
        f[i].ultimo_guardado_track = TTempsUTC();
        TCriticalSectionQOREntra puntos(e.track->Bloqueo_Puntos());
        if (e.track->eliminados > 20) listas++;
      }
    return listas == 3;
  };
  const auto limite = std::chrono::steady_clock::now() + 20s;
  while (!guardados() && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(5ms);
  for (const Estacion& e : estaciones) ASSERT_NE(nullptr, e.track) << e.nombre;

  visor.Guarda_Fin_Sesion();
  EXPECT_FALSE(f.EsActivo(0));
  EXPECT_FALSE(f.EsActivo(1));
  for (const Estacion& e : estaciones) {
    SCOPED_TRACE(e.nombre);
    TVolGPS leido(nullptr);
    DString error;
    ASSERT_TRUE(leido.LeeEx(e.track->nombre, error, nullptr, false)) << error.c_str();
    TCriticalSectionQOREntra puntos(e.track->Bloqueo_Puntos());
    const int memoria = e.track->puntos.Numero();
    std::printf("[ %s ] %d points dropped from memory, %d held, %d in the file\n", e.nombre, e.track->eliminados,
                memoria, leido.puntos.Numero());
    EXPECT_GT(e.track->eliminados, 20) << "the minute saves never ran";
    EXPECT_EQ(e.track->eliminados + memoria, leido.puntos.Numero()) << e.track->nombre.c_str();
    if (e.track->eliminados + memoria != leido.puntos.Numero()) continue;
    for (int i = 0; i < memoria; i++) {
      const TPuntVol& p = e.track->puntos[i];
      const TPuntVol& q = leido.puntos[e.track->eliminados + i];
      if (p.tiempo == q.tiempo && std::fabs(p.coord.y - q.coord.y) < 1e-6) continue;
      ADD_FAILURE() << "point " << i << " held is not the file's " << e.track->eliminados + i;
      break;
    }
    EXPECT_FALSE(e.track->Modificado());
  }
}
