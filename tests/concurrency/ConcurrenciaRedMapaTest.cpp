// One map file and one lazily loaded road network shared by threads: the
// file's lock keeps each seek with its read, the network's lock keeps cell
// loads, unloads and the records in use together.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "maps/vector/RedMapaSupport.hpp"

using namespace kt_red_test;

// Threads reading different parts of one file through Lee_En each get
// their own bytes: the position is never moved between a seek and its read.
TEST(ConcurrenciaRedMapa, SeekAndReadUnderTheFileLock) {
  std::string bytes(1 << 16, '\0');
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 7 + i / 256);
  FicheroRed fichero(bytes);
  ASSERT_TRUE(fichero.Abierto());
  std::atomic<int> fallos{0};
  std::vector<std::thread> hilos;
  for (int t = 0; t < 4; t++) {
    hilos.emplace_back([&, t] {
      char buf[97];
      for (int i = 0; i < 2000; i++) {
        const int64_t pos =
            (t * 13331 + i * 389) % (static_cast<int64_t>(bytes.size()) - sizeof buf);
        if (!fichero.f().Lee_En(pos, buf, sizeof buf) ||
            std::memcmp(buf, bytes.data() + pos, sizeof buf) != 0)
          fallos++;
      }
    });
  }
  for (auto& h : hilos) h.join();
  EXPECT_EQ(fallos.load(), 0);
  char buf[8];
  EXPECT_FALSE(fichero.f().Lee_En(static_cast<int64_t>(bytes.size()) - 4, buf, 8))
      << "past the end";
  EXPECT_FALSE(fichero.f().Lee_En(-1, buf, 8));
}

// Three threads look nodes up all over a 40-cell network (cells load and
// are evicted all the time) while a fourth unloads every cell now and then
// and a fifth reads the file elsewhere; every record read under the
// network's lock matches the graph.
TEST(ConcurrenciaRedMapa, LookupsLoadsAndUnloadsShareTheNetwork) {
  std::vector<kt_mpvf::Red> entrada(2);
  entrada[0].grafo = Grafo_Prueba(40 * 25, 9u);
  entrada[0].opciones.nodos_por_celda = 25;
  entrada[1].grafo = Grafo_Prueba(30, 10u);
  const std::string bytes = kt_mpvf::Escribe_Seccion(entrada);
  FicheroRed fichero(bytes);
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  // Kept cells follow the memory available (on most machines all 40 fit):
  // fewer, so that cells are evicted while they are looked up.
  red.max_celdas_cargadas = 20;
  const kt_mpvf::Grafo& g = entrada[0].grafo;
  std::atomic<int> fallos{0};
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int t = 0; t < 3; t++) {
    hilos.emplace_back([&, t] {
      Azar azar(100u + t);
      for (int i = 0; i < 1500; i++) {
        const int id = azar.Entre(0, static_cast<int>(g.nodos.size()) - 1);
        TCriticalSectionQOREntra entra(red.Bloqueo());
        TCursorNodo c;
        if (!c.Carga(red, id) || c.Num_Arcos() != static_cast<int>(g.nodos[id].arcos.size())) {
          fallos++;
          continue;
        }
        for (int k = 0; k < c.Num_Arcos(); k++)
          if (c.Destino(k) != g.nodos[id].arcos[k].destino ||
              c.Clave(k) != static_cast<int>(g.nodos[id].arcos[k].clave))
            fallos++;
      }
    });
  }
  std::thread descarga([&] {
    while (!fin) {
      red.Descarga_Celdas();
      std::this_thread::yield();
    }
  });
  std::thread lector([&] {
    char buf[16];
    while (!fin)
      if (!fichero.f().Lee_En(0, buf, 16) || std::memcmp(buf, bytes.data(), 16) != 0) fallos++;
  });
  for (auto& h : hilos) h.join();
  fin = true;
  descarga.join();
  lector.join();
  EXPECT_EQ(fallos.load(), 0);
  EXPECT_LE(red.celdas_cargadas, 20);
}
