// Road routing on seeded grid maps (tools/gen_rutas_grid.py) of 100 x 100,
// 316 x 316 and 1000 x 1000 nodes (10,000, 100,000 and 1,000,000; the
// argument is the side; 1732 x 1732, 3,000,000, when KARTOVEL_RUTAS_3M is
// set: 10 pairs, without Routino, whose router ran for minutes on one
// request there), 0.001 degrees of latitude and 0.0013 of longitude
// apart, jittered,
// 95 % of the links kept, every tenth row and column a main road (class 9,
// also the coarse network), the others class 5; two-way arcs of haversine
// length; format '7' cells of about 4,000 nodes; every link a line feature
// of the first level's 20 x 20 tiles. 100 node pairs of the main component
// (20 on the grid of 1,000,000 nodes, where each of Routino's runs takes seconds).
// Each size runs its benchmarks one after the other on one grid.
//
//   - BuscaCamino: the path search node to node on the detailed network,
//     algorithm 0, no monitor, cells warm; median per pair beside a plain
//     binary-heap Dijkstra of our own (lazy deletion, stop at the target)
//     over the same stored lengths, whose costs it must equal
//     (cost_mismatches); steps (entries taken out that settle an arc) beside
//     the plain Dijkstra's entries taken out of its heap, peak open entries
//     and records, limit hits.
//     The same medians in this thread's processor time (cpu_*) beside the
//     wall times, for a machine other programs share.
//   - CalculaRuta: the whole request between the pairs' positions as the
//     routing thread fills it (monitor, 40.0 m, 20 instructions), beside
//     Routino (planetsplitter --prune-none, routino-router --shortest
//     --exact-nodes-only per pair: wall time and its own --logtime total),
//     alternated pair by pair. The map is opened again first, so that the
//     first request is cold (cold_first_ms; Routino's first run beside
//     it); the process's peak resident memory, grid and map making included.
//     Then the first pair as whole processes from exec, five runs each
//     alternated, medians (process_first_ms, routino_process_ms): our
//     program's start, the map opened and one request (bench/lector,
//     kt_lector ruta) against routino-router's run, and beside them a
//     program that does nothing (/bin/true, empty_process_ms): the cost of
//     any process from exec on this machine.
//   - GeneraInstrucciones: the guidance of a 20-point window of a built
//     route: time, tile lookups and tile cache hits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "ProcesoHijo.hpp"
#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "maps/vector/RedMapaMPVF.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kTeselas = 20;
constexpr int kLadoSinRoutino = 1500;
constexpr double kX0 = 6.999, kY0 = 44.999;

// Peak resident memory of this process so far [MiB] (VmHWM): the grids
// are made smallest first, so each size's figure is its own peak.
double Pico_Rss_MiB() {
  std::ifstream in("/proc/self/status");
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("VmHWM:", 0) == 0) return std::atof(l.c_str() + 6) / 1024.0;
  return 0;
}

double Metros(double x1, double y1, double x2, double y2) {
  const double r = M_PI / 180.0;
  const double a = std::sin((y2 - y1) * r / 2), b = std::sin((x2 - x1) * r / 2);
  const double h = a * a + std::cos(y1 * r) * std::cos(y2 * r) * b * b;
  return 2 * 6371000.0 * std::asin(std::sqrt(h));
}

double Mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Enlace {
  int a, b;
  bool principal;
  float longitud;
};

// A grid, its map file and the open map.
struct Rejilla {
  const int lado_;
  const double x1_, y1_;
  std::vector<std::pair<double, double>> nodos;
  std::vector<Enlace> enlaces;
  std::vector<std::pair<int, int>> pares;  // grid node indexes
  std::vector<int> id_red;                 // the detailed network's id of each grid node
  std::vector<std::vector<std::pair<int, float>>> vecinos;
  std::string dir;
  std::string ruta_mapa;
  std::unique_ptr<TMapaVectorialFast> mapa;
  kt_bench::TempStore almacen;
  bool ok = false;

