// Ground heights asked from several threads at once while the models read
// so far are dropped: each model's cells are read under the look-up lock
// and every answer is the grid's.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "../movingmap/FlotaPrueba.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "movingmap/ModelosTerreno.hpp"

namespace fs = std::filesystem;

namespace {

class ConcurrenciaModelosTerreno : public kt_test::FlotaPrueba {};

TEST_F(ConcurrenciaModelosTerreno, HeightsWhileModelsAreDropped) {
  Vacia_Modelos_Terreno();
  fs::create_directories(dir_.file("modelos"));
  fs::copy_file(kt_test::DataPath("dem/modelo.vdem"), dir_.file("modelos/modelo.vdem"));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(dir_.file("modelos")).c_str()), -1);
  doc_->indice_mapas->carpetas_prueba = &carpetas;
  doc_->indice_mapas->Crea_Indice(nullptr, true);
  ASSERT_EQ(doc_->indice_mapas->dems.Numero(), 1);
  // A point of bilineal.txt (make-grids.py).
  const TPuntoCoord p(2.0150, 41.9650);
  std::atomic<int> malas{0};
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int t = 0; t < 4; ++t) {
    hilos.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (std::abs(Altura_Suelo_Modelos(doc_.get(), p, -9999.0) - 810.0) > 1e-3) ++malas;
    });
  }
  std::thread vaciador([&] {
    while (!fin) {
      Vacia_Modelos_Terreno();
      std::this_thread::yield();
    }
  });
  for (auto& h : hilos) h.join();
  fin = true;
  vaciador.join();
  EXPECT_EQ(malas, 0);
  Vacia_Modelos_Terreno();
  doc_->indice_mapas->carpetas_prueba = nullptr;
}

}  // namespace
