// Whole fast vector maps from their source text (see ConstruyeMapa.hpp).
#include "ConstruyeMapa.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>

#include "EscritorGeocodes.hpp"
#include "EscritorTesela.hpp"

namespace kt_mpvf {

namespace {

using Punto = std::pair<double, double>;

constexpr int kMaxArcos = 7;
constexpr size_t kMaxPuntosRasgo = 2000;  // a feature holds at most 2047
constexpr int kCallesPorBloque = 64;
constexpr double kMaxTeselas = 1e6;
// The pieces the grid lines cut the roads' segments into, on one level: a
// source at the node limit whose every segment crosses a tile edge. Each
// piece costs a point and may cost a feature, so a few segments drawn
// across a wide map of small tiles would otherwise ask for unbounded time
// and memory.
constexpr double kMaxPiezas = 1e7;

// One arc cut from a road: its source nodes, in the road's order.
struct Tramo {
  int via = 0;
  std::vector<int> nodos;
  int clave = 0;  // feature identifier and arc key, from 1
  bool en_red = false;
};

// Cuts the roads at the nodes they share and at their ends; an arc that
// would begin and end at one node is cut once more at its middle point.
std::vector<Tramo> Corta_Vias(const FuenteMapa& f) {
  std::vector<int> usos(f.nodos.size(), 0);
  std::vector<char> extremo(f.nodos.size(), 0);
  std::vector<std::vector<int>> vias;
  for (const ViaFuente& v : f.vias) {
    std::vector<int> n;
    for (int k : v.nodos)
      if (n.empty() || n.back() != k) n.push_back(k);
    for (int k : n) usos[k]++;
    if (n.size() >= 2) extremo[n.front()] = extremo[n.back()] = 1;
    vias.push_back(std::move(n));
  }
  std::vector<Tramo> tramos;
  auto anyade = [&](int via, std::vector<int> nodos) {
    if (nodos.front() == nodos.back()) {
      if (nodos.size() < 4) return;  // a loop of two points has no middle to cut at
      const size_t m = nodos.size() / 2;
      std::vector<int> b(nodos.begin() + static_cast<long>(m), nodos.end());
      nodos.resize(m + 1);
      tramos.push_back({via, std::move(nodos)});
      tramos.push_back({via, std::move(b)});
      return;
    }
    tramos.push_back({via, std::move(nodos)});
  };
  for (size_t i = 0; i < vias.size(); i++) {
    const std::vector<int>& n = vias[i];
    if (n.size() < 2) continue;
    std::vector<int> actual = {n[0]};
    for (size_t k = 1; k < n.size(); k++) {
      actual.push_back(n[k]);
      if (k + 1 == n.size() || usos[n[k]] >= 2 || extremo[n[k]]) {
        anyade(static_cast<int>(i), actual);
        actual = {n[k]};
      }
    }
  }
  for (size_t i = 0; i < tramos.size(); i++) tramos[i].clave = static_cast<int>(i) + 1;
  return tramos;
}

// The strongly connected parts of a directed graph (Kosaraju, without
// recursion): the part of each node.
std::vector<int> Partes_Fuertes(const std::vector<std::vector<int>>& ida) {
  const size_t n = ida.size();
  std::vector<std::vector<int>> vuelta(n);
  for (size_t a = 0; a < n; a++)
    for (int b : ida[a]) vuelta[static_cast<size_t>(b)].push_back(static_cast<int>(a));
  std::vector<int> orden;
  std::vector<char> visto(n, 0);
  for (size_t r = 0; r < n; r++) {
    if (visto[r]) continue;
    std::vector<std::pair<int, size_t>> pila = {{static_cast<int>(r), 0}};
    visto[r] = 1;
    while (!pila.empty()) {
      auto& [v, i] = pila.back();
      if (i < ida[static_cast<size_t>(v)].size()) {
        const int w = ida[static_cast<size_t>(v)][i++];
        if (!visto[static_cast<size_t>(w)]) visto[static_cast<size_t>(w)] = 1, pila.push_back({w, 0});
      } else {
        orden.push_back(v);
        pila.pop_back();
      }
    }
  }
  std::vector<int> parte(n, -1);
  int partes = 0;
  for (auto it = orden.rbegin(); it != orden.rend(); ++it) {
    if (parte[static_cast<size_t>(*it)] >= 0) continue;
    std::vector<int> pila = {*it};
    parte[static_cast<size_t>(*it)] = partes;
    while (!pila.empty()) {
      const int v = pila.back();
      pila.pop_back();
      for (int w : vuelta[static_cast<size_t>(v)])
        if (parte[static_cast<size_t>(w)] < 0) parte[static_cast<size_t>(w)] = partes, pila.push_back(w);
    }
    partes++;
  }
  return parte;
}

// The arcs of `tramos` that `elegido` accepts, at most 7 per node, and of
// them those whose both ends lie in the largest part where every node can
// be reached from every other along the roads' directions.
std::vector<int> Parte_Mayor(const FuenteMapa& f, const std::vector<Tramo>& tramos, const std::vector<char>& elegido) {
  const size_t num_nodos = f.nodos.size();
  std::vector<int> grado(num_nodos, 0);
  std::vector<std::vector<int>> ida(num_nodos);
  std::vector<int> usados;
  for (size_t i = 0; i < tramos.size(); i++) {
    if (!elegido[i]) continue;
    const int a = tramos[i].nodos.front(), b = tramos[i].nodos.back();
    if (grado[a] >= kMaxArcos || grado[b] >= kMaxArcos) continue;
    grado[a]++, grado[b]++;
    const int sentido = f.vias[static_cast<size_t>(tramos[i].via)].sentido;
    if (sentido >= 0) ida[static_cast<size_t>(a)].push_back(b);
    if (sentido <= 0) ida[static_cast<size_t>(b)].push_back(a);
    usados.push_back(static_cast<int>(i));
  }
  const std::vector<int> parte = Partes_Fuertes(ida);
  std::map<int, int> tam;
  for (size_t v = 0; v < num_nodos; v++)
    if (grado[v] > 0) tam[parte[v]]++;
  int mayor = -1, cuenta = 0;
  for (auto [p, n] : tam)
    if (n > cuenta) mayor = p, cuenta = n;
  std::vector<int> r;
  for (int i : usados)
    if (parte[static_cast<size_t>(tramos[static_cast<size_t>(i)].nodos.front())] == mayor &&
        parte[static_cast<size_t>(tramos[static_cast<size_t>(i)].nodos.back())] == mayor)
      r.push_back(i);
  return r;
}

// The network over the arcs `ids`, its nodes numbered cell after cell
// (Celdas_Por_Cortes over the box `caja`), so that a cell of nodes covers
// a compact area; `celdas` receives the cells. `id_nodo` receives the
// network id of each source node (-1: not in it).
Grafo Red_De(const FuenteMapa& f, const std::vector<Tramo>& tramos, const std::vector<int>& ids,
             bool giros, const double caja[4], int por_celda, std::vector<CeldaDada>& celdas,
             std::vector<int>& id_nodo) {
  std::vector<int> nodos;
  id_nodo.assign(f.nodos.size(), -1);
  for (int i : ids)
    for (int k : {tramos[i].nodos.front(), tramos[i].nodos.back()})
      if (id_nodo[k] < 0) id_nodo[k] = 0, nodos.push_back(k);
  std::vector<std::pair<double, double>> puntos;
  puntos.reserve(nodos.size());
  for (int k : nodos) puntos.push_back(f.nodos[static_cast<size_t>(k)]);
  std::vector<int> orden;
  celdas = Celdas_Por_Cortes(puntos, caja, por_celda, orden);
  Grafo g;
  for (size_t i = 0; i < orden.size(); i++) {
    const int k = nodos[static_cast<size_t>(orden[i])];
    id_nodo[k] = static_cast<int>(i);
    Nodo n;
    n.x = f.nodos[k].first;
    n.y = f.nodos[k].second;
    g.nodos.push_back(n);
  }
  for (int i : ids) {
    const Tramo& t = tramos[i];
    const ViaFuente& v = f.vias[t.via];
    double largo = 0;
    for (size_t k = 0; k + 1 < t.nodos.size(); k++) {
      const auto& p = f.nodos[t.nodos[k]];
      const auto& q = f.nodos[t.nodos[k + 1]];
      largo += Longitud_Metros(p.first, p.second, q.first, q.second);
    }
    Arco a;
    a.longitud = static_cast<float>(largo);
    a.clase = v.clase;
    a.tipo = v.tipo;
    a.clave = static_cast<uint32_t>(t.clave);
    a.principal = v.principal;
    const int ia = id_nodo[t.nodos.front()], ib = id_nodo[t.nodos.back()];
    a.destino = ib;
    a.barrera = v.sentido == -1 ? 1 : 0;  // kept, closed, so that turns may name it
    g.nodos[ia].arcos.push_back(a);
    a.destino = ia;
    a.barrera = v.sentido == 1 ? 1 : 0;
    g.nodos[ib].arcos.push_back(a);
  }
  // No turning back at a junction: entering arc j from arc j (the way one came) is forbidden.
  if (giros)
    for (Nodo& n : g.nodos)
      if (n.arcos.size() >= 2)
        for (size_t j = 0; j < n.arcos.size(); j++)
          n.arcos[j].giros = static_cast<uint16_t>(0xffffu & ~(3u << (2 * j)));
  return g;
}

// The grid of a level over the map's extent.
struct Rejilla {
  double x0, y0, lx, ly;
  int columnas, filas;
  int Indice(double x, double y) const {
    const int c = std::clamp(static_cast<int>(std::floor((x - x0) / lx)), 0, columnas - 1);
    const int r = std::clamp(static_cast<int>(std::floor((y - y0) / ly)), 0, filas - 1);
    return r * columnas + c;
  }
};

// The line cut at every grid line it crosses: points of each piece and
// the tile it lies in, in order.
std::vector<std::pair<int, std::vector<Punto>>> Recorta(const Rejilla& g, const std::vector<Punto>& linea) {
  std::vector<std::pair<int, std::vector<Punto>>> r;
  for (size_t k = 0; k + 1 < linea.size(); k++) {
    const Punto a = linea[k], b = linea[k + 1];
    std::vector<double> t = {0.0, 1.0};
    auto cortes = [&](double u, double v, double o, double l) {
      if (u == v) return;
      const double lo = std::min(u, v), hi = std::max(u, v);
      for (double c = o + std::ceil((lo - o) / l) * l; c < hi; c += l)
        if (c > lo) t.push_back((c - u) / (v - u));
    };
    cortes(a.first, b.first, g.x0, g.lx);
    cortes(a.second, b.second, g.y0, g.ly);
    std::sort(t.begin(), t.end());
    for (size_t i = 0; i + 1 < t.size(); i++) {
      if (t[i + 1] - t[i] < 1e-12) continue;
      auto en = [&](double s) { return Punto{a.first + s * (b.first - a.first), a.second + s * (b.second - a.second)}; };
      const Punto p = en(t[i]), q = en(t[i + 1]), m = en((t[i] + t[i + 1]) / 2);
      const int celda = g.Indice(m.first, m.second);
      if (r.empty() || r.back().first != celda || r.back().second.size() >= kMaxPuntosRasgo)
        r.push_back({celda, {p}});
      r.back().second.push_back(q);
    }
  }
  return r;
}

// The pieces Recorta cuts the roads into on the grid, counted without
// cutting: each segment is one piece and one more for every grid line it
// crosses. Counting stops past `limite`.
double Piezas(const FuenteMapa& f, const std::vector<Tramo>& tramos, const Rejilla& g, double limite) {
  auto lineas = [](double u, double v, double o, double l) {
    const double lo = std::min(u, v), hi = std::max(u, v);
    return std::max(0.0, std::ceil((hi - o) / l) - std::floor((lo - o) / l) - 1);
  };
  double n = 0;
  for (const Tramo& tr : tramos) {
    for (size_t k = 0; k + 1 < tr.nodos.size(); k++) {
      const Punto& a = f.nodos[static_cast<size_t>(tr.nodos[k])];
      const Punto& b = f.nodos[static_cast<size_t>(tr.nodos[k + 1])];
      n += 1 + lineas(a.first, b.first, g.x0, g.lx) + lineas(a.second, b.second, g.y0, g.ly);
    }
    if (n > limite) break;
  }
  return n;
}

// A piece of an arc in one tile, before the tile is written: its arc, not
// its road's name, which a road crossing many tiles would otherwise hold
// once for every piece.
struct Pieza {
  int tramo = 0;
  std::vector<Punto> puntos;
};

Nivel Nivel_De(const FuenteMapa& f, const std::vector<Tramo>& tramos, const Rejilla& g, double umbral,
               bool con_puntos) {
  std::vector<std::vector<Pieza>> piezas(static_cast<size_t>(g.columnas * g.filas));
  for (size_t i = 0; i < tramos.size(); i++) {
    std::vector<Punto> linea;
    for (int k : tramos[i].nodos) linea.push_back(f.nodos[k]);
    for (auto& [celda, puntos] : Recorta(g, linea))
      piezas[static_cast<size_t>(celda)].push_back({static_cast<int>(i), std::move(puntos)});
  }
  std::vector<std::vector<const PuntoFuente*>> pdis(con_puntos ? piezas.size() : 0);
  if (con_puntos)
    for (const PuntoFuente& p : f.puntos) pdis[static_cast<size_t>(g.Indice(p.x, p.y))].push_back(&p);
  Nivel n;
  n.columnas = g.columnas;
  n.filas = g.filas;
  n.umbral = umbral;
  // Each tile takes its features (and its roads' names) only while it is
  // written.
  for (int r = 0; r < g.filas; r++)
    for (int c = 0; c < g.columnas; c++) {
      const size_t i = static_cast<size_t>(r * g.columnas + c);
      Tesela x;
      x.min_x = g.x0 + c * g.lx;
      x.max_x = g.x0 + (c + 1) * g.lx;
      x.min_y = g.y0 + r * g.ly;
      x.max_y = g.y0 + (r + 1) * g.ly;
      for (Pieza& pieza : piezas[i]) {
        const Tramo& tr = tramos[static_cast<size_t>(pieza.tramo)];
        Rasgo rasgo;
        rasgo.capa = f.vias[tr.via].capa;
        rasgo.id = tr.clave;
        rasgo.nombre = f.vias[tr.via].nombre;
        rasgo.puntos = std::move(pieza.puntos);
        x.rasgos.push_back(std::move(rasgo));
      }
      std::vector<Pieza>().swap(piezas[i]);
      if (con_puntos)
        for (const PuntoFuente* p : pdis[i]) {
          Rasgo rasgo;
          rasgo.capa = p->capa;
          rasgo.id = -1;  // never a road
          rasgo.nombre = p->nombre;
          rasgo.puntos = {{p->x, p->y}};
          x.rasgos.push_back(std::move(rasgo));
        }
      n.teselas.push_back(Escribe_Tesela(x, 9, true, true, x.rasgos.empty()));
    }
  return n;
}

// The address index: the places, and each named street of the network as
// one entry whose range names an arc near the middle of its roads and
// that arc's first node.
Geocodes Geocodes_De(const FuenteMapa& f, const std::vector<Tramo>& tramos, const std::vector<int>& id_nodo,
                     double caja[4], int& calles) {
  Geocodes g;
  int pueblo = -1;
  for (size_t i = 0; i < f.lugares.size(); i++) {
    const LugarFuente& l = f.lugares[i];
    LugarGeocodes x;
    x.nombre = l.nombre;
    x.nivel = static_cast<int16_t>(l.nivel);
    x.padre = static_cast<int16_t>(std::max(l.padre, 0));
    for (int k = 0; k < 4; k++) x.caja[k] = static_cast<float>(caja[k]);
    g.lugares.push_back(x);
    if (l.nivel == 8 && pueblo < 0) pueblo = static_cast<int>(i);
  }
  calles = 0;
  if (pueblo < 0) return g;
  int16_t clave[4] = {0, 0, 0, 0};
  {
    std::vector<int16_t> cadena;
    for (int l = pueblo; cadena.size() < 4; l = g.lugares[static_cast<size_t>(l)].padre) {
      cadena.push_back(static_cast<int16_t>(l));
      if (g.lugares[static_cast<size_t>(l)].padre <= 0) break;
    }
    for (size_t i = 0; i < cadena.size(); i++) clave[3 - i] = cadena[i];
  }
  std::map<std::string, std::vector<int>> por_nombre;
  for (size_t i = 0; i < tramos.size(); i++) {
    const std::string& nombre = f.vias[tramos[i].via].nombre;
    if (tramos[i].en_red && !nombre.empty()) por_nombre[nombre].push_back(static_cast<int>(i));
  }
  std::vector<Calle> lista;
  for (const auto& [nombre, ids] : por_nombre) {
    const Tramo& t = tramos[static_cast<size_t>(ids[ids.size() / 2])];
    Calle c;
    std::copy(clave, clave + 4, c.clave);
    c.nombre = nombre.substr(0, 200);
    RangoCalle r;
    r.carretera = t.clave;
    r.nodo = id_nodo[t.nodos.front()];
    c.rangos.push_back(r);
    lista.push_back(std::move(c));
  }
  calles = static_cast<int>(lista.size());
  for (size_t i = 0; i < lista.size(); i += kCallesPorBloque)
    g.bloques.emplace_back(lista.begin() + static_cast<long>(i),
                           lista.begin() + static_cast<long>(std::min(lista.size(), i + kCallesPorBloque)));
  return g;
}

}  // namespace

double Longitud_Metros(double x1, double y1, double x2, double y2) {
  const double r = M_PI / 180.0;
  const double a = std::sin((y2 - y1) * r / 2), b = std::sin((x2 - x1) * r / 2);
  const double h = a * a + std::cos(y1 * r) * std::cos(y2 * r) * b * b;
  return 2 * 6371000.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

Mapa Construye_Mapa(const FuenteMapa& f, const std::string& capas, const std::string& proyeccion,
                    InformeMapa& informe) {
  std::vector<Tramo> tramos = Corta_Vias(f);
  if (tramos.empty()) throw std::invalid_argument("the source has no road of two distinct nodes");
  informe = InformeMapa();
  informe.tramos = static_cast<int>(tramos.size());

  // The detailed network: every arc; the coarse one: the main roads.
  std::vector<char> todos(tramos.size(), 1), principales(tramos.size(), 0);
  for (size_t i = 0; i < tramos.size(); i++) principales[i] = f.vias[tramos[i].via].principal ? 1 : 0;
  const std::vector<int> detallada = Parte_Mayor(f, tramos, todos);
  for (int i : detallada) tramos[static_cast<size_t>(i)].en_red = true;
  for (size_t i = 0; i < tramos.size(); i++) {
    if (!tramos[i].en_red) principales[i] = 0;
  }
  const std::vector<int> gruesa = Parte_Mayor(f, tramos, principales);
  if (detallada.empty()) throw std::invalid_argument("the source has no road network");

  // The extent: the nodes and points, on a grid of whole tiles.
  double caja[4] = {1e9, 1e9, -1e9, -1e9};
  auto incluye = [&](double x, double y) {
    caja[0] = std::min(caja[0], x), caja[1] = std::min(caja[1], y);
    caja[2] = std::max(caja[2], x), caja[3] = std::max(caja[3], y);
  };
  for (const Tramo& t : tramos)
    for (int k : t.nodos) incluye(f.nodos[k].first, f.nodos[k].second);
  for (const PuntoFuente& p : f.puntos) incluye(p.x, p.y);
  // The cells cover the map's area and a tile around it, so that every
  // position on the map finds the nodes near it.
  const double margen = f.tesela_x;
  const double caja_celdas[4] = {caja[0] - margen, caja[1] - margen, caja[2] + margen, caja[3] + margen};

  std::vector<int> id_nodo, id_grueso;
  Red red;
  red.grafo = Red_De(f, tramos, detallada, true, caja_celdas, red.opciones.nodos_por_celda, red.opciones.celdas,
                     id_nodo);
  red.opciones.bajos = true;
  informe.nodos = static_cast<int>(red.grafo.nodos.size());
  for (const Nodo& n : red.grafo.nodos) informe.arcos += static_cast<int>(n.arcos.size());
  informe.fuera_de_red = informe.tramos - static_cast<int>(detallada.size());
  Rejilla fina;
  fina.lx = f.tesela_x;
  fina.ly = f.tesela_y;
  fina.x0 = std::floor(caja[0] / fina.lx) * fina.lx;
  fina.y0 = std::floor(caja[1] / fina.ly) * fina.ly;
  const double columnas = std::ceil((caja[2] - fina.x0) / fina.lx - 1e-9) + 1;
  const double filas = std::ceil((caja[3] - fina.y0) / fina.ly - 1e-9) + 1;
  if (columnas * filas > kMaxTeselas)
    throw std::invalid_argument("the map would need more than 1000000 tiles: give a larger TILE");
  fina.columnas = std::max(1, static_cast<int>(columnas) - 1);
  fina.filas = std::max(1, static_cast<int>(filas) - 1);
  // Points on the far edges belong to the last column or row.
  if (fina.x0 + fina.columnas * fina.lx <= caja[2]) fina.columnas++;
  if (fina.y0 + fina.filas * fina.ly <= caja[3]) fina.filas++;
  Rejilla gruesa_r = fina;
  // Every level divides the one grid extent (X0..X1, Y0..Y1) evenly.
  gruesa_r.columnas = (fina.columnas + 3) / 4;
  gruesa_r.filas = (fina.filas + 3) / 4;
  gruesa_r.lx = fina.lx * fina.columnas / gruesa_r.columnas;
  gruesa_r.ly = fina.ly * fina.filas / gruesa_r.filas;
  informe.teselas = fina.columnas * fina.filas;
  for (const Rejilla* g : {&fina, &gruesa_r})
    if (Piezas(f, tramos, *g, kMaxPiezas) > kMaxPiezas)
      throw std::invalid_argument("the tiles would cut the roads into more than 10000000 pieces: give a larger TILE");

  Mapa m;
  m.version = 14;
  m.datum = f.datum;
  m.esquina_a[0] = caja[0], m.esquina_a[1] = caja[1];
  m.esquina_b[0] = caja[2], m.esquina_b[1] = caja[3];
  m.proyeccion = proyeccion;
  m.x0 = fina.x0;
  m.y0 = fina.y0;
  m.x1 = fina.x0 + fina.columnas * fina.lx;
  m.y1 = fina.y0 + fina.filas * fina.ly;
  m.resolucion = fina.lx / 512;
  m.atributos = 1;
  m.capas = capas;
  m.redes.push_back(red);
  if (gruesa.size() >= 2) {
    Red r;
    r.grafo = Red_De(f, tramos, gruesa, false, caja_celdas, r.opciones.nodos_por_celda, r.opciones.celdas, id_grueso);
    informe.nodos_gruesa = static_cast<int>(r.grafo.nodos.size());
    m.redes.push_back(r);
  }
  m.almacenamiento = 1;
  m.reservado = -1;
  int calles = 0;
  const Geocodes g = Geocodes_De(f, tramos, id_nodo, caja, calles);
  informe.calles = calles;
  m.con_geocodes = true;
  m.geocodes = Escribe_Geocodes(g);
  // The detailed level while two of its tiles span a 240-pixel view; the
  // coarse one, of tiles four times larger, beyond.
  m.niveles.push_back(Nivel_De(f, tramos, fina, fina.lx / 120, true));
  m.niveles.push_back(Nivel_De(f, tramos, gruesa_r, 0.0, false));
  return m;
}

}  // namespace kt_mpvf
