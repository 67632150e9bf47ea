// Cells decoded ahead on worker threads: the queue itself with decoders of
// the test's own, then a lazily read network whose lookups take cells that
// workers decoded from the file.
#include "maps/vector/AnticipoCeldas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/DString.hpp"
#include "data/routes/Ruta.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/RedMapaSupport.hpp"
#include "services/Config.hpp"

using namespace kt_red_test;

namespace {

// Waits until the decoders were called n times (each then is in progress or
// done, so Toma gives its cell).
void Espera_Llamadas(const std::atomic<int>& llamadas, int n) {
  while (llamadas.load() < n) std::this_thread::yield();
}

// A gate the test opens for a decoder that waits at it.
class Puerta {
 public:
  void Espera() {
    std::unique_lock<std::mutex> l(m_);
    llegados_++;
    cambio_.notify_all();
    cambio_.wait(l, [&] { return abierta_; });
  }
  void Espera_Llegada() {
    std::unique_lock<std::mutex> l(m_);
    cambio_.wait(l, [&] { return llegados_ > 0; });
  }
  void Abre() {
    std::lock_guard<std::mutex> l(m_);
    abierta_ = true;
    cambio_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cambio_;
  bool abierta_ = false;
  int llegados_ = 0;
};

std::vector<std::pair<int, TCeldaNodos::Registro>> Celdas(std::initializer_list<int> indices) {
  std::vector<std::pair<int, TCeldaNodos::Registro>> v;
  for (int i : indices) {
    TCeldaNodos::Registro r{};
    r.primer_nodo = i * 10;
    r.ultimo_nodo = i * 10 + 9;
    r.tam_bloque = 4;
    v.emplace_back(i, r);
  }
  return v;
}

// A block of four bytes holding the cell's first node id.
bool Decodifica(TCeldaNodos& c) {
  c.bloque.reset(new uint8_t[4]);
  std::memcpy(c.bloque.get(), &c.registro.primer_nodo, 4);
  return true;
}

int Primer_Nodo(const TCeldaNodos& c) {
  int v = 0;
  std::memcpy(&v, c.bloque.get(), 4);
  return v;
}

}  // namespace

TEST(AnticipoCeldas, DecodedCellsAreTakenQueuedOnesLeaveTheQueue) {
  TAnticipoCeldas a(1, 8);
  Puerta puerta;
  std::atomic<int> llamadas{0};
  // One worker, the newest asked first: cell 3 waits at the gate, 1 and 2
  // stay queued behind it.
  a.Pide(Celdas({1, 2, 3}), [&](TCeldaNodos& c) {
    llamadas++;
    if (c.registro.primer_nodo == 30) puerta.Espera();
    return Decodifica(c);
  });
  puerta.Espera_Llegada();
  TCeldaNodos c2;
  EXPECT_FALSE(a.Toma(2, c2)) << "a queued cell is the caller's to read";
  EXPECT_FALSE(c2.Cargada());
  // Cell 3 is in progress: Toma waits for it.
  std::thread abre([&] { puerta.Abre(); });
  TCeldaNodos c3;
  ASSERT_TRUE(a.Toma(3, c3));
  abre.join();
  ASSERT_TRUE(c3.Cargada());
  EXPECT_EQ(30, Primer_Nodo(c3));
  // The worker took cell 1 before it let go of cell 3: Toma gives it.
  TCeldaNodos c1;
  ASSERT_TRUE(a.Toma(1, c1));
  EXPECT_EQ(10, Primer_Nodo(c1));
  EXPECT_EQ(2, a.Tomadas());
  EXPECT_EQ(2, llamadas.load()) << "cell 2 was never decoded here";
  TCeldaNodos otra;
  EXPECT_FALSE(a.Toma(3, otra)) << "a cell is taken once";
}

TEST(AnticipoCeldas, RoomFailuresStopAndNoWorkers) {
  {
    SCOPED_TRACE("a queue of two cells keeps the newest");
    TAnticipoCeldas a(2, 2);
    std::atomic<int> llamadas{0};
    a.Pide(Celdas({1, 2, 3, 4, 5}), [&](TCeldaNodos& c) {
      llamadas++;
      return Decodifica(c);
    });
    Espera_Llamadas(llamadas, 2);
    std::vector<int> tomadas;
    for (int i = 1; i <= 5; i++) {
      TCeldaNodos c;
      if (a.Toma(i, c)) tomadas.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{4, 5}), tomadas);
    EXPECT_EQ(2, llamadas.load());
  }
  {
    SCOPED_TRACE("the oldest decoded cells are dropped for newer ones");
    TAnticipoCeldas a(1, 1);
    std::atomic<int> llamadas{0};
    auto cuenta = [&](TCeldaNodos& c) {
      llamadas++;
      return Decodifica(c);
    };
    // Room for two decoded: asked one at a time, cells 1 to 4 are all
    // decoded, 1 and 2 dropped.
    for (int i = 1; i <= 4; i++) {
      a.Pide(Celdas({i}), cuenta);
      Espera_Llamadas(llamadas, i);
    }
    // Cell 4 first: Toma waits for it, and its end drops cell 2.
    std::vector<int> tomadas;
    for (int i : {4, 1, 2, 3}) {
      TCeldaNodos c;
      if (a.Toma(i, c)) tomadas.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{4, 3}), tomadas);
  }
  {
    SCOPED_TRACE("a cell that fails to decode");
    TAnticipoCeldas a(1, 4);
    std::atomic<int> llamadas{0};
    a.Pide(Celdas({7}), [&](TCeldaNodos& c) {
      c.bloque.reset(new uint8_t[1]);
      llamadas++;
      return false;
    });
    Espera_Llamadas(llamadas, 1);
    TCeldaNodos c;
    EXPECT_FALSE(a.Toma(7, c));
    EXPECT_FALSE(c.Cargada());
  }
  {
    SCOPED_TRACE("stopped with a cell in progress and one queued");
    TAnticipoCeldas a(1, 4);
    Puerta puerta;
    a.Pide(Celdas({1, 2}), [&](TCeldaNodos& c) {
      if (c.registro.primer_nodo == 10) puerta.Espera();
      return Decodifica(c);
    });
    puerta.Espera_Llegada();
    std::thread abre([&] { puerta.Abre(); });
    a.Para();
    abre.join();
    TCeldaNodos c1, c2;
    EXPECT_FALSE(a.Toma(1, c1)) << "Para drops what was decoded";
    EXPECT_FALSE(a.Toma(2, c2));
    // Asked again after the stop, the cells are decoded again.
    std::atomic<int> llamadas{0};
    a.Pide(Celdas({1}), [&](TCeldaNodos& c) {
      llamadas++;
      return Decodifica(c);
    });
    Espera_Llamadas(llamadas, 1);
    EXPECT_TRUE(a.Toma(1, c1));
  }
  {
    SCOPED_TRACE("no workers");
    TAnticipoCeldas a(0, 4);
    a.Pide(Celdas({1}), Decodifica);
    TCeldaNodos c;
    EXPECT_FALSE(a.Toma(1, c));
  }
}