  explicit Rejilla(int lado)
      : lado_(lado),
        x1_(7.0 + 0.0013 * (lado - 1) + 0.001),
        y1_(45.0 + 0.001 * (lado - 1) + 0.001) {
    char plantilla[] = "/tmp/kartovel-rutas-XXXXXX";
    dir = mkdtemp(plantilla);
    DString error;
    const TStringNomFitx datums(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
    if (Lista_Datums().Numero() == 0 && !Lista_Datums().LeeBin(datums, error))
      std::fprintf(stderr, "datum table: %s\n", error.c_str());
    // The language texts, read as the program reads them at start-up (the
    // cache it writes goes to the temporary folder): without them every
    // change of a route logs a missing text.
    {
      const DString exe = TStringNomFitx::Ret_Path_Exe();
      TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir) + "\\prog").c_str());
      TIdiomaDefGPS def(
          kt_platform::FromSystemPath(std::string(KARTOVEL_SOURCE_DIR) + "/resources/idioma.def")
              .c_str());
      if (!def.Init2(0, error, -1)) std::fprintf(stderr, "language file: %s\n", error.c_str());
      TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
    }
    const std::string texto = dir + "/rejilla.txt";
    const std::string orden = std::string("python3 ") + KARTOVEL_SOURCE_DIR +
                              "/tools/gen_rutas_grid.py " + texto + " " + std::to_string(lado_) +
                              (lado_ >= kLadoSinRoutino ? " 10" : lado_ >= 1000 ? " 20" : " 100");
    if (std::system(orden.c_str()) != 0) return;
    std::ifstream in(texto);
    std::string t;
    while (in >> t) {
      if (t == "N") {
        double x, y;
        in >> x >> y;
        nodos.emplace_back(x, y);
      } else if (t == "H") {
        Enlace e;
        int p;
        in >> e.a >> e.b >> p;
        e.principal = p != 0;
        enlaces.push_back(e);
      } else if (t == "P") {
        int a, b;
        in >> a >> b;
        pares.emplace_back(a, b);
      }
    }
    vecinos.resize(nodos.size());
    for (Enlace& e : enlaces) {
      e.longitud = static_cast<float>(
          Metros(nodos[e.a].first, nodos[e.a].second, nodos[e.b].first, nodos[e.b].second));
      vecinos[e.a].emplace_back(e.b, e.longitud);
      vecinos[e.b].emplace_back(e.a, e.longitud);
    }
    Escribe();
    Abre();
  }
  // Opens the map (again): its cells not loaded, no search made on it.
  void Abre() {
    DString error;
    mapa.reset();
    mapa = std::make_unique<TMapaVectorialFast>(nullptr);
    ok = mapa->Lee_Mapa(TStringNomFitx(ruta_mapa.c_str()), error, nullptr, nullptr, false);
    if (!ok) std::fprintf(stderr, "grid map: %s\n", error.c_str());
  }
  ~Rejilla() {
    mapa.reset();
    std::filesystem::remove_all(dir);
  }

  // The network of the grid's nodes (the coarse one: the main roads'),
  // numbered cell after cell as the map writer numbers a map's
  // (kt_mpvf::Celdas_Por_Cortes), with those cells.
  kt_mpvf::Grafo Grafo(bool grueso, std::vector<int>& ids, std::vector<kt_mpvf::CeldaDada>& celdas) const {
    kt_mpvf::Grafo g;
    ids.assign(nodos.size(), -1);
    std::vector<size_t> elegidos;
    std::vector<std::pair<double, double>> puntos;
    double caja[4] = {1e9, 1e9, -1e9, -1e9};
    for (size_t k = 0; k < nodos.size(); k++) {
      const int r = static_cast<int>(k) / lado_, c = static_cast<int>(k) % lado_;
      if (grueso && r % 10 != 0 && c % 10 != 0) continue;
      elegidos.push_back(k);
      puntos.push_back(nodos[k]);
      caja[0] = std::min(caja[0], nodos[k].first), caja[1] = std::min(caja[1], nodos[k].second);
      caja[2] = std::max(caja[2], nodos[k].first), caja[3] = std::max(caja[3], nodos[k].second);
    }
    const double margen = 0.001;
    const double caja_celdas[4] = {caja[0] - margen, caja[1] - margen, caja[2] + margen, caja[3] + margen};
    std::vector<int> orden;
    celdas = kt_mpvf::Celdas_Por_Cortes(puntos, caja_celdas, kt_mpvf::OpcionesRed().nodos_por_celda, orden);
    for (const int i : orden) {
      const size_t k = elegidos[static_cast<size_t>(i)];
      ids[k] = static_cast<int>(g.nodos.size());
      kt_mpvf::Nodo n;
      n.x = nodos[k].first;
      n.y = nodos[k].second;
      g.nodos.push_back(n);
    }
    for (size_t i = 0; i < enlaces.size(); i++) {
      const Enlace& e = enlaces[i];
      if (grueso && !e.principal) continue;
      kt_mpvf::Arco arco;
      arco.longitud = e.longitud;
      arco.clase = e.principal ? 9 : 5;
      arco.clave = static_cast<uint32_t>(i + 1);
      arco.principal = e.principal;
      arco.destino = ids[e.b];
      g.nodos[ids[e.a]].arcos.push_back(arco);
      arco.destino = ids[e.a];
      g.nodos[ids[e.b]].arcos.push_back(arco);
    }
    return g;
  }

  void Escribe() {
    kt_mpvf::Mapa m;
    m.version = 12;
    m.esquina_a[0] = kX0;
    m.esquina_a[1] = kY0;
    m.esquina_b[0] = x1_;
    m.esquina_b[1] = y1_;
    TProyeccion p;
    DString linea, error;
    p.Lee_IMP("1", error);
    p.Guarda_IMP(linea);
    m.proyeccion = linea.c_str();
    m.x0 = kX0;
    m.y0 = kY0;
    m.x1 = x1_;
    m.y1 = y1_;
    TCapasPolilineas vacio(nullptr);
    TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 100);
    vacio.Graba(out);
    int n = 0;
    char* b = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
    m.capas.assign(b, n);
    delete[] b;
    std::vector<int> ids;
    kt_mpvf::Red detallada, gruesa;
    gruesa.grafo = Grafo(true, ids, gruesa.opciones.celdas);
    detallada.grafo = Grafo(false, id_red, detallada.opciones.celdas);
    m.redes = {detallada, gruesa};
    m.almacenamiento = 1;
    // Each link cut at the tile borders it crosses.
    const double ancho = (x1_ - kX0) / kTeselas, alto = (y1_ - kY0) / kTeselas;
    std::vector<kt_mpvf::Tesela> teselas(kTeselas * kTeselas);
    for (int r = 0; r < kTeselas; r++)
      for (int c = 0; c < kTeselas; c++) {
        kt_mpvf::Tesela& t = teselas[r * kTeselas + c];
        t.min_x = kX0 + c * ancho;
        t.max_x = kX0 + (c + 1) * ancho;
        t.min_y = kY0 + r * alto;
        t.max_y = kY0 + (r + 1) * alto;
      }
    for (size_t i = 0; i < enlaces.size(); i++) {
      const auto [ax, ay] = nodos[enlaces[i].a];
      const auto [bx, by] = nodos[enlaces[i].b];
      std::vector<double> cortes{0.0, 1.0};
      for (int k = 1; k < kTeselas; k++) {
        const double x = kX0 + k * ancho, y = kY0 + k * alto;
        if ((ax - x) * (bx - x) < 0) cortes.push_back((x - ax) / (bx - ax));
        if ((ay - y) * (by - y) < 0) cortes.push_back((y - ay) / (by - ay));
      }
      std::sort(cortes.begin(), cortes.end());
      for (size_t k = 0; k + 1 < cortes.size(); k++) {
        const double t0 = cortes[k], t1 = cortes[k + 1], tm = (t0 + t1) / 2;
        const int c = static_cast<int>((ax + tm * (bx - ax) - kX0) / ancho);
        const int r = static_cast<int>((ay + tm * (by - ay) - kY0) / alto);
        kt_mpvf::Rasgo f;
        f.id = static_cast<int>(i + 1);
        f.capa = enlaces[i].principal ? 2 : 1;
        f.puntos = {{ax + t0 * (bx - ax), ay + t0 * (by - ay)},
                    {ax + t1 * (bx - ax), ay + t1 * (by - ay)}};
        teselas[r * kTeselas + c].rasgos.push_back(f);
      }
    }
    kt_mpvf::Nivel nivel;
    nivel.columnas = kTeselas;
    nivel.filas = kTeselas;
    for (const kt_mpvf::Tesela& t : teselas)
      nivel.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 8, false, true));
    m.niveles = {nivel};
    ruta_mapa = dir + "/rejilla.mpvf";
    std::ofstream(ruta_mapa, std::ios::binary) << kt_mpvf::Escribe_Mapa(m);
  }

  // Our plain Dijkstra: binary heap, lazy deletion, stop at the target;
  // `sacadas` counts the entries taken out of the heap.
  double Dijkstra(int a, int b, int& sacadas) const {
    std::vector<double> dist(nodos.size(), 1e300);
    using E = std::pair<double, int>;
    std::priority_queue<E, std::vector<E>, std::greater<E>> cola;
    dist[a] = 0;
    cola.emplace(0.0, a);
    sacadas = 0;
    while (!cola.empty()) {
      const auto [d, n] = cola.top();
      cola.pop();
      sacadas++;
      if (d > dist[n]) continue;
      if (n == b) return d;
      for (const auto& [v, l] : vecinos[n])
        if (d + l < dist[v]) {
          dist[v] = d + l;
          cola.emplace(dist[v], v);
        }
    }
    return -1;
  }

  void Escribe_OSM(const std::string& fichero) const {
    std::ofstream o(fichero);
    o << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
    char linea[160];
    for (size_t k = 0; k < nodos.size(); k++) {
      std::snprintf(linea, sizeof linea, "<node id='%zu' lat='%.9f' lon='%.9f' version='1'/>\n",
                    k + 1, nodos[k].second, nodos[k].first);
      o << linea;
    }
    for (size_t i = 0; i < enlaces.size(); i++)
      o << "<way id='" << i + 1 << "' version='1'><nd ref='" << enlaces[i].a + 1 << "'/><nd ref='"
        << enlaces[i].b + 1 << "'/><tag k='highway' v='residential'/></way>\n";
    o << "</osm>\n";
  }
};

