// The command states read the main view's selection on the interface
// thread while the map index is rebuilt on another (as the slow-task runner
// does): the rebuild frees the selected frame, and the read of its flags
// must either finish before the frame goes or find no selection. The pen
// selects a frame beside a rebuild, and a mobile beside a port thread that
// replaces it: the selection is stored while the lock that found the
// element is held, so that whatever frees it afterwards drops it. The maps
// list asks the fleet before the index's lists, as the fleet's lock order
// says.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../movingmap/FlotaPrueba.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "services/Config.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

// A UTM map of 100 x 80 pixels, one pixel a metre.
std::string Calibracion(int este) {
  const std::string x0 = std::to_string(430000 + este), x1 = std::to_string(430100 + este);
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=i.bmp\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T," + x0 + ",4582000\r\nP1=100,0,31T," + x1 + ",4582000\r\nP2=0,80,31T," + x0 +
         ",4581920\r\n</Calibration>\r\n";
}

class ConcurrenciaSeleccion : public kt_test::FlotaPrueba {};

TEST_F(ConcurrenciaSeleccion, CommandStatesReadASelectedFrameWhileTheIndexIsRebuilt) {
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  visor.datos = doc_.get();
  doc_->visor = &visor;
  visor.Init(&ventana);
  TIndiceMapas* ix = doc_->indice_mapas;
  ASSERT_NE(ix, nullptr);
  const std::string mapas = dir_.file("mapas");
  std::filesystem::create_directories(mapas);
  for (int i = 0; i < 4; ++i) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".imp", Calibracion(100 * i));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(mapas).c_str()), -1);
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);

  // Each round: the interface thread selects a frame, then the index is
  // rebuilt while it keeps reading the command states.
  constexpr int kRondas = 150;
  std::atomic<int> seleccionados{0};
  std::atomic<bool> fin{false};
  std::thread reconstruye([&] {
    for (int i = 0; i < kRondas; ++i) {
      while (seleccionados.load() <= i) std::this_thread::yield();
      ix->Crea_Indice(nullptr, true);
    }
    fin = true;
  });
  while (!fin) {
    if (seleccionados.load() < kRondas) {
      TUsoIndiceMapas uso(ix);
      if (uso.Libre() && ix->mapas.Numero() == 4) {
        visor.seleccionado = &ix->mapas[1];
        ++seleccionados;
      }
    }
    // What the main page does after every command: the states of its
    // commands, one of which reads the selected element's flags.
    for (int j = 0; j < 20; ++j) {
      int tipo = 0;
      bool marcado = false, visible = false, activo = false;
      Obten_Estado_Boton(Command_Waypoints_Cerrar_Todos, tipo, marcado, visible, activo, &visor, doc_.get(), "");
    }
  }
  reconstruye.join();
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr) << "the last rebuild dropped the selection";
  ix->carpetas_prueba = nullptr;
  doc_->visor = nullptr;
}

// The view over the test maps' place, frames drawn.
class ConcurrenciaPluma : public ConcurrenciaSeleccion {
 protected:
  void SetUp() override {
    ConcurrenciaSeleccion::SetUp();
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    visor.dc_propio.Set_Proyeccion(utm);
    visor.dc_propio.Centra_En(TPuntoCoord(2.17, 41.38), 0.05);
    recuadros_ = config_global.Pintar_RecuadrosMapas;
    config_global.Pintar_RecuadrosMapas = true;
  }
  void TearDown() override {
    config_global.Pintar_RecuadrosMapas = recuadros_;
    doc_->indice_mapas->carpetas_prueba = nullptr;
    doc_->visor = nullptr;
    ConcurrenciaSeleccion::TearDown();
  }
  // A pixel whose search answers an element `que` accepts.
  bool Busca_Pixel(TPointIG& p, const std::function<bool(TElementoGPS*)>& que) {
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) {
        int indice = 0;
        TUsoIndiceMapas uso(doc_->indice_mapas);
        if (!que(visor.Busca_Objeto_en(TPointIG(x, y), indice))) continue;
        p = TPointIG(x, y);
        return true;
      }
    return false;
  }
  // What the main page does after every command: the command states, one
  // of which reads the selected element's flags.
  void Estados() {
    int tipo = 0;
    bool marcado = false, visible = false, activo = false;
    Obten_Estado_Boton(Command_Waypoints_Cerrar_Todos, tipo, marcado, visible, activo, &visor, doc_.get(), "");
  }

  // Rounds of the pen selecting the element at `punto` (after a tap on
  // `vacio`) and the command states reading it, while another thread runs
  // `cambio` (which frees or replaces the element) once after each round's
  // selection.
  void Rondas_Con(const TPointIG& punto, const TPointIG& vacio, const std::function<void()>& cambio) {
    constexpr int kRondas = 150;
    std::atomic<int> tomados{0};
    std::atomic<bool> fin{false};
    std::thread otro([&] {
      for (int i = 0; i < kRondas; ++i) {
        while (tomados.load() <= i) std::this_thread::yield();
        cambio();
      }
      fin = true;
    });
    while (!fin) {
      visor.SetFocus_Objeto_Coords(vacio);
      visor.SetFocus_Objeto_Coords(punto);
      if (visor.Get_Objeto_Seleccionado()) ++tomados;
      for (int j = 0; j < 5; ++j) Estados();
    }
    otro.join();
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  bool recuadros_ = false;
};