// A lazily read network of 40 cells: walking its nodes in order, every
// cell after the first few comes decoded ahead, and every record matches
// the graph. Reading the section again while workers are busy ends them
// first (they wait for the file's lock, which the reader holds).
TEST(AnticipoCeldas, NetworkLookupsTakeCellsDecodedAhead) {
  if (TAnticipoCeldas::Hilos_Maquina() == 0) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  std::vector<kt_mpvf::Red> entrada(2);
  entrada[0].grafo = Grafo_Prueba(40 * 25, 9u);
  entrada[0].opciones.nodos_por_celda = 25;
  // Cells in strips a degree wide with gaps between them, as a writer
  // cutting a grid's rows makes them: no two boxes touch.
  for (size_t k = 0; k < entrada[0].grafo.nodos.size(); k++) {
    entrada[0].grafo.nodos[k].x = 7.0 + static_cast<double>(k % 25) / 24.0;
    entrada[0].grafo.nodos[k].y = 45.0 + 0.01 * static_cast<double>(k / 25) + 0.0001 * static_cast<double>(k % 7);
  }
  entrada[1].grafo = Grafo_Prueba(30, 10u);
  const std::string bytes = kt_mpvf::Escribe_Seccion(entrada);
  FicheroRed fichero(bytes);
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  ASSERT_EQ(40, red.Num_Celdas());
  const kt_mpvf::Grafo& g = entrada[0].grafo;
  FicheroRed copias[2] = {FicheroRed(bytes, "1.bin"), FicheroRed(bytes, "2.bin")};
  for (int vuelta = 0; vuelta < 2; vuelta++) {
    SCOPED_TRACE(vuelta == 0 ? "first reading" : "read again while workers run");
    int fallos = 0;
    for (int id = 0; id < static_cast<int>(g.nodos.size()); id++) {
      // A pause at each cell's first node: on a loaded machine the walk
      // could otherwise reach every cell before a worker ran once.
      if (id % 25 == 0 && id > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      TCriticalSectionQOREntra entra(red.Bloqueo());
      TCursorNodo c;
      if (!c.Carga(red, id) || c.Num_Arcos() != static_cast<int>(g.nodos[id].arcos.size())) {
        fallos++;
        continue;
      }
      for (int k = 0; k < c.Num_Arcos(); k++)
        if (c.Destino(k) != g.nodos[id].arcos[k].destino) fallos++;
    }
    EXPECT_EQ(0, fallos);
    EXPECT_GT(red.Celdas_Anticipadas(), 0);
    // The first cell's lookup sets workers on its neighbours; the section
    // is read again at once.
    red.Descarga_Celdas();
    {
      TCriticalSectionQOREntra entra(red.Bloqueo());
      TCursorNodo c;
      ASSERT_TRUE(c.Carga(red, 0));
    }
    // (From another copy of the file: the workers move the first one's
    // position.)
    ASSERT_TRUE(redes.Lee(copias[vuelta]));
    EXPECT_EQ(0, red.Celdas_Anticipadas());
  }
}

// Which cells are decoded ahead: those nearest to the cell read or, while a
// search runs, to the search's start; a search hands back the start it
// found set.
TEST(AnticipoCeldas, CellsDecodedAheadAreThoseTheSearchReachesNext) {
  std::vector<kt_mpvf::Red> entrada(2);
  entrada[0].grafo = Grafo_Prueba(40 * 25, 9u);
  entrada[0].opciones.nodos_por_celda = 25;
  entrada[1].grafo = Grafo_Prueba(30, 10u);  // a coarse one: the detailed is read lazily
  // Forty strips from south to north, one cell each.
  for (size_t k = 0; k < entrada[0].grafo.nodos.size(); k++) {
    entrada[0].grafo.nodos[k].x = 7.0 + static_cast<double>(k % 25) / 240.0;
    entrada[0].grafo.nodos[k].y = 45.0 + 0.01 * static_cast<double>(k / 25);
  }
  FicheroRed fichero(kt_mpvf::Escribe_Seccion(entrada));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  ASSERT_EQ(40, red.Num_Celdas());
  auto como_conjunto = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  TCriticalSectionQOREntra entra(red.Bloqueo());
  TPuntoCoord centro;
  EXPECT_FALSE(red.Centro_Busqueda(centro));
  EXPECT_EQ((std::vector<int>{28, 29, 31, 32}), como_conjunto(red.Celdas_A_Anticipar(30)));
  // A search from the south strip: the cells next to its start, the loaded
  // ones left out.
  const TPuntoCoord sur(7.05, 45.0);
  red.Pon_Centro_Busqueda(&sur);
  ASSERT_TRUE(red.Carga_Celda(0) && red.Carga_Celda(2));
  const std::vector<int> cerca = red.Celdas_A_Anticipar(30);
  EXPECT_EQ((std::vector<int>{1, 3, 4, 5}), cerca) << "nearest first";
  red.Pon_Centro_Busqueda(nullptr);
  EXPECT_EQ((std::vector<int>{28, 29, 31, 32}), como_conjunto(red.Celdas_A_Anticipar(30)));

  // A search hands back the start it found set: none, or an outer one's.
  for (const bool fuera : {false, true}) {
    SCOPED_TRACE(fuera ? "within an outer search's start" : "alone");
    const TPuntoCoord otro(7.02, 45.2);
    red.Pon_Centro_Busqueda(fuera ? &otro : nullptr);
    TRuta ruta;
    double coste = 0;
    DString error;
    // Found or not: the test graph's arcs are drawn at random.
    Busca_Camino(red, 5, 900, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
    EXPECT_EQ(fuera, red.Centro_Busqueda(centro));
    if (fuera) {
      EXPECT_EQ(45.2, centro.y);
    }
  }
  red.Pon_Centro_Busqueda(nullptr);
}

// A search from the south strip to the north one over a bridge of 1 m:
// reading the destination's cell sets the cells next to the start to be
// decoded ahead (which the search would reach next), not those next to
// the destination.
TEST(AnticipoCeldas, ASearchDecodesAheadTheCellsNearItsStart) {
  if (TAnticipoCeldas::Hilos_Maquina() == 0) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  std::vector<kt_mpvf::Red> entrada(2);
  kt_mpvf::Grafo& g = entrada[0].grafo;
  g.nodos.resize(40 * 25);
  uint32_t clave = 1;
  auto une = [&](int a, int b, float longitud) {
    kt_mpvf::Arco x;
    x.destino = b;
    x.longitud = longitud;
    x.clase = 5;
    x.clave = clave++;
    g.nodos[a].arcos.push_back(x);
    x.destino = a;
    g.nodos[b].arcos.push_back(x);
  };
  for (int k = 0; k < 40 * 25; k++) {
    g.nodos[k].x = 7.0 + static_cast<double>(k % 25) / 240.0;
    g.nodos[k].y = 45.0 + 0.01 * static_cast<double>(k / 25);
    if (k % 25 != 24) une(k, k + 1, 1000);
    if (k + 25 < 40 * 25) une(k, k + 25, 1000);
  }
  const int inicio = 5, destino = 39 * 25 + 5;
  une(inicio, destino, 1);
  entrada[0].opciones.nodos_por_celda = 25;
  entrada[1].grafo = Grafo_Prueba(30, 10u);
  FicheroRed fichero(kt_mpvf::Escribe_Seccion(entrada));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  ASSERT_EQ(40, red.Num_Celdas());
  const int params = config_global.Params_Shortest_Route;
  config_global.Params_Shortest_Route = 15;
  TRuta ruta;
  double coste = 0;
  DString error;
  const bool hallado = Busca_Camino(red, inicio, destino, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
  config_global.Params_Shortest_Route = params;
  ASSERT_TRUE(hallado) << error.c_str();
  EXPECT_LT(coste, 100.0) << "over the bridge";
  TCriticalSectionQOREntra entra(red.Bloqueo());
  ASSERT_TRUE(red.Celda(0).Cargada() && red.Celda(39).Cargada());
  EXPECT_TRUE(red.Celda_Pedida(1) || red.Celda(1).Cargada());
  for (int i = 35; i <= 38; i++) EXPECT_FALSE(red.Celda_Pedida(i)) << "cell " << i << " beside the destination";
}
