// External control's NMEA sentences fed to the main view on the user-
// interface thread, which also paints, while two port threads record
// mobiles of their own: the minute saves that the sentences' fixes ask for
// are written by the view, the ports' by the ports, each with the fleet
// lock free (the save lock is taken before the fleet lock, never under it:
// ThreadSanitizer sees the order of every pair). Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "EncuentroHilos.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "gps/NMEAPty.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"

namespace {

class ConcurrenciaNMEAExterno : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    visor.dc_propio.Set_Proyeccion(utm);
    visor.dc_propio.Centra_En(TPuntoCoord(2.17, 41.38), 0.05);
  }
  void TearDown() override {
    doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }

  // The recording track of the mobile with that identifier ("" the own
  // one); under the fleet lock.
  TVolGPS* Track(const char* identificador) {
    for (int i = 0; i < Flota().TieneHijos(); i++)
      if (std::strcmp(Flota()[i].identificador.c_str(), identificador) == 0) return Flota()[i].vuelo;
    return nullptr;
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
};

// An RMC sentence of a receiver at 41°22.8' N 2°10.2' E plus `norte`
// minutes of latitude, at `t`.
std::string RMC(const TTempsUTC& t, double norte) {
  char cuerpo[96];
  std::snprintf(cuerpo, sizeof cuerpo, "GPRMC,%02d%02d%02d.00,A,41%06.3f,N,00210.200,E,0.0,0.0,%02d%02d%02d,,",
                t.hora, t.minuto, static_cast<int>(t.segundos), 22.8 + norte, t.dia, t.mes, t.anyo % 100);
  return kt_test::Sentencia(cuerpo);
}

}  // namespace

// The device clock goes 61 s on before every sentence, so that every fix of
// each mobile asks for a minute save. Every track file holds every point
// that its recording dropped from memory.
TEST_F(ConcurrenciaNMEAExterno, SentencesSavedWhilePortsAppendAndTheViewPaints) {
  kt_test::AjustesGrabacion ajustes(dir_.path(), 2);
  const TTempsUTC inicio(2024, 10, 7, 10, 0, 0);
  auto reloj_dispositivo = [](const TTempsUTC& t) {
    kt_platform::Fija_Hora_UTC({t.anyo, t.mes, t.dia, t.hora, t.minuto, static_cast<int>(t.segundos), 0});
  };
  reloj_dispositivo(inicio);
  constexpr int kSentencias = 150, kPuertos = 2, kFixes = 600;
  const char* const nombres[kPuertos] = {"P1", "P2"};
  kt_test::HistoriaGrabacion historias[kPuertos];
  kt_test::EncuentroHilos encuentro(kPuertos);
  std::vector<std::thread> puertos;
  for (int p = 0; p < kPuertos; ++p) {
    puertos.emplace_back([&, p] {
      for (int i = 0; i < kFixes; ++i) {
        encuentro.AntesDelFijo(i, kFixes);
        Flota().AnyadePuntos(p + 1, Fix(2.18 + 0.01 * p, 41.38 + 0.00001 * i, 100.0f, nombres[p]));
        TBloqueoFlota guarda(Flota());
        if (TVolGPS* t = Track(nombres[p])) historias[p].Mira(*t);
      }
      encuentro.PuertoTerminado();
    });
  }
  kt_test::HistoriaGrabacion propia;
  TDibIG imagen;
  int k = 0;
  while (k < kSentencias || encuentro.OtraVuelta()) {
    if (k < kSentencias) {
      const TTempsUTC t = inicio + TDifTemps(61.0 * k);
      reloj_dispositivo(t);
      visor.LeeNuevoPunto_NMEA(RMC(t, 0.005 * k).c_str());
      k++;
      TBloqueoFlota guarda(Flota());
      if (TVolGPS* t_propio = Track("")) propia.Mira(*t_propio);
    }
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();

  TBloqueoFlota guarda(Flota());
  TVolGPS* t_propio = Track("");
  ASSERT_NE(nullptr, t_propio);
  EXPECT_GT(propia.Numero(), kSentencias - 10u) << "a point for each sentence";
  EXPECT_GT(propia.Eliminados(), kSentencias / 2) << "the sentences' track was never cut in memory";
  propia.Comprueba_Fichero(*t_propio);
  for (int p = 0; p < kPuertos; ++p) {
    SCOPED_TRACE(nombres[p]);
    TVolGPS* t = Track(nombres[p]);
    ASSERT_NE(nullptr, t);
    historias[p].Comprueba_Fichero(*t);
  }
}
