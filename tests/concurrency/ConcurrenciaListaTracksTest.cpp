// The document's track list walked on the user-interface thread while port
// threads add new mobiles, each of which inserts its track into that list
// on its port thread: the pen's track search and taps, the track lists,
// the profile save, the check of a kept element and the track graph
// panel; and the other walkers, one table: the replay, the track fields and
// children, the command states, the extents, a datum change, the tracks
// sent to a device, a track opened and closed. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EncuentroHilos.hpp"
#include "TestSupport.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/lists/FormasLista.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/RectCoord.hpp"
#include "gps/DispositivoProtocolos.hpp"
#include "gps/Protocolos.hpp"
#include "gps/ThreadComm.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"

namespace {

// Two port threads send fixes, each under an identifier not used before, so that every fix brings
// a new mobile and its track into the document's list, while the test's own thread keeps calling
// the code that walks that list. The fixture ties a view, a headless window and the document
// together and turns track recording on for the ports' mobiles. EncuentroHilos is told of each fix
// and each finished round, and its answer ends the loop. The tracks are counted only after the
// ports are joined, so a lost or leftover one shows in the total.
class ConcurrenciaListaTracks : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    // The setting is global to the process, so its value is kept here and put back in TearDown for
    // the tests that follow.
    gravar_ = config_global.GravarTrack_MovingMap;
    config_global.GravarTrack_MovingMap = true;
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    visor.dc_propio.Set_Proyeccion(utm);
    // The centre is the position of the own mobile's first fix, so the taps at pixel (120, 160),
    // the middle of the 240 x 320 window, fall on its track.
    visor.dc_propio.Centra_En(TPuntoCoord(2.17, 41.38), 0.05);
  }
  void TearDown() override {
    // The view is detached first, so that the base teardown cannot reach it through the document.
    doc_->visor = nullptr;
    config_global.GravarTrack_MovingMap = gravar_;
    FlotaPrueba::TearDown();
  }

  // Declared before the view, which is given its address in SetUp: members are destroyed in
  // reverse order, so the window outlasts the view.
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  bool gravar_ = false;
};

// The device operation of a send: walks the tracks it is handed, as the
// operation's thread does.
std::atomic<int> puntos_enviados{0};
bool Envio(TEventoGPS*, int codigo, void* datos, int) {
  // The cast below holds only for this code, so any other operation is refused before datos is
  // touched.
  if (codigo != COMM_ENVIA_VUELOS) return false;
  auto& tracks = *static_cast<VectorP<TVolGPS>*>(datos);
  for (int i = 0; i < tracks.Numero(); ++i) puntos_enviados += tracks[i].Numero_Puntos();
  return true;
}

}  // namespace

TEST_F(ConcurrenciaListaTracks, WalkersOfTheTrackListWhilePortsAddMobiles) {
  // The own mobile exists before the ports start; its track is the 1 in the final count and the
  // element looked up in every round.
  ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(2.17, 41.38)));
  TVolGPS* propio = Flota()[0].vuelo;
  ASSERT_NE(propio, nullptr);
  constexpr int kPuertos = 2, kMoviles = 400;
  kt_test::EncuentroHilos encuentro(kPuertos);
  std::vector<std::thread> puertos;
  for (int p = 0; p < kPuertos; ++p) {
    puertos.emplace_back([&, p] {
      for (int i = 0; i < kMoviles; ++i) {
        encuentro.AntesDelFijo(i, kMoviles);
        // Each port has its own prefix and counter, from T0-0 to T1-399, so no two fixes share a
        // mobile.
        const std::string nombre = "T" + std::to_string(p) + "-" + std::to_string(i);
        Flota().AnyadePuntos(p, Fix(2.17 + 0.0001 * i, 41.38 + 0.001 * p, 100.0f, nombre.c_str()));
      }
      encuentro.PuertoTerminado();
    });
  }
  TFrameGraficasInferior_Track grafica;
  grafica.Init(doc_.get());
  const TStringNomFitx perfil(kt_platform::FromSystemPath(dir_.file("perfil.prf")).c_str());
  int encontrados = 0;
  while (encuentro.OtraVuelta()) {
    double d = -1.0;
    int track = -1, punto = -1;
    visor.Localiza_Punto_Track_Proximo(TPointIG(120, 160), d, track, punto);
    visor.MouseDown(120, 160, 1);
    visor.MouseUp(120, 160, 1);
    VectorP<TElementoGPS> lista(10, 10, false);
    visor.Get_Lista_Elems(1, lista);
    TForm_Lista_Tracks forma(&visor);
    // Each of the three checks adds 1 when it succeeds, so a round adds at most 3.
    encontrados += forma.elementos.Numero() > 0;
    encontrados += doc_->Verifica_Objeto(propio);
    encontrados += doc_->Busca_Vuelo(propio) == propio;
    DString error;
    visor.Guarda_Perfil(perfil, error);
    grafica.Recalcula_Ruta();
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();
  EXPECT_GT(encontrados, 0);
  TBloqueoFlota guarda(Flota());
  // With 2 ports and 400 mobiles each, the list must hold 1 + 800 = 801 tracks.
  EXPECT_EQ(doc_->vuelos.vuelos.Numero(), 1 + kPuertos * kMoviles);
}