TEST_F(ConcurrenciaPluma, ThePenSelectsAFrameWhileTheIndexIsRebuilt) {
  TIndiceMapas* ix = doc_->indice_mapas;
  const std::string mapas = dir_.file("mapas");
  std::filesystem::create_directories(mapas);
  for (int i = 0; i < 4; ++i) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".imp", Calibracion(100 * i));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(mapas).c_str()), -1);
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);
  visor.indice_mapas = ix;
  TPointIG marco, vacio;
  ASSERT_TRUE(Busca_Pixel(marco, [](TElementoGPS* e) { auto* m = dynamic_cast<TMapa*>(e); return m && m->Es_Chart_Index(); }));
  ASSERT_TRUE(Busca_Pixel(vacio, [](TElementoGPS* e) { return !e; }));

  // A rebuild let go between the pen's search and the store of the frame it
  // found: it waits for the lists the search holds, and drops the selection
  // when it frees the frame. A frame stored after the lists were let go
  // would be freed before the store, and the selection read after it.
  visor.SetFocus_Objeto_Coords(vacio);
  std::atomic<bool> pedida{false}, hecha{false};
  std::thread reconstruccion([&] {
    while (!pedida) std::this_thread::yield();
    ix->Crea_Indice(nullptr, true);
    hecha = true;
  });
  visor.antes_de_tomar = [&](TElementoGPS* e, int) {
    if (!e || pedida) return;
    pedida = true;
    // Until the rebuild is done, or waits for the lists this thread holds.
    while (!hecha) {
      if (TIndiceMapas::Construyendo()) {
        TUsoIndiceMapas uso(ix);
        if (uso.Libre()) break;
      }
      std::this_thread::yield();
    }
  };
  visor.SetFocus_Objeto_Coords(marco);
  reconstruccion.join();
  visor.antes_de_tomar = nullptr;
  ASSERT_TRUE(pedida) << "the pen found no frame";
  Estados();
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr) << "the rebuild dropped the frame it freed";
  EXPECT_EQ(visor.Get_Objeto_Senyalado(), nullptr);

  // Each round: the pen selects the frame, then the index is rebuilt while
  // the pen keeps selecting it and the command states read it.
  Rondas_Con(marco, vacio, [&] { ix->Crea_Indice(nullptr, true); });
  // What is still selected is an entry of the last build (the pen may have
  // taken one after it), never a freed one.
  TUsoIndiceMapas uso(ix);
  ASSERT_TRUE(uso.Libre());
  for (TElementoGPS* e : {visor.Get_Objeto_Seleccionado(), visor.Get_Objeto_Senyalado()}) {
    bool vivo = !e;
    for (int i = 0; i < ix->mapas.Numero(); ++i) vivo = vivo || e == &ix->mapas[i];
    EXPECT_TRUE(vivo);
  }
}

