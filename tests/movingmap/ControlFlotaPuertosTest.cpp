// Two receivers through the fleet's own real-time threads over
// pseudo-terminals: a Haicom HI-305N log on port 0 (the own mobile) and a
// GlobalSat BU-353-S4 log on port 1 (a second unnamed mobile), each
// recording its fixes, with the device clock on the first log's date;
// stopping port 1 leaves port 0 reading. The GPS status box shows both.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FlotaPrueba.hpp"
#include "LienzoMapa.hpp"
#include "ProtocolosPrueba.hpp"
#include "SinSonido.hpp"
#include "data/tracks/VolGPS.hpp"
#include "base/ValCampo.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkRegistro.hpp"
#include "platform/Reloj.hpp"
#include "platform/Sonido.hpp"

namespace {

using namespace std::chrono_literals;

class ControlFlotaPuertos : public kt_test::ConProtocolos<kt_test::FlotaPrueba> {
protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    gravar_ = config_global.GravarTrack_MovingMap;
    modo_ = config_global.Modo_Intervalo_Grabacion;
    intervalo_ = config_global.Intervalo_Grabacion;
    voz_ = config_global.Voice_Message_GPS_Connect;
    config_global.GravarTrack_MovingMap = true;
    config_global.Modo_Intervalo_Grabacion = 0;
    config_global.Intervalo_Grabacion = 1;
    config_global.Voice_Message_GPS_Connect = false;
  }
  void TearDown() override {
    kt_platform::Anula_Correccion_Hora();
    config_global.GravarTrack_MovingMap = gravar_;
    config_global.Modo_Intervalo_Grabacion = modo_;
    config_global.Intervalo_Grabacion = intervalo_;
    config_global.Voice_Message_GPS_Connect = voz_;
    ConProtocolos::TearDown();
  }
  static void Registro(int puerto) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->nombre_protocolo = "NMEA";
    config_global.Puertos.Anyade(r, 0);
  }
  // Waits up to 20 s for a condition checked under the fleet lock.
  template <class F>
  bool Espera(F f) {
    for (int i = 0; i < 2000; ++i) {
      {
        TBloqueoFlota guarda(Flota());
        if (f()) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The mobile's track holds points and ends with its newest fix.
  static bool Grabando(TDatosMovilMovingMap& m, int minimo) {
    if (!m.vuelo || !m.Posicion_Ok()) return false;
    TCriticalSectionQOREntra b(m.vuelo->Bloqueo_Puntos());
    const int n = m.vuelo->puntos.Numero();
    return n >= minimo && m.vuelo->puntos[n - 1].coord.x == m.Ultimo().x;
  }

  kt_test::SinkRegistro sink;  // outlives the document's port threads
  kt_test::SinSonido sonido;

private:
  bool gravar_ = false, voz_ = false;
  int modo_ = 0, intervalo_ = 0;
};

}  // namespace

TEST_F(ControlFlotaPuertos, TwoReceiversReachTheirMobiles) {
  // The device clock on the Haicom log's day, a minute before its first
  // fix; the 2014 fixes of the other log lie years ahead of it and keep
  // the receiver's date all the same.
  kt_platform::Fija_Hora_UTC(kt_platform::FechaHora{2007, 4, 8, 9, 52, 0, 0});
  kt_test::PuertosPty ptys(2);
  // Each record goes in front: port 0's ends first.
  Registro(1);
  Registro(0);
  TControlFlota& f = Flota();
  // The Haicom log slowly (about 5 s), the BU-353 log quickly.
  kt_test::Emisor haicom(ptys[0].master, kt_test::Datos_Log("haicom-305N.log"), 300, 128, 30);
  kt_test::Emisor bu353(ptys[1].master, kt_test::Datos_Log("bu353s4.log"), 300, 256, 20);
  f.Activate(0, &sink, nullptr);
  f.Activate(1, &sink, nullptr);
  EXPECT_TRUE(f.EsActivo(0));
  EXPECT_TRUE(f.EsActivo(1));
  EXPECT_FALSE(f.EsActivoAmigos());

  ASSERT_TRUE(Espera([&] { return f.TieneHijos() == 2 && Grabando(f[1], 5); }));
  ASSERT_TRUE(Espera([&] { return Grabando(f[0], 3); }));
  {
    TBloqueoFlota guarda(f);
    ASSERT_EQ(2, f.TieneHijos());
    EXPECT_EQ(f.MovilPropio(), &f[0]);
    EXPECT_EQ(0, f[0].puerto);
    EXPECT_EQ(1, f[1].puerto);
    EXPECT_TRUE(f[1].identificador.IsEmpty());
    EXPECT_NE(f[0].vuelo, f[1].vuelo);
    // Haicom: 27 12.64 S, 153 03.12 E; BU-353: 37 47.09 S, 175 18.89 E.
    EXPECT_NEAR(-27.2107, f[0].Ultimo().y, 0.001);
    EXPECT_NEAR(153.052, f[0].Ultimo().x, 0.001);
    EXPECT_NEAR(-37.7848, f[1].Ultimo().y, 0.001);
    EXPECT_NEAR(175.3149, f[1].Ultimo().x, 0.001);
    EXPECT_EQ(2007, f[0].UltimoV().tiempo.anyo);
    EXPECT_EQ(2014, f[1].UltimoV().tiempo.anyo);
    EXPECT_EQ(12, f[1].UltimoV().tiempo.mes);
  }
  // Both ports in the status box: row 0 port 0, row 1 port 1, green.
  {
    kt_test::LienzoMapa lienzo(40, 45, 1.0);
    lienzo.Pinta([&](IDC_Kartovel& dc) { f.Pinta_Icono_Estado(dc, TRectIG(0, 0, 40, 45)); });
    EXPECT_TRUE(lienzo.Es(0, 5, 0x00FF00));
    EXPECT_TRUE(lienzo.Es(0, 20, 0x00FF00));
    EXPECT_TRUE(lienzo.Blanco(0, 35));
  }
  TValCampo v;
  f.Retorna_Val_Campo_Global(330, v, true, false);
  EXPECT_EQ(5, v.AsInteger());

  kt_test::LienzoMapa lienzo(10, 10, 1.0);
  f.Desactivate(1, lienzo.dc);
  EXPECT_FALSE(f.EsActivo(1));
  EXPECT_TRUE(f.EsActivo(0));
  int antes = 0;
  {
    TBloqueoFlota guarda(f);
    EXPECT_FALSE(f[1].EsActivo());
    EXPECT_TRUE(f[0].EsActivo());
    EXPECT_EQ(0, f.nMovilSeleccionado());  // the first active mobile
    antes = f[0].vuelo->Numero_Puntos();
  }
  // Port 0 goes on reading and recording.
  ASSERT_TRUE(Espera([&] { return f[0].vuelo->Numero_Puntos() > antes + 2; }));
  f.Desactiva_Todos(lienzo.dc);
  EXPECT_FALSE(f.EsActivo());
  EXPECT_EQ(0, f.TieneHijos());
}
