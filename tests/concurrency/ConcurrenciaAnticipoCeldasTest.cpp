// The road cells decoded ahead on worker threads while two threads look
// nodes up in a lazily read network (each lookup under the network's lock)
// and a third unloads the cells now and then, which sets the workers on
// them again. Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "maps/vector/AnticipoCeldas.hpp"
#include "maps/vector/RedMapaSupport.hpp"

using namespace kt_red_test;

TEST(ConcurrenciaAnticipoCeldas, LookupsWhileWorkersDecodeAndCellsAreUnloaded) {
  if (TAnticipoCeldas::Hilos_Maquina() == 0) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  std::vector<kt_mpvf::Red> entrada(2);
  entrada[0].grafo = Grafo_Prueba(40 * 25, 9u);
  entrada[0].opciones.nodos_por_celda = 25;
  // Cells in strips a degree wide with gaps between them.
  for (size_t k = 0; k < entrada[0].grafo.nodos.size(); k++) {
    entrada[0].grafo.nodos[k].x = 7.0 + static_cast<double>(k % 25) / 24.0;
    entrada[0].grafo.nodos[k].y = 45.0 + 0.01 * static_cast<double>(k / 25) + 0.0001 * static_cast<double>(k % 7);
  }
  entrada[1].grafo = Grafo_Prueba(30, 10u);
  FicheroRed fichero(kt_mpvf::Escribe_Seccion(entrada));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  ASSERT_EQ(40, red.Num_Celdas());
  const kt_mpvf::Grafo& g = entrada[0].grafo;
  const int nodos = static_cast<int>(g.nodos.size());
  std::atomic<int> fallos{0};
  std::atomic<bool> fin{false};
  // One walks the nodes up, the other down: each meets cells the other's
  // loads queued for the workers.
  auto busca = [&](bool subiendo) {
    for (int vuelta = 0; vuelta < 3; vuelta++)
      for (int k = 0; k < nodos; k++) {
        const int id = subiendo ? k : nodos - 1 - k;
        TCriticalSectionQOREntra entra(red.Bloqueo());
        TCursorNodo c;
        if (!c.Carga(red, id) || c.Num_Arcos() != static_cast<int>(g.nodos[id].arcos.size())) {
          fallos++;
          continue;
        }
        for (int a = 0; a < c.Num_Arcos(); a++)
          if (c.Destino(a) != g.nodos[id].arcos[a].destino) fallos++;
      }
  };
  std::thread descarga([&] {
    while (!fin) {
      {
        TCriticalSectionQOREntra entra(red.Bloqueo());
        red.Descarga_Celdas();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::thread arriba(busca, true), abajo(busca, false);
  arriba.join();
  abajo.join();
  // An optimised build can end the look-ups before a worker has decoded a
  // cell ahead: more rounds until one has (the workers run, the test does
  // not wait for a time).
  const auto plazo = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (red.Celdas_Anticipadas() == 0 && std::chrono::steady_clock::now() < plazo) busca(true);
  fin = true;
  descarga.join();
  EXPECT_EQ(0, fallos.load());
  EXPECT_GT(red.Celdas_Anticipadas(), 0);
  TCriticalSectionQOREntra entra(red.Bloqueo());
  red.Para_Anticipo();
}
