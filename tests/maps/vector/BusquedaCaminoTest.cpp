// The path search on writer-made networks and route requests on the fast
// map of MapaRutasSupport.hpp.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "MapaRutasSupport.hpp"
#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/CorredorRuta.hpp"
#include "maps/vector/ListaAbierta.hpp"

using namespace kt_rutas_test;
using kt_red_test::FicheroRed;

namespace {

// Settings of the search, restored afterwards.
class Opciones {
 public:
  Opciones(int algoritmo, int parametros)
      : a_(config_global.Algorithm_Shortest_Route), p_(config_global.Params_Shortest_Route) {
    config_global.Algorithm_Shortest_Route = algoritmo;
    config_global.Params_Shortest_Route = parametros;
  }
  ~Opciones() {
    config_global.Algorithm_Shortest_Route = a_;
    config_global.Params_Shortest_Route = p_;
  }

 private:
  int a_, p_;
};

// A network read from the writer's section (format '7', all at once).
struct RedEscrita {
  explicit RedEscrita(const kt_mpvf::Grafo& g) {
    kt_mpvf::Red r;
    r.grafo = g;
    fichero = std::make_unique<FicheroRed>(kt_mpvf::Escribe_Seccion({r}));
    redes = std::make_unique<TRedesMapa>(new TRedMapa(true), new TRedMapa(false));
    EXPECT_TRUE(redes->Lee(fichero->f(), false, 0, nullptr));
  }
  TRedMapa& red() { return *redes->detallada; }
  std::unique_ptr<FicheroRed> fichero;
  std::unique_ptr<TRedesMapa> redes;
};

kt_mpvf::Grafo Nodos(int n) {
  kt_mpvf::Grafo g;
  g.nodos.resize(n);
  for (int k = 0; k < n; k++) {
    g.nodos[k].x = 7.0 + 0.001 * k;
    g.nodos[k].y = 45.0 + 0.0005 * (k % 2);
  }
  return g;
}

kt_mpvf::Arco Arco(int destino, float longitud, int clase = 5, int tipo = 0) {
  kt_mpvf::Arco a;
  a.destino = destino;
  a.longitud = longitud;
  a.clase = clase;
  a.tipo = tipo;
  a.clave = static_cast<uint32_t>(destino + 1);
  return a;
}

class Busqueda : public kt_test::ConDatums {};

}  // namespace