TEST_F(ConcurrenciaPluma, ThePenSelectsAMobileThatAPortThreadReplaces) {
  ASSERT_TRUE(Flota().AnyadePuntos(1, Fix(2.17, 41.38, 100.0f, "ALFA")));
  TPointIG movil, vacio;
  ASSERT_TRUE(Busca_Pixel(movil, [](TElementoGPS* e) { return dynamic_cast<TDatosMovilMovingMap*>(e) != nullptr; }));
  ASSERT_TRUE(Busca_Pixel(vacio, [](TElementoGPS* e) { return !e; }));

  // The port replaces the mobile between the pen's search and the store of
  // the mobile it found: it waits for the fleet lock the search holds, and
  // drops the selection when it deletes the mobile. A mobile stored after
  // the lock was let go would be deleted before the store, and the
  // selection read after it.
  visor.SetFocus_Objeto_Coords(vacio);
  std::atomic<bool> pedido{false}, hecho{false};
  std::atomic<int> esperas{0};
  std::thread cambio([&] {
    while (!pedido) std::this_thread::yield();
    // The fleet lock, counting the times another thread holds it.
    while (!Flota().Bloqueo().Intenta()) {
      ++esperas;
      std::this_thread::yield();
    }
    for (int m = 0; m < Flota().Numero_Moviles(); ++m) Flota()[m].vuelo = nullptr;
    Flota().Bloqueo().Sale();
    // As a port: the fix comes with the fleet lock free (a track's save is
    // waited for before the fleet lock, never under it).
    Flota().AnyadePuntos(1, Fix(2.17, 41.38, 100.0f, "ALFA"));
    hecho = true;
  });
  visor.antes_de_tomar = [&](TElementoGPS* e, int) {
    if (!e || pedido) return;
    pedido = true;
    // Until the port is done, or waits for the lock this thread holds.
    while (!hecho && esperas == 0) std::this_thread::yield();
  };
  visor.SetFocus_Objeto_Coords(movil);
  cambio.join();
  visor.antes_de_tomar = nullptr;
  ASSERT_TRUE(pedido) << "the pen found no mobile";
  Estados();
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr) << "the port dropped the mobile it deleted";
  EXPECT_EQ(visor.Get_Objeto_Senyalado(), nullptr);

  // The port: the mobile's track is closed, and its next fix makes a new
  // mobile in its place (the old one is deleted under the fleet lock).
  Rondas_Con(movil, vacio, [&] {
    {
      TBloqueoFlota guarda(Flota());
      for (int m = 0; m < Flota().Numero_Moviles(); ++m) Flota()[m].vuelo = nullptr;
    }
    Flota().AnyadePuntos(1, Fix(2.17, 41.38, 100.0f, "ALFA"));
  });
  // What is still selected is the live mobile, never a freed one.
  TBloqueoFlota guarda(Flota());
  TElementoGPS* e = visor.Get_Objeto_Seleccionado();
  bool vivo = !e;
  for (int m = 0; m < Flota().Numero_Moviles(); ++m) vivo = vivo || e == &Flota()[m];
  EXPECT_TRUE(vivo);
}

}  // namespace

// A port thread may take the map index's lists under the fleet lock (a
// fix's ground height reads them; here a change takes them alone, which
// ThreadSanitizer follows). The maps list, on its own and as the Map
// Manager walks it, asks the fleet for the view's centre before it takes
// the lists, never under them: ThreadSanitizer finds no lock-order
// inversion, and the list holds the index's maps.
TEST_F(ConcurrenciaPluma, TheMapsListAsksTheFleetBeforeTheIndex) {
  TIndiceMapas* ix = doc_->indice_mapas;
  const std::string mapas = dir_.file("mapas");
  std::filesystem::create_directories(mapas);
  for (int i = 0; i < 4; ++i) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".imp", Calibracion(100 * i));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(mapas).c_str()), -1);
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);
  visor.indice_mapas = ix;
  std::thread puerto([&] {
    TBloqueoFlota flota(Flota());
    ix->Elimina_Chart(TStringNomFitx("ninguno.imp"));
  });
  puerto.join();

  VectorP<TElementoGPS> lista(10, 10, false);
  visor.Get_Lista_Elems(0, lista);
  EXPECT_EQ(4, lista.Numero());
  int en_gestor = 0;
  visor.Usa_Lista_Elems(0, [&](VectorP<TElementoGPS>& filas) { en_gestor = filas.Numero(); });
  EXPECT_EQ(4, en_gestor);
}