// Each walker in turn while two ports add a new mobile, and its track, on
// every fix.
TEST_F(ConcurrenciaListaTracks, MoreWalkersWhilePortsAddMobiles) {
  ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(2.17, 41.38)));
  TProtocolos::Fija_Ejecutor(&Envio);
  TVecVuelos& vuelos = doc_->vuelos;
  int tracks_propios = 0;
  const struct {
    const char* caso;
    std::function<void()> recorre;
  } casos[] = {
      {"replay from the tapped point", [&] {
         visor.punto_popup = TPointIG(120, 160);
         visor.Click_Command_Popup_Vuelos_PlayAqui(nullptr);
         visor.Click_Command_Vuelos_Stop();
       }},
      {"replay started and stepped", [&] {
         visor.Click_Command_Vuelos_Play();
         visor.Msg_Timer_Play();
         visor.Click_Command_Vuelos_Stop();
       }},
      {"fields of all tracks", [&] {
         for (TEnumCampo c : {CAMPO_NUMERO_TRACKS, CAMPO_PUNTOS_TRACKS, TEnumCampo(153)}) {
           TValCampo v;
           EXPECT_TRUE(vuelos.Retorna_Val_Campo_Global(c, v, true, false));
         }
       }},
      {"children of the track container", [&] {
         VectorP<TElementoGPS> hijos(10, 10, false);
         vuelos.ObtenHijos(hijos);
         // Only emptiness is compared: a port may insert a track between the two calls, so the
         // exact counts can differ.
         EXPECT_EQ(hijos.Numero() > 0, vuelos.TieneHijos() > 0);
       }},
      {"command states", [&] {
         int tipo = 0;
         bool marcado = false, visible = false, activo = false;
         Obten_Estado_Boton(TComandasKartovel(706), tipo, marcado, visible, activo, &visor, doc_.get(), nullptr);
         EXPECT_FALSE(doc_->DatosVacio());
       }},
      {"extents", [&] {
         TRectCoord r;
         EXPECT_TRUE(doc_->Incre_Extremos(r, false));
       }},
      {"datum change", [&] { doc_->Cambia_Datums_Todo(0, 0); }},
      {"tracks sent", [&] { Dispositivo_Protocolos.Envia_Vuelos(vuelos, nullptr); }},
      {"a track opened and closed", [&] {
         auto* t = new TVolGPS(&vuelos);
         t->nombre = ("propio" + std::to_string(tracks_propios++) + ".trk").c_str();
         // A refused track is still owned here and must be deleted; an accepted one is taken out
         // again through the view, and this code does not touch the pointer afterwards.
         if (!visor.Anyadir_Vuelo_GPS(t)) {
           ADD_FAILURE() << "not added";
           delete t;
           return;
         }
         EXPECT_TRUE(visor.Elimina_Objeto(t));
       }},
  };
  constexpr int kPuertos = 2, kMoviles = 150;
  kt_test::EncuentroHilos encuentro(kPuertos);
  std::vector<std::thread> puertos;
  for (int p = 0; p < kPuertos; ++p) {
    puertos.emplace_back([&, p] {
      for (int i = 0; i < kMoviles; ++i) {
        encuentro.AntesDelFijo(i, kMoviles);
        const std::string nombre = "W" + std::to_string(p) + "-" + std::to_string(i);
        Flota().AnyadePuntos(p, Fix(2.17 + 0.0001 * i, 41.38 + 0.001 * p, 100.0f, nombre.c_str()));
      }
      encuentro.PuertoTerminado();
    });
  }
  while (encuentro.OtraVuelta()) {
    for (const auto& c : casos) {
      SCOPED_TRACE(c.caso);
      c.recorre();
    }
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();
  // The executor is set through a static call and would outlast this test, so it is cleared.
  TProtocolos::Fija_Ejecutor(nullptr);
  EXPECT_GT(puntos_enviados.load(), 0);
  TBloqueoFlota guarda(Flota());
  // The total is 1 + 2 * 150 = 301; a track left open by the last case would raise it.
  EXPECT_EQ(vuelos.vuelos.Numero(), 1 + kPuertos * kMoviles) << "the tracks opened here are closed again";
}