TEST_F(Busqueda, CostsAndRoadRules) {
  struct Caso {
    const char* nombre;
    int algoritmo, opciones, clase, tipo;
    bool abierto;
    int barrera;
    double coste;  // < 0: no path
  };
  const Caso casos[] = {
      {"algorithm 0: the length", 0, 15, 5, 0, true, 0, 60},
      {"class 3: half", 1, 15, 3, 0, true, 0, 30},
      {"class 1: half", 1, 15, 1, 0, true, 0, 30},
      {"class 4: a third", 1, 15, 4, 0, true, 0, 20},
      {"class 5: a fifth", 1, 15, 5, 0, true, 0, 12},
      {"class 12", 1, 15, 12, 0, true, 0, 5},
      {"class 0 refused by default", 1, 15, 0, 0, true, 0, -1},
      {"class 0 admitted with 32", 1, 47, 0, 0, true, 0, 30},
      {"kind 7 refused by default", 0, 15, 5, 7, true, 0, -1},
      {"kind 7 with 16", 0, 31, 5, 7, true, 0, 60},
      {"kind 6 used by default", 0, 15, 5, 6, true, 0, 60},
      {"kind 6 not without 1", 0, 14, 5, 6, true, 0, -1},
      {"kind 2 needs 2", 0, 13, 5, 2, true, 0, -1},
      {"kind 4 needs 4", 0, 11, 5, 4, true, 0, -1},
      {"kind 5 needs 8", 0, 7, 5, 5, true, 0, -1},
      {"a closed arc by default", 0, 15, 5, 0, false, 0, 60},
      {"a closed arc refused with 64", 0, 79, 5, 0, false, 0, -1},
      {"a barrier", 0, 15, 5, 0, true, 3, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Opciones o(c.algoritmo, c.opciones);
    kt_mpvf::Grafo g = Nodos(2);
    kt_mpvf::Arco a = Arco(1, 60.0f, c.clase, c.tipo);
    a.abierto = c.abierto;
    a.barrera = c.barrera;
    g.nodos[0].arcos.push_back(a);
    RedEscrita r(g);
    TRuta ruta;
    double coste = -1;
    DString error;
    const bool ok = Busca_Camino(r.red(), 0, 1, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
    ASSERT_EQ(ok, c.coste >= 0) << error.c_str();
    if (!ok) {
      EXPECT_STREQ(error.c_str(), "Error, could not calculate this short route.");
      continue;
    }
    EXPECT_NEAR(coste, c.coste, 1e-4);
    ASSERT_NE(ruta.puntos_onroad, nullptr);
    ASSERT_EQ(ruta.puntos_onroad->Numero(), 2);
    EXPECT_EQ((*ruta.puntos_onroad)[0].nodo, 0);
    EXPECT_EQ((*ruta.puntos_onroad)[0].arco, 2);
    EXPECT_FLOAT_EQ((*ruta.puntos_onroad)[0].longitud, 60.0f);
    EXPECT_EQ((*ruta.puntos_onroad)[1].nodo, 1);
    EXPECT_EQ((*ruta.puntos_onroad)[1].arco, -1);
  }
}

TEST_F(Busqueda, TurnsDeadEndsStopsAndLimits) {
  Opciones o(0, 15);
  // 0 - 1 - 2 (a dead end) and 1 -> 3, banned when arriving from 0.
  kt_mpvf::Grafo g = Nodos(4);
  g.nodos[0].arcos = {Arco(1, 100)};
  g.nodos[1].arcos = {Arco(0, 100), Arco(2, 100), Arco(3, 100)};
  g.nodos[1].arcos[2].giros = 0xfffc;  // entering arc 2 from arc 0 (towards 0): banned
  g.nodos[2].arcos = {Arco(1, 100)};
  RedEscrita r(g);
  struct Caso {
    const char* nombre;
    int inicio, destino;
    bool ok;
  };
  const Caso casos[] = {
      {"the banned pair, and no U-turn at the dead end", 0, 3, false},
      {"another incoming arc", 2, 3, true},
      {"no turn rule at the start", 1, 3, true},
      {"start equal to destination", 2, 2, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRuta ruta;
    double coste = -1;
    DString error;
    EXPECT_EQ(Busca_Camino(r.red(), c.inicio, c.destino, -1.0, ruta, coste, nullptr, nullptr,
                           error, 1.05),
              c.ok);
  }
  // A stop through the monitor: false, without a text.
  TMonitorProc monitor;
  monitor.stop = true;
  kt_mpvf::Grafo largo = Nodos(400);
  for (int k = 0; k + 1 < 400; k++) {
    largo.nodos[k].arcos.push_back(Arco(k + 1, 80));
    largo.nodos[k + 1].arcos.push_back(Arco(k, 80));
  }
  RedEscrita rl(largo);
  TRuta ruta;
  double coste = 0;
  DString error;
  EXPECT_FALSE(Busca_Camino(rl.red(), 0, 399, -1.0, ruta, coste, &monitor, nullptr, error, 1.05));
  EXPECT_TRUE(error.IsEmpty());
  // The open list holds 10000 entries.
  TListaAbierta lista;
  TListaAbierta::Entrada e{};
  for (int i = 0; i < TListaAbierta::kMaxEntradas; i++) {
    e.valor = static_cast<float>(i % 7);
    lista.Inserta(e);
  }
  EXPECT_THROW(lista.Inserta(e), TXErrorLimitesCaminoCorto);
  // Smallest first, the earlier of equal values first.
  TListaAbierta dos;
  for (int i = 0; i < 4; i++) {
    e.valor = i < 2 ? 1.0f : 0.5f;
    e.arco = static_cast<uint32_t>(i);
    dos.Inserta(e);
  }
  std::vector<int> orden;
  while (dos.Extrae(e)) orden.push_back(static_cast<int>(e.arco));
  EXPECT_EQ(orden, (std::vector<int>{2, 3, 0, 1}));
  // Against a sorted reference, taking out between insertions. First
  // values at or above the last one out, many equal, steps from a thousandth to a million (values beyond the
  // ring, buckets narrowed and widened); then, the list emptied, smaller
  // values as a negative length would give.
  std::mt19937 azar(65);
  TListaAbierta lista3;
  std::set<std::pair<uint32_t, uint32_t>> referencia;  // value bits, order
  std::vector<float> valores;
  float ultimo = 0.0f;
  auto saca = [&](int paso) {
    const auto [bits, n] = *referencia.begin();
    referencia.erase(referencia.begin());
    ASSERT_TRUE(lista3.Extrae(e)) << "step " << paso;
    ASSERT_EQ(e.arco, n) << "step " << paso;
    EXPECT_EQ(e.valor, valores[n]);
    ultimo = e.valor;
  };
  for (int paso = 0; paso < 40000; paso++) {
    const bool menor = paso >= 30000 && azar() % 4 == 0;
    if (paso == 30000)
      while (!referencia.empty() && !testing::Test::HasFatalFailure()) saca(paso);
    if (referencia.empty() || azar() % 20 < 11) {
      const uint32_t clase = azar() % 10;
      const float salto = clase < 7   ? static_cast<float>(azar() % 40) * 0.25f
                          : clase < 9 ? static_cast<float>(azar() % 5) * 0.001f
                                      : static_cast<float>(azar() % 1000) * 1000.0f;
      const float v = menor ? ultimo - 1.5f : ultimo + salto;
      const uint32_t n = static_cast<uint32_t>(valores.size());
      e.valor = v;
      e.arco = n;
      lista3.Inserta(e);
      valores.push_back(v);
      referencia.insert({TListaAbierta::Bits(v), n});
      continue;
    }
    saca(paso);
    if (testing::Test::HasFatalFailure()) return;
  }
  // Every entry left comes out, in order, and then none.
  while (!referencia.empty()) {
    saca(-1);
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_FALSE(lista3.Extrae(e));
}

// The lean search's list against a sorted reference, taking out between
// insertions: many equal values, steps from a thousandth to a million
// (values beyond the ring, buckets narrowed and widened); its limit; a
// value below the last one out refused.
TEST(ListaRapida, OrderLimitAndSmallerValues) {
  std::mt19937 azar(66);
  TListaRapida lista;
  std::set<std::pair<uint32_t, uint32_t>> referencia;  // value bits, order
  std::vector<float> valores;
  float ultimo = 0.0f;
  TListaRapida::Entrada e{};
  auto saca = [&]() {
    const auto [bits, n] = *referencia.begin();
    referencia.erase(referencia.begin());
    ASSERT_TRUE(lista.Extrae(e));
    ASSERT_EQ(static_cast<uint32_t>(e.destino), n);
    EXPECT_EQ(TListaRapida::Valor(e), valores[n]);
    EXPECT_EQ(e.padre, static_cast<uint16_t>(n * 7));
    EXPECT_EQ(e.banderas, static_cast<uint8_t>(n % 4));
    ultimo = TListaRapida::Valor(e);
  };
  for (int paso = 0; paso < 40000; paso++) {
    if (referencia.empty() || azar() % 20 < 11) {
      const uint32_t clase = azar() % 10;
      const float salto = clase < 7   ? static_cast<float>(azar() % 40) * 0.25f
                          : clase < 9 ? static_cast<float>(azar() % 5) * 0.001f
                                      : static_cast<float>(azar() % 1000) * 1000.0f;
      const uint32_t n = static_cast<uint32_t>(valores.size());
      ASSERT_TRUE(lista.Inserta(ultimo + salto, static_cast<int32_t>(n), static_cast<uint16_t>(n * 7),
                                static_cast<uint8_t>(n % 3), static_cast<uint8_t>(n % 4)));
      valores.push_back(ultimo + salto);
      referencia.insert({TListaAbierta::Bits(ultimo + salto), n});
      continue;
    }
    saca();
    if (testing::Test::HasFatalFailure()) return;
  }
  // A smaller value is refused: what comes out after it is every entry
  // left, in order, and then none.
  EXPECT_FALSE(lista.Inserta(ultimo - 1.0f, 0, 0, 0, 0));
  while (!referencia.empty()) {
    saca();
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_FALSE(lista.Extrae(e));
  // 10000 entries at most; the peak is the search's own.
  lista.Vacia();
  EXPECT_EQ(lista.Maximo(), 0);
  for (int i = 0; i < TListaRapida::kMaxEntradas; i++)
    ASSERT_TRUE(lista.Inserta(static_cast<float>(i % 7), i, 0, 0, 0));
  EXPECT_THROW(lista.Inserta(1.0f, 0, 0, 0, 0), TXErrorLimitesCaminoCorto);
  EXPECT_EQ(lista.Maximo(), TListaRapida::kMaxEntradas);
}

namespace {

// The nodes of the route a search found, first to last.
std::vector<int> Nodos_Ruta(const TRuta& ruta) {
  std::vector<int> v;
  if (ruta.puntos_onroad)
    for (int k = 0; k < ruta.puntos_onroad->Numero(); k++) v.push_back((*ruta.puntos_onroad)[k].nodo);
  return v;
}

// 0 - 1 - 2 - 3 (100 m a link, or `corto`) and 0 - 4 - 3 (125 m a link,
// kind 6 from 0 to 4), two-way, one key per link.
kt_mpvf::Grafo Dos_Caminos(float corto) {
  kt_mpvf::Grafo g = Nodos(5);
  uint32_t clave = 1;
  auto une = [&](int a, int b, float l, int tipo) {
    kt_mpvf::Arco x = Arco(b, l, 5, tipo);
    x.clave = clave;
    g.nodos[a].arcos.push_back(x);
    x.destino = a;
    g.nodos[b].arcos.push_back(x);
    clave++;
  };
  une(0, 1, corto, 0);
  une(1, 2, corto, 0);
  une(2, 3, corto, 0);
  une(0, 4, 125, 6);
  une(4, 3, 125, 0);
  return g;
}

}  // namespace

TEST_F(Busqueda, ASearchAfterOthersAnswersAsAFreshOne) {
  // One thread's searches keep the arcs they read: other settings, the
  // temporary nodes of a request and a network read again must not see
  // the arcs read before.
  Opciones o(0, 15);
  RedEscrita r(Dos_Caminos(100));
  struct Caso {
    const char* nombre;
    int opciones, inicio, destino;
    double coste;
    std::vector<int> nodos;
  };
  auto busca = [&](const Caso& c) {
    SCOPED_TRACE(c.nombre);
    config_global.Params_Shortest_Route = c.opciones;
    TRuta ruta;
    double coste = 0;
    DString error;
    ASSERT_TRUE(Busca_Camino(r.red(), c.inicio, c.destino, -1.0, ruta, coste, nullptr, nullptr,
                             error, 1.05));
    EXPECT_NEAR(coste, c.coste, 1e-3);
    EXPECT_EQ(Nodos_Ruta(ruta), c.nodos);
  };
  // A request from the middle of 1 - 2 to 3: copies of 1 and 2 stand in
  // their place during its search, without the arcs to each other. Its
  // steps count the arcs it settled.
  auto pide = [&](const char* nombre) {
    SCOPED_TRACE(nombre);
    config_global.Params_Shortest_Route = 15;
    TReferenciaRed ref;
    ref.clave = 2;
    ref.desde = 1;
    ref.hasta = 2;
    ref.posicion = 0.5f;
    ref.punto = TPuntoCoord(7.0015, 45.00025);
    TRuta ruta;
    TDadesCamiCurt d;
    d.ruta = &ruta;
    EXPECT_TRUE(Calcula_Camino(r.red(), d, -1, ref, 3, TReferenciaRed(), nullptr, 2))
        << d.error.c_str();
    EXPECT_EQ(Nodos_Ruta(ruta), (std::vector<int>{kNodoTemporalInicio, 2, 3}));
    return Estadistica_Busqueda().pasos;
  };
  const int pasos = pide("the first request");
  const Caso casos[] = {
      {"node 1's own arcs after its copy", 15, 1, 3, 200, {1, 2, 3}},
      {"node 2's own arcs after its copy", 15, 2, 0, 200, {2, 1, 0}},
  };
  for (const Caso& c : casos) busca(c);
  EXPECT_EQ(pide("the copies again after the nodes"), pasos);
  const Caso opciones[] = {
      {"kind 6 allowed", 15, 0, 3, 250, {0, 4, 3}},
      {"kind 6 refused", 14, 0, 3, 300, {0, 1, 2, 3}},
      {"kind 6 allowed again", 15, 0, 3, 250, {0, 4, 3}},
  };
  for (const Caso& c : opciones) busca(c);
  {
    // A larger network searched in between (as a request searches the
    // coarse and the detailed network by turns): its tables serve this
    // network after it, and what its searches read of nodes 0 to 4 (links
    // of 10 m there) is not taken for this network's arcs.
    kt_mpvf::Grafo g = Dos_Caminos(10);
    const kt_mpvf::Grafo mas = Nodos(40);
    for (size_t k = g.nodos.size(); k < mas.nodos.size(); k++) g.nodos.push_back(mas.nodos[k]);
    g.nodos[39].arcos.push_back(Arco(3, 20));
    RedEscrita mayor(g);
    config_global.Params_Shortest_Route = 15;
    TRuta ruta;
    double coste = 0;
    DString error;
    ASSERT_TRUE(Busca_Camino(mayor.red(), 0, 3, -1.0, ruta, coste, nullptr, nullptr, error, 1.05));
    EXPECT_EQ(Nodos_Ruta(ruta), (std::vector<int>{0, 1, 2, 3}));
    for (const Caso& c : opciones) busca(c);
  }
  // The same network read again from another file: 50 m links.
  FicheroRed otro([] {
    kt_mpvf::Red rr;
    rr.grafo = Dos_Caminos(50);
    return kt_mpvf::Escribe_Seccion({rr});
  }());
  ASSERT_TRUE(r.redes->Lee(otro.f(), false, 0, nullptr));
  busca({"the new lengths", 15, 0, 3, 150, {0, 1, 2, 3}});
}

namespace {

class Peticion : public MapaAbierto {
 protected:
  void SetUp() override {
    MapaAbierto::SetUp();
    ASSERT_TRUE(Abre(Mapa(Vias_Cruce(), Grafo_Cruce(true))));
  }
};

}  // namespace

TEST_F(Peticion, RequestsOnTheMap) {
  Opciones o(0, 15);
  struct Caso {
    const char* nombre;
    TPuntoCoord desde, hasta;
    bool ok;
    const char* error;
    int en_carretera;
    std::vector<const char*> nombres;  // first and last points
  };
  const Caso casos[] = {
      {"along three roads", {7.0203, 45.0052}, {7.0102, 45.0149}, true, "", 1, {"Start", "End"}},
      {"10 m apart, 550 m from any road", {7.0080, 45.0100}, {7.0081, 45.0100}, true, "", 0,
       {"Start", "End"}},
      {"both ends on one node", {7.005, 45.005}, {7.005, 45.005}, true, "", 0, {"Start", "End"}},
      {"both ends at one place of an arc", {7.0203, 45.0051}, {7.02031, 45.0051}, true, "", 0,
       {"Start", "End"}},
      {"the destination before the start", {7.06, 45.06}, {7.07, 45.07}, false,
       "Not found any reference at dest.!", 0, {}},
      {"no reference at the start", {7.06, 45.06}, {7.0203, 45.0052}, false,
       "Not found any reference at start!", 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRuta ruta;
    TDadesCamiCurt d;
    d.inicio = c.desde;
    d.destino = c.hasta;
    d.ruta = &ruta;
    d.en_carretera = 9;
    ASSERT_EQ(mapa_->Calcula_Ruta(d, mapa_.get()), c.ok) << d.error.c_str();
    if (!c.ok) {
      EXPECT_STREQ(d.error.c_str(), c.error);
      continue;
    }
    EXPECT_EQ(d.en_carretera, c.en_carretera);
    ASSERT_GE(ruta.Numero_Balizas(), 2);
    EXPECT_STREQ(ruta.Punto(0).nom.c_str(), c.nombres[0]);
    EXPECT_STREQ(ruta.Punto(ruta.Numero_Balizas() - 1).nom.c_str(), c.nombres[1]);
    EXPECT_DOUBLE_EQ(d.limite_inicio, 30000.0);
    if (c.en_carretera) {
      ASSERT_NE(ruta.puntos_onroad, nullptr);
      EXPECT_EQ(ruta.puntos_onroad->Numero(), ruta.Numero_Balizas());
      EXPECT_EQ(ruta.puntos_onroad->asa_red, Red().Asa());
      // One manoeuvre between: at node 1 onto road C. Road A leaves node 1
      // 20 degrees right of straight on, so C is the second road right.
      ASSERT_EQ(ruta.Numero_Balizas(), 3);
      EXPECT_STREQ(ruta.Punto(1).nom.c_str(), "Carrer C");
      EXPECT_EQ(ruta.Punto(1).simbolo, 1201);
      EXPECT_EQ(ruta.Punto(0).simbolo, 401);
      EXPECT_EQ(ruta.Punto(2).simbolo, 402);
      // The legs run along the roads from the snapped start to the snapped
      // destination.
      const TPolilineaCoords* t0 = ruta.Polilinea_Tramo(0);
      const TPolilineaCoords* t1 = ruta.Polilinea_Tramo(1);
      ASSERT_TRUE(t0 && t1);
      EXPECT_NEAR(t0->puntos[0].x, 7.0203, 1e-5);
      EXPECT_NEAR(t1->puntos[t1->Numero_Puntos() - 1].x, 7.0102, 1e-5);
      EXPECT_NEAR(t1->puntos[t1->Numero_Puntos() - 1].y, 45.015, 1e-5);
      EXPECT_NEAR(t0->longitud + t1->longitud,
                  Metros(7.0203, 45.005, 7.015, 45.005) + Metros(7.015, 45.005, 7.015, 45.015) +
                      Metros(7.015, 45.015, 7.0102, 45.015),
                  1.0);
    }
    // The temporary nodes are gone.
    TCursorNodo t;
    ASSERT_TRUE(t.Carga(Red(), 1));
    for (int i = 0; i < t.Num_Arcos(); i++) EXPECT_GE(t.Destino(i), 0);
  }
  // Another map than the one asked: false without a text.
  TDadesCamiCurt d;
  TRuta ruta;
  d.ruta = &ruta;
  EXPECT_FALSE(mapa_->Calcula_Ruta(d, nullptr));
  EXPECT_TRUE(d.error.IsEmpty());
  // Another configured datum.
  const int antes = config_global.Datum;
  config_global.Datum = antes == 0 ? 1 : 0;
  d.inicio = TPuntoCoord(7.0203, 45.0052);
  d.destino = TPuntoCoord(7.0102, 45.0149);
  EXPECT_FALSE(mapa_->Calcula_Ruta(d, mapa_.get()));
  EXPECT_STREQ(d.error.c_str(), "Datum error: Datum should be configured to WGS84 for routing");
  config_global.Datum = antes;
}

TEST_F(Busqueda, TwentyThousandStepsNearTheDestinationOnlyWithAMonitor) {
  Opciones o(0, 15);
  // A snake of 25,000 nodes 4 m apart inside 700 m: the destination is
  // always within 1 km, the path from its first node to its last is long.
  constexpr int kPorFila = 160, kNodos = 25000;
  kt_mpvf::Grafo g;
  g.nodos.resize(kNodos);
  for (int k = 0; k < kNodos; k++) {
    const int fila = k / kPorFila, columna = fila % 2 ? kPorFila - 1 - k % kPorFila : k % kPorFila;
    g.nodos[k].x = 7.0 + columna * 0.00005;
    g.nodos[k].y = 45.0 + fila * 0.00004;
    if (k + 1 < kNodos) g.nodos[k].arcos.push_back(Arco(k + 1, 4.0f));
  }
  RedEscrita r(g);
  struct Caso {
    bool con_monitor;
    bool ok;
  };
  for (const Caso& c : {Caso{false, true}, Caso{true, false}}) {
    SCOPED_TRACE(c.con_monitor);
    TMonitorProc monitor;
    TRuta ruta;
    double coste = 0;
    DString error;
    EXPECT_EQ(Busca_Camino(r.red(), 0, kNodos - 1, -1.0, ruta, coste,
                           c.con_monitor ? &monitor : nullptr, nullptr, error, 1.05),
              c.ok);
    EXPECT_EQ(Estadistica_Busqueda().limite_pasos, c.con_monitor);
    if (c.con_monitor) {
      EXPECT_EQ(Estadistica_Busqueda().pasos, 100 + 20000);
      EXPECT_STREQ(error.c_str(), "Error, could not calculate this short route.");
      EXPECT_GT(monitor.total, 0);
    }
  }
}

TEST_F(Busqueda, CorridorOfACoarseRoute) {
  Opciones o(0, 15);
  // From 0 to 1 (7.0 -> 7.2 degrees along 45 N) through 2 on the coarse
  // route's line or through 3, 0.2 degrees north of it.
  struct Caso {
    const char* nombre;
    bool principal_recta;  // the arcs through 2 are main roads
    bool corredor;
    bool ok;
    int por;  // the node the path passes
  };
  const Caso casos[] = {
      {"main roads along the corridor", true, true, true, 2},
      {"outside the end boxes only main roads; node 3 lies outside the corridor", false, true,
       false, -1},
      {"without a corridor the shorter way", false, false, true, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kt_mpvf::Grafo g;
    g.nodos.resize(4);
    const double xy[4][2] = {{7.0, 45.0}, {7.2, 45.0}, {7.1, 45.0}, {7.1, 45.2}};
    for (int k = 0; k < 4; k++) {
      g.nodos[k].x = xy[k][0];
      g.nodos[k].y = xy[k][1];
    }
    kt_mpvf::Arco a = Arco(2, 8000), b = Arco(1, 8000), d = Arco(3, 23000), e = Arco(1, 23000);
    a.principal = b.principal = c.principal_recta;
    d.principal = e.principal = true;
    g.nodos[0].arcos = {a, d};
    g.nodos[2].arcos = {b};
    g.nodos[3].arcos = {e};
    RedEscrita r(g);
    TRuta gruesa;
    for (int k = 0; k <= 20; k++) gruesa.Anyade_Punto_Nombre(TPuntoCoord(7.0 + 0.01 * k, 45.0), DString());
    TCorredorRuta corredor(gruesa, 0.001);
    EXPECT_EQ(corredor.rectangulos.size(), 20u);
    EXPECT_EQ(corredor.Tramo_de_Punto(TPuntoCoord(7.105, 45.0), 3), 9) << "the first from the hint less one";
    EXPECT_EQ(corredor.Tramo_de_Punto(TPuntoCoord(7.1, 45.2), 3), -1);
    TRuta ruta;
    double coste = 0;
    DString error;
    ASSERT_EQ(Busca_Camino(r.red(), 0, 1, -1.0, ruta, coste, nullptr,
                           c.corredor ? &corredor : nullptr, error, 1.05),
              c.ok);
    if (c.ok) {
      EXPECT_EQ((*ruta.puntos_onroad)[1].nodo, c.por);
    }
  }
}

namespace {

// A network whose geometry throws once armed: a failure inside a search.
class RedQueLanza : public TRedMapa {
 public:
  RedQueLanza() : TRedMapa(true) {}
  bool Obten_Geometria_Arco(int&, float, const TPuntoCoord&, const TPuntoCoord&,
                            TPolilineaCoords&) override {
    if (lanza) throw std::runtime_error("geometry");
    return false;
  }
  bool lanza = false;
};

}  // namespace

TEST_F(Busqueda, AnExceptionLeavesNoTemporaryNodes) {
  Opciones o(0, 15);
  kt_mpvf::Grafo g = Nodos(3);
  g.nodos[0].arcos = {Arco(1, 100)};
  g.nodos[1].arcos = {Arco(0, 100), Arco(2, 100)};
  g.nodos[2].arcos = {Arco(1, 100)};
  kt_mpvf::Red rr;
  rr.grafo = g;
  FicheroRed fichero(kt_mpvf::Escribe_Seccion({rr}));
  auto* red = new RedQueLanza();
  TRedesMapa redes(red, new TRedMapa(false));
  ASSERT_TRUE(redes.Lee(fichero.f(), false, 0, nullptr));
  TReferenciaRed ref;
  ref.clave = 2;
  ref.desde = 0;
  ref.hasta = 1;
  ref.posicion = 0.5f;
  ref.punto = TPuntoCoord(7.0005, 45.00025);
  TRuta ruta;
  TDadesCamiCurt d;
  d.ruta = &ruta;
  d.rumbo = 1.0;  // the first expansion asks the geometry of the arcs
  red->lanza = true;
  EXPECT_FALSE(Calcula_Camino(*red, d, -1, ref, 2, TReferenciaRed(), nullptr, 0));
  EXPECT_STREQ(d.error.c_str(), "Undef exception TRedMapa::Calcula_Camino");
  // The copies of nodes 0 and 1 are gone: their arcs lead to real nodes.
  for (int n : {0, 1}) {
    TCursorNodo c;
    ASSERT_TRUE(c.Carga(*red, n));
    for (int i = 0; i < c.Num_Arcos(); i++) EXPECT_GE(c.Destino(i), 0) << n;
  }
  EXPECT_EQ(red->clave_inicio, -1);
  // Without the failure the same request makes its route.
  red->lanza = false;
  d.error = DString();
  EXPECT_TRUE(Calcula_Camino(*red, d, -1, ref, 2, TReferenciaRed(), nullptr, 0));
  EXPECT_EQ(d.en_carretera, 1);
}

TEST_F(Peticion, OffRoadStartPoints) {
  Opciones o(0, 15);
  // Straight north of the vertex (7.020, 45.005) of road 2: the snapped
  // start is that vertex.
  const float vy = 45.005f;
  struct Caso {
    double metros;
    std::vector<std::pair<const char*, int>> primeros;
  };
  for (const Caso& c : {Caso{39.9, {{"Start", 401}}}, Caso{40.5, {{"Start", 401}, {"OnRoadStart", 801}}}}) {
    SCOPED_TRACE(c.metros);
    TRuta ruta;
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(7.020, static_cast<double>(vy) + c.metros / 111194.93);
    d.destino = TPuntoCoord(7.0102, 45.0149);
    d.ruta = &ruta;
    d.limite_instrucciones = 0;  // every manoeuvre at once
    ASSERT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
    EXPECT_NEAR(d.inicio_ajustado.x, 7.020, 1e-5);
    for (size_t i = 0; i < c.primeros.size(); i++) {
      EXPECT_STREQ(ruta.Punto(static_cast<int>(i)).nom.c_str(), c.primeros[i].first);
      EXPECT_EQ(ruta.Punto(static_cast<int>(i)).simbolo, c.primeros[i].second);
    }
    EXPECT_EQ((*ruta.puntos_onroad)[0].nodo, c.primeros.size() == 2 ? -1 : kNodoTemporalInicio);
    EXPECT_EQ(ruta.puntos_onroad->puntos_procesados, ruta.Numero_Balizas());
  }
}

namespace {

// The map with a coarse network: none, one node, two nodes without arcs
// (no position finds a reference on it), or two roads apart under the
// ends of the long request (both ends snap, no coarse path joins them).
class PeticionGruesa : public MapaAbierto {
 protected:
  bool Abre_Con(int nodos_gruesa, bool dos_vias = false) {
    kt_mpvf::Grafo gruesa;
    gruesa.nodos.resize(nodos_gruesa);
    for (int k = 0; k < nodos_gruesa; k++) {
      gruesa.nodos[k].x = 7.005 + 0.02 * k;
      gruesa.nodos[k].y = 45.005;
    }
    if (dos_vias) {
      gruesa.nodos.clear();
      for (auto [x, y] : {std::pair{7.005, 45.0}, {7.010, 45.010}, {7.022, 45.0}, {7.027, 45.010}}) {
        kt_mpvf::Nodo n;
        n.x = x;
        n.y = y;
        gruesa.nodos.push_back(n);
      }
      Une(gruesa, 0, 1, 101, 9);
      Une(gruesa, 2, 3, 102, 9);
    }
    return Abre(Mapa(Vias_Cruce(), Grafo_Cruce(true), {},
                     gruesa.nodos.empty() ? nullptr : &gruesa));
  }
};

}  // namespace

TEST_F(PeticionGruesa, CoarseNetworkOnlyForLongTrips) {
  Opciones o(0, 15);
  struct Caso {
    const char* nombre;
    int nodos_gruesa;
    bool dos_vias;
    double hasta_x;  // from 7.0062 along road A and B
    bool ok;
    const char* error;
  };
  const Caso casos[] = {
      {"1000 m or closer: the detailed network only", 2, false, 7.0189, true, ""},
      {"farther, no reference on the coarse network: the detailed network alone", 2, false,
       7.0249, true, ""},
      {"farther, both ends on coarse roads that do not meet: the coarse search fails", 0, true,
       7.0249, false, "Error, could not calculate this short route. KO red1"},
      {"a coarse network of one node counts as none", 1, false, 7.0249, true, ""},
      {"one network: any distance", 0, false, 7.0249, true, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_TRUE(Abre_Con(c.nodos_gruesa, c.dos_vias));
    TRuta ruta;
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(7.0062, 45.0052);
    d.destino = TPuntoCoord(c.hasta_x, 45.0051);
    d.ruta = &ruta;
    EXPECT_EQ(mapa_->Calcula_Ruta(d, mapa_.get()), c.ok) << d.error.c_str();
    EXPECT_STREQ(d.error.c_str(), c.error);
    if (c.ok) {
      EXPECT_EQ(d.en_carretera, 1);
    }
  }
}

// A coarse network whose cells all fit in the memory kept for it stays
// decoded after the coarse search, so that the next request reads nothing;
// one the cache cannot hold whole is unloaded after each search.
TEST_F(PeticionGruesa, CoarseCellsStayWhenTheyAllFit) {
  for (const bool caben : {true, false}) {
    SCOPED_TRACE(caben ? "every cell fits" : "fewer kept than the network has");
    // The crossing's roads again as the coarse network, in cells of three
    // nodes: two whose boxes hold the request's ends, two more of nodes
    // without roads to the north-east. Read lazily.
    kt_mpvf::Grafo gruesa;
    for (auto [x, y] : {std::pair{7.005, 45.005}, {7.015, 45.015}, {7.005, 45.015},
                        {7.015, 45.005}, {7.025, 45.005}, {7.025, 45.012},
                        {7.030, 45.030}, {7.032, 45.031}, {7.034, 45.032},
                        {7.036, 45.033}, {7.038, 45.034}, {7.040, 45.035}}) {
      kt_mpvf::Nodo n;
      n.x = x;
      n.y = y;
      gruesa.nodos.push_back(n);
    }
    Une(gruesa, 0, 3, 1);
    Une(gruesa, 3, 4, 2);
    Une(gruesa, 3, 1, 3);
    Une(gruesa, 1, 2, 4);
    ASSERT_TRUE(Abre(Mapa(Vias_Cruce(), Grafo_Cruce(true), {}, &gruesa, {}, 3)));
    TRedMapa& red = *mapa_->Redes()->gruesa;
    ASSERT_EQ(4, red.Num_Celdas());
    ASSERT_TRUE(red.Perezosa());
    // The two cells of the roads fit either way.
    if (!caben) red.max_celdas_cargadas = 3;
    int64_t lecturas = 0;
    for (int vuelta = 0; vuelta < 2; vuelta++) {
      TRuta ruta;
      TDadesCamiCurt d;
      d.inicio = TPuntoCoord(7.0062, 45.0052);
      d.destino = TPuntoCoord(7.0249, 45.0051);
      d.ruta = &ruta;
      ASSERT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
      if (vuelta == 0) {
        lecturas = red.lecturas_celdas;
        ASSERT_GE(lecturas, 2) << "both ends' cells were read";
      }
      if (caben) {
        EXPECT_EQ(2, red.celdas_cargadas);
        EXPECT_EQ(lecturas, red.lecturas_celdas) << "the second request read no coarse cell again";
      } else {
        EXPECT_EQ(0, red.celdas_cargadas);
        if (vuelta == 1) {
          EXPECT_EQ(2 * lecturas, red.lecturas_celdas) << "unloaded, the cells were read again";
        }
      }
    }
  }
}

namespace {

// A town of 24 x 24 streets (0.0012 degrees of longitude and 0.0008 of
// latitude apart) whose every tenth row and column up to the twentieth is
// a main road, the coarse network as the routing benchmark's grids have
// it: its one cell is the box of its nodes, rows and columns 0 to 20, so
// that the streets past the last main roads lie outside it. The detailed
// network's one cell is the box of its nodes too: the nodes of its last
// column lie on the edge of its greatest x.
constexpr int kLadoPueblo = 24, kUltimaPrincipal = 20;

int Nodo_Pueblo(int fila, int columna) { return fila * kLadoPueblo + columna; }
TPuntoCoord Punto_Pueblo(int fila, int columna) {
  return TPuntoCoord(7.001 + 0.0012 * columna, 45.001 + 0.0008 * fila);
}

std::string Mapa_Pueblo() {
  kt_mpvf::Grafo detallada, gruesa;
  std::vector<int> gruesa_de(kLadoPueblo * kLadoPueblo, -1);
  for (int f = 0; f < kLadoPueblo; f++)
    for (int c = 0; c < kLadoPueblo; c++) {
      kt_mpvf::Nodo n;
      n.x = Punto_Pueblo(f, c).x;
      n.y = Punto_Pueblo(f, c).y;
      detallada.nodos.push_back(n);
      if ((f % 10 == 0 || c % 10 == 0) && f <= kUltimaPrincipal && c <= kUltimaPrincipal) {
        gruesa_de[Nodo_Pueblo(f, c)] = static_cast<int>(gruesa.nodos.size());
        gruesa.nodos.push_back(n);
      }
    }
  int clave = 1;
  auto une = [&](int a, int b, bool principal) {
    Une(detallada, a, b, clave, principal ? 9 : 5);
    if (principal) Une(gruesa, gruesa_de[a], gruesa_de[b], clave, 9);
    clave++;
  };
  for (int f = 0; f < kLadoPueblo; f++)
    for (int c = 0; c + 1 < kLadoPueblo; c++)
      une(Nodo_Pueblo(f, c), Nodo_Pueblo(f, c + 1),
          f % 10 == 0 && f <= kUltimaPrincipal && c < kUltimaPrincipal);
  for (int f = 0; f + 1 < kLadoPueblo; f++)
    for (int c = 0; c < kLadoPueblo; c++)
      une(Nodo_Pueblo(f, c), Nodo_Pueblo(f + 1, c),
          c % 10 == 0 && c <= kUltimaPrincipal && f < kUltimaPrincipal);
  return Mapa({}, detallada, {}, &gruesa);
}

class PeticionPueblo : public MapaAbierto {};

}  // namespace

// A request with an end beyond the coarse network (past its last main
// road) routes on the detailed network alone, and an end on the edge of a
// cell's greatest x finds its node; such requests failed with "Not found
// any reference at dest.! KO red1" before (on the benchmark's grid of
// 10,000 nodes, the requests from and to node 999, the easternmost node of
// its cell, past the coarse network's).
TEST_F(PeticionPueblo, EndsBeyondTheCoarseNetworkStillGetARoute) {
  Opciones o(0, 15);
  ASSERT_TRUE(Abre(Mapa_Pueblo()));
  struct Caso {
    const char* nombre;
    int fila_a, columna_a, fila_b, columna_b;
  };
  const Caso casos[] = {
      {"both ends inside the coarse network: its corridor", 2, 2, 18, 19},
      {"the destination past the last main column", 5, 2, 9, 22},
      {"the start past the last main row", 22, 3, 5, 15},
      {"both ends past the last main road", 22, 22, 21, 1},
      {"the start on the last column, the edge of the detailed network's cell", 9, 23, 3, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRuta ruta;
    TMonitorProc monitor;
    TDadesCamiCurt d;
    d.inicio = Punto_Pueblo(c.fila_a, c.columna_a);
    d.destino = Punto_Pueblo(c.fila_b, c.columna_b);
    ASSERT_GT(d.inicio.Distancia(d.destino, DIST_ESFERA2), 1000.0);
    d.monitor = &monitor;
    d.ruta = &ruta;
    ASSERT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
    EXPECT_TRUE(d.error.IsEmpty()) << d.error.c_str();
    EXPECT_EQ(d.en_carretera, 1);
    ASSERT_NE(ruta.puntos_onroad, nullptr);
    const TVectorOnRoad& tabla = *ruta.puntos_onroad;
    ASSERT_GE(tabla.Numero(), 2);
    EXPECT_EQ(tabla[0].nodo, Nodo_Pueblo(c.fila_a, c.columna_a));
    EXPECT_EQ(tabla[tabla.Numero() - 1].nodo, Nodo_Pueblo(c.fila_b, c.columna_b));
    // The shortest path: every street of the town is open and two-way.
    double longitud = 0;
    for (int k = 0; k < tabla.Numero(); k++) longitud += tabla[k].longitud;
    TRuta sola;
    double coste = 0;
    DString error;
    ASSERT_TRUE(Busca_Camino(Red(), Nodo_Pueblo(c.fila_a, c.columna_a),
                             Nodo_Pueblo(c.fila_b, c.columna_b), -1.0, sola, coste, nullptr,
                             nullptr, error, 2.0));
    EXPECT_NEAR(longitud, coste, 0.01);
  }
}