// The grid of the side asked for; one at a time.
Rejilla& Datos(int lado) {
  static std::unique_ptr<Rejilla> r;
  if (!r || r->lado_ != lado) {
    r.reset();
    r = std::make_unique<Rejilla>(lado);
  }
  return *r;
}

using Reloj = std::chrono::steady_clock;
double Ms(Reloj::time_point a, Reloj::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// This thread's processor time [ms]: on a shared machine it leaves out the
// time other programs hold the processor.
double Ms_Cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_BuscaCamino(benchmark::State& state) {
  Rejilla& g = Datos(static_cast<int>(state.range(0)));
  if (!g.ok) {
    state.SkipWithError("grid map not made");
    return;
  }
  TRedMapa& red = *g.mapa->Redes()->detallada;
  const int a0 = config_global.Algorithm_Shortest_Route, p0 = config_global.Params_Shortest_Route;
  config_global.Algorithm_Shortest_Route = 0;
  config_global.Params_Shortest_Route = 15;
  std::vector<double> t_nuestro, t_plano, cpu_nuestro, cpu_plano;
  int distintos = 0, pasos_max = 0, abiertos_max = 0, registros_max = 0, limites = 0;
  double pasos_suma = 0, sacadas_suma = 0;
  for (auto _ : state) {
    t_nuestro.clear();
    t_plano.clear();
    cpu_nuestro.clear();
    cpu_plano.clear();
    for (const auto& [a, b] : g.pares) {
      TRuta ruta;
      double coste = 0;
      DString error;
      // Cells warm: the same search once before it is timed (it also
      // leaves the arcs it read in this thread's search tables, as the
      // plain Dijkstra below has its lists of neighbours ready).
      const int ia = g.id_red[static_cast<size_t>(a)], ib = g.id_red[static_cast<size_t>(b)];
      Busca_Camino(red, ia, ib, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
      const double c0 = Ms_Cpu();
      const auto t0 = Reloj::now();
      const bool ok = Busca_Camino(red, ia, ib, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
      const auto t1 = Reloj::now();
      const double c1 = Ms_Cpu();
      int sacadas = 0;
      const double plano = g.Dijkstra(a, b, sacadas);
      const auto t2 = Reloj::now();
      const double c2 = Ms_Cpu();
      t_nuestro.push_back(Ms(t0, t1));
      t_plano.push_back(Ms(t1, t2));
      cpu_nuestro.push_back(c1 - c0);
      cpu_plano.push_back(c2 - c1);
      if (!ok || std::fabs(coste - plano) > 1e-5 * std::max(1.0, plano)) distintos++;
      const TEstadisticaBusqueda& e = Estadistica_Busqueda();
      pasos_suma += e.pasos;
      sacadas_suma += sacadas;
      pasos_max = std::max(pasos_max, e.pasos);
      abiertos_max = std::max(abiertos_max, e.max_abiertos);
      registros_max = std::max(registros_max, e.max_registros);
      limites += e.limite_pasos ? 1 : 0;
    }
  }
  config_global.Algorithm_Shortest_Route = a0;
  config_global.Params_Shortest_Route = p0;
  const double m = Mediana(t_nuestro), p = Mediana(t_plano);
  state.counters["median_ms"] = m;
  state.counters["plain_dijkstra_median_ms"] = p;
  state.counters["ratio_to_plain"] = p > 0 ? m / p : 0;
  const double mc = Mediana(cpu_nuestro), pc = Mediana(cpu_plano);
  state.counters["cpu_median_ms"] = mc;
  state.counters["cpu_plain_dijkstra_median_ms"] = pc;
  state.counters["cpu_ratio_to_plain"] = pc > 0 ? mc / pc : 0;
  state.counters["cost_mismatches"] = distintos;
  const double busquedas = static_cast<double>(std::max<size_t>(1, g.pares.size() * state.iterations()));
  state.counters["mean_steps"] = pasos_suma / busquedas;
  state.counters["plain_dijkstra_mean_pops"] = sacadas_suma / busquedas;
  state.counters["max_steps"] = pasos_max;
  state.counters["peak_open"] = abiertos_max;
  state.counters["peak_records"] = registros_max;
  state.counters["step_limit_hits"] = limites;
}

void BM_CalculaRuta(benchmark::State& state) {
  Rejilla& g = Datos(static_cast<int>(state.range(0)));
  if (!g.ok) {
    state.SkipWithError("grid map not made");
    return;
  }
  // Routino's database of the same graph.
  const std::string osm = g.dir + "/rejilla.osm", base = g.dir + "/routino";
  std::filesystem::create_directories(base);
  if (g.lado_ < kLadoSinRoutino) g.Escribe_OSM(osm);
  const std::string divide = "planetsplitter --prune-none --dir=" + base + " " + osm + " > " +
                             g.dir + "/planetsplitter.log 2>&1";
  // Not on the grid of 3,000,000 nodes: one request of Routino's router
  // ran there for minutes without an answer.
  const bool routino = g.lado_ < kLadoSinRoutino && std::system(divide.c_str()) == 0;
  std::vector<double> t_nuestro, t_routino, t_routino_log;
  int fallos = 0;
  g.Abre();
  for (auto _ : state) {
    for (const auto& [a, b] : g.pares) {
      TRuta ruta;
      TMonitorProc monitor;
      TDadesCamiCurt d;
      d.inicio = TPuntoCoord(g.nodos[a].first, g.nodos[a].second);
      d.destino = TPuntoCoord(g.nodos[b].first, g.nodos[b].second);
      d.umbral_fuera = 40.0;
      d.limite_instrucciones = 20;
      d.monitor = &monitor;
      d.ruta = &ruta;
      const auto t0 = Reloj::now();
      if (!g.mapa->Calcula_Ruta(d, g.mapa.get()) && fallos++ == 0)
        std::fprintf(stderr, "%d x %d: first failed request %d -> %d: %s\n", g.lado_, g.lado_, a,
                     b, d.error.c_str());
      t_nuestro.push_back(Ms(t0, Reloj::now()));
      if (!routino) continue;
      char orden[512];
      std::snprintf(orden, sizeof orden,
                    "routino-router --dir=%s --shortest --exact-nodes-only --output-none "
                    "--logtime --lat1=%.9f --lon1=%.9f --lat2=%.9f --lon2=%.9f > %s/router.log 2>&1",
                    base.c_str(), g.nodos[a].second, g.nodos[a].first, g.nodos[b].second,
                    g.nodos[b].first, g.dir.c_str());
      const auto t1 = Reloj::now();
      if (std::system(orden) != 0) continue;
      t_routino.push_back(Ms(t1, Reloj::now()));
      // --logtime's "Finish Program" line holds the router's own total.
      std::ifstream log(g.dir + "/router.log");
      std::string l, ultima;
      while (std::getline(log, l))
        if (l.find("Finish Program") != std::string::npos) ultima = l.substr(l.rfind('['));
      int min = 0;
      double seg = 0;
      if (std::sscanf(ultima.c_str(), "[%d:%lf]", &min, &seg) == 2)
        t_routino_log.push_back((min * 60 + seg) * 1000.0);
    }
  }
  // The first request as whole processes: start, map, route.
  if (routino && !g.pares.empty()) {
    const auto [a, b] = g.pares[0];
    char coordenadas[4][32];
    std::snprintf(coordenadas[0], sizeof coordenadas[0], "%.9f", g.nodos[a].first);
    std::snprintf(coordenadas[1], sizeof coordenadas[1], "%.9f", g.nodos[a].second);
    std::snprintf(coordenadas[2], sizeof coordenadas[2], "%.9f", g.nodos[b].first);
    std::snprintf(coordenadas[3], sizeof coordenadas[3], "%.9f", g.nodos[b].second);
    const kt_bench::Comparacion c = kt_bench::Alterna(
        kt_bench::Lector({"ruta", g.ruta_mapa, coordenadas[0], coordenadas[1], coordenadas[2],
                          coordenadas[3]}),
        {"routino-router", "--dir=" + base, "--shortest", "--exact-nodes-only", "--output-none",
         std::string("--lat1=") + coordenadas[1], std::string("--lon1=") + coordenadas[0],
         std::string("--lat2=") + coordenadas[3], std::string("--lon2=") + coordenadas[2]},
        5);
    const kt_bench::Medida nuestra = c.Nuestra(), suya = c.Suya();
    if (!nuestra.ok || !suya.ok) state.SkipWithError("a whole-process first request failed");
    state.counters["process_first_ms"] = nuestra.segundos * 1000.0;
    state.counters["routino_process_ms"] = suya.segundos * 1000.0;
    state.counters["process_first_cpu_ms"] = nuestra.cpu_s * 1000.0;
    state.counters["routino_process_cpu_ms"] = suya.cpu_s * 1000.0;
    // What any process costs here from exec to its end, measured the same
    // way: a program that does nothing.
    std::vector<kt_bench::Medida> vacias;
    for (int k = 0; k < 5; k++) vacias.push_back(kt_bench::Ejecuta({"/bin/true"}));
    state.counters["empty_process_ms"] = kt_bench::Mediana(vacias).segundos * 1000.0;
  }
  const double m = Mediana(t_nuestro), r = Mediana(t_routino);
  state.counters["median_ms"] = m;
  state.counters["routino_wall_median_ms"] = r;
  state.counters["routino_logtime_median_ms"] = Mediana(t_routino_log);
  state.counters["ratio_to_routino_wall"] = r > 0 ? m / r : 0;
  state.counters["cold_first_ms"] = t_nuestro.empty() ? 0 : t_nuestro[0];
  state.counters["routino_first_wall_ms"] = t_routino.empty() ? 0 : t_routino[0];
  state.counters["peak_rss_mib"] = Pico_Rss_MiB();
  state.counters["nodes"] = static_cast<double>(g.nodos.size());
  state.counters["failed_requests"] = fallos;
  state.counters["routino_runs"] = static_cast<double>(t_routino.size());
}

void BM_GeneraInstrucciones(benchmark::State& state) {
  Rejilla& g = Datos(static_cast<int>(state.range(0)));
  if (!g.ok) {
    state.SkipWithError("grid map not made");
    return;
  }
  auto& red = static_cast<TRedMapaMPVF&>(*g.mapa->Redes()->detallada);
  const auto [a, b] = g.pares[0];
  TRuta ruta;
  int visitas = 0, cargas = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDadesCamiCurt d;
    d.inicio_red = d.inicio_ajustado = TPuntoCoord(g.nodos[a].first, g.nodos[a].second);
    d.destino_red = d.destino_ajustado = TPuntoCoord(g.nodos[b].first, g.nodos[b].second);
    d.ruta = &ruta;
    double coste = 0;
    DString error;
    Busca_Camino(red, g.id_red[static_cast<size_t>(a)], g.id_red[static_cast<size_t>(b)], -1.0, ruta, coste, nullptr,
                 nullptr, error, 1.05);
    Crea_Puntos_Ruta(red, d);
    int limite = std::min(20, ruta.Numero_Balizas() - 1);
    const int v0 = red.visitas_teselas, c0 = Cache_Celdas_MPVF().Cargas();
    state.ResumeTiming();
    TRedesMapa::Genera_Instrucciones(red, ruta, limite);
    state.PauseTiming();
    visitas += red.visitas_teselas - v0;
    cargas += Cache_Celdas_MPVF().Cargas() - c0;
    state.ResumeTiming();
  }
  state.counters["tile_lookups"] = benchmark::Counter(visitas, benchmark::Counter::kAvgIterations);
  state.counters["tile_cache_hits"] =
      benchmark::Counter(visitas - cargas, benchmark::Counter::kAvgIterations);
  state.counters["tile_loads"] = benchmark::Counter(cargas, benchmark::Counter::kAvgIterations);
}
// Each size's benchmarks together, smallest first, so that each grid is
// made once. The grid of 3,000,000 nodes (side 1732) runs only when the
// environment variable KARTOVEL_RUTAS_3M is set: its making and Routino's
// runs on it take minutes.
const bool registrados = [] {
  std::vector<int> lados{100, 316, 1000};
  if (std::getenv("KARTOVEL_RUTAS_3M")) lados.push_back(1732);
  for (int lado : lados) {
    benchmark::RegisterBenchmark("BM_BuscaCamino", BM_BuscaCamino)
        ->Arg(lado)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CalculaRuta", BM_CalculaRuta)
        ->Arg(lado)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GeneraInstrucciones", BM_GeneraInstrucciones)
        ->Arg(lado)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
