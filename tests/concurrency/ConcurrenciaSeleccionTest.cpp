// The command states read the main view's selection on the interface
// thread while the map index is rebuilt on another (as the slow-task runner
// does): the rebuild frees the selected frame, and the read of its flags
// must either finish before the frame goes or find no selection.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "../movingmap/FlotaPrueba.hpp"
#include "TestSupport.hpp"
#include "base/VectorI.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/IndiceMapas.hpp"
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

}  // namespace
