// The document's track list walked on the user-interface thread while port
// threads add new mobiles, each of which inserts its track into that list
// on its port thread: the pen's track search and taps, the track lists,
// the profile save, the check of a kept element and the track graph
// panel. Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EncuentroHilos.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/lists/FormasLista.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"

namespace {

class ConcurrenciaListaTracks : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    gravar_ = config_global.GravarTrack_MovingMap;
    config_global.GravarTrack_MovingMap = true;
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
    config_global.GravarTrack_MovingMap = gravar_;
    FlotaPrueba::TearDown();
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  bool gravar_ = false;
};

}  // namespace

TEST_F(ConcurrenciaListaTracks, WalkersOfTheTrackListWhilePortsAddMobiles) {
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
  EXPECT_EQ(doc_->vuelos.vuelos.Numero(), 1 + kPuertos * kMoviles);
}
