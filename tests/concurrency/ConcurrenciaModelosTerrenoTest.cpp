// Ground heights asked from several threads at once while the models read
// so far are dropped: each model's cells are read under the look-up lock
// and every answer is the grid's. And while the index that lists the
// models is rebuilt on another thread: a height is the grid's or none.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <filesystem>
#include <thread>
#include <vector>

#include "../movingmap/FlotaPrueba.hpp"
#include "EncuentroHilos.hpp"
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

TEST_F(ConcurrenciaModelosTerreno, HeightsWhileTheIndexIsRebuilt) {
  Vacia_Modelos_Terreno();
  constexpr int kModelos = 40, kConstrucciones = 12, kLectores = 3;
  fs::create_directories(dir_.file("modelos"));
  for (int i = 0; i < kModelos; ++i)
    fs::copy_file(kt_test::DataPath("dem/modelo.vdem"), dir_.file("modelos/m" + std::to_string(i) + ".vdem"));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(dir_.file("modelos")).c_str()), -1);
  TIndiceMapas* ix = doc_->indice_mapas;
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);
  {
    TUsoIndiceMapas uso(ix);
    ASSERT_TRUE(uso.Libre());
    ASSERT_EQ(ix->dems.Numero(), kModelos);
  }
  const TPuntoCoord p(2.0150, 41.9650);
  std::atomic<int> malas{0}, respuestas{0};
  std::atomic<int> pendientes{kLectores};
  std::atomic<bool> fin{false};
  std::vector<std::thread> lectores;
  for (int t = 0; t < kLectores; ++t) {
    lectores.emplace_back([&] {
      bool primera = true;
      while (!fin) {
        const double h = Altura_Suelo_Modelos(doc_.get(), p, -9999.0);
        if (h == -9999.0) continue;
        if (std::abs(h - 810.0) > 1e-3) ++malas;
        ++respuestas;
        if (primera) {
          primera = false;
          --pendientes;
        }
      }
    });
  }
  // The builds run once every reader has had an answer, the readers asking
  // until the last build ends.
  const auto limite = std::chrono::steady_clock::now() + kt_test::EncuentroHilos::kPlazoPorDefecto;
  while (pendientes > 0 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
  for (int i = 0; i < kConstrucciones; ++i) ix->Crea_Indice(nullptr, true);
  fin = true;
  for (auto& h : lectores) h.join();
  EXPECT_EQ(malas, 0);
  EXPECT_GE(respuestas, kLectores);
  EXPECT_NEAR(Altura_Suelo_Modelos(doc_.get(), p, -9999.0), 810.0, 1e-3);
  Vacia_Modelos_Terreno();
  ix->carpetas_prueba = nullptr;
}

}  // namespace
