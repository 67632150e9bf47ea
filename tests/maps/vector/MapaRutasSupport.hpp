// Shared by the road geometry, snapping, instruction and route tests: a
// small fast map written by the file writer whose roads lie both in its
// network and, as line features with the arcs' keys, in the tiles of a
// 3 x 2 grid of 0.01-degree tiles over [7.00, 7.03] x [45.00, 45.02].
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CapasPrueba.hpp"
#include "DatumsTest.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "RedMapaSupport.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "maps/vector/RedMapa.hpp"

namespace kt_rutas_test {

// Haversine distance [m] on a sphere of 6371000 m.
inline double Metros(double x1, double y1, double x2, double y2) {
  const double r = M_PI / 180.0;
  const double a = std::sin((y2 - y1) * r / 2), b = std::sin((x2 - x1) * r / 2);
  const double h = a * a + std::cos(y1 * r) * std::cos(y2 * r) * b * b;
  return 2 * 6371000.0 * std::asin(std::sqrt(h));
}

// A road of the tiles: identifier, name, layer code and its points (tile
// border crossings included as points).
struct Via {
  int id;
  std::string nombre;
  int capa;
  std::vector<std::pair<double, double>> puntos;
};

constexpr double kX0 = 7.0, kY0 = 45.0, kLado = 0.01;
constexpr int kColumnas = 3, kFilas = 2;

inline std::string Linea_Geografica() {
  TProyeccion p;
  DString linea, error;
  p.Lee_IMP("1", error);
  p.Guarda_IMP(linea);
  return linea.c_str();
}

// The layer set of the map: empty, or a layer "POIs" whose sub-layers are
// the point categories given (each with a symbol, as a map's are).
inline std::string Capas_Vacias(const std::vector<int>& categorias = {}) {
  TCapasPolilineas vacio(nullptr);
  if (!categorias.empty()) {
    auto* pois = new TCapaPolilineas(&vacio);
    pois->nombre = "POIs";
    pois->subcapas = new TCapasPolilineas(pois);
    for (int codigo : categorias) {
      auto* capa = new TCapaPolilineas(pois->subcapas);
      capa->categoria = codigo;
      capa->nombre_simbolo = ("poi" + std::to_string(codigo)).c_str();
      pois->subcapas->capas.Inserta_En_VectorP(capa, -1);
    }
    vacio.capas.Inserta_En_VectorP(pois, -1);
  }
  return kt_test::Bytes_Capas(vacio);
}

// The tiles of the roads: each segment goes to the tile of its midpoint;
// consecutive segments in one tile make one feature. `extra` adds
// features as they are to tile (column, row).
inline std::vector<kt_mpvf::Tesela> Teselas(
    const std::vector<Via>& vias,
    const std::vector<std::pair<std::pair<int, int>, kt_mpvf::Rasgo>>& extra = {}) {
  std::vector<kt_mpvf::Tesela> t(kColumnas * kFilas);
  for (int r = 0; r < kFilas; r++)
    for (int c = 0; c < kColumnas; c++) {
      kt_mpvf::Tesela& x = t[r * kColumnas + c];
      x.min_x = kX0 + c * kLado;
      x.max_x = kX0 + (c + 1) * kLado;
      x.min_y = kY0 + r * kLado;
      x.max_y = kY0 + (r + 1) * kLado;
    }
  for (const Via& v : vias) {
    int actual = -1;
    kt_mpvf::Rasgo rasgo;
    auto cierra = [&]() {
      if (actual >= 0) t[actual].rasgos.push_back(rasgo);
    };
    for (size_t k = 0; k + 1 < v.puntos.size(); k++) {
      const double mx = (v.puntos[k].first + v.puntos[k + 1].first) / 2;
      const double my = (v.puntos[k].second + v.puntos[k + 1].second) / 2;
      const int c = static_cast<int>((mx - kX0) / kLado), r = static_cast<int>((my - kY0) / kLado);
      const int i = r * kColumnas + c;
      if (i != actual) {
        cierra();
        actual = i;
        rasgo = kt_mpvf::Rasgo();
        rasgo.id = v.id;
        rasgo.capa = v.capa;
        rasgo.nombre = v.nombre;
        rasgo.puntos = {v.puntos[k]};
      }
      rasgo.puntos.push_back(v.puntos[k + 1]);
    }
    cierra();
  }
  for (const auto& e : extra) t[e.first.second * kColumnas + e.first.first].rasgos.push_back(e.second);
  return t;
}

// The map's bytes: version 12 (float tile points), one level, one network.
inline std::string Mapa(const std::vector<Via>& vias, const kt_mpvf::Grafo& grafo,
                        const std::vector<std::pair<std::pair<int, int>, kt_mpvf::Rasgo>>& extra = {},
                        const kt_mpvf::Grafo* gruesa = nullptr, const std::vector<int>& categorias = {},
                        int nodos_por_celda_gruesa = 0) {
  kt_mpvf::Mapa m;
  m.version = 12;
  m.esquina_a[0] = kX0;
  m.esquina_a[1] = kY0;
  m.esquina_b[0] = kX0 + kColumnas * kLado;
  m.esquina_b[1] = kY0 + kFilas * kLado;
  m.proyeccion = Linea_Geografica();
  m.x0 = kX0;
  m.y0 = kY0;
  m.x1 = kX0 + kColumnas * kLado;
  m.y1 = kY0 + kFilas * kLado;
  m.capas = Capas_Vacias(categorias);
  kt_mpvf::Red red;
  red.grafo = grafo;
  red.opciones.bajos = true;
  m.redes.push_back(red);
  if (gruesa) {
    kt_mpvf::Red r;
    r.grafo = *gruesa;
    if (nodos_por_celda_gruesa > 0) r.opciones.nodos_por_celda = nodos_por_celda_gruesa;
    m.redes.push_back(r);
  }
  m.almacenamiento = 1;
  kt_mpvf::Nivel nivel;
  nivel.columnas = kColumnas;
  nivel.filas = kFilas;
  for (const kt_mpvf::Tesela& t : Teselas(vias, extra))
    nivel.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 8, false, true));
  m.niveles = {nivel};
  return kt_mpvf::Escribe_Mapa(m);
}

// Appends a two-way road between nodes a and b (or one-way a -> b) with the
// haversine length.
inline void Une(kt_mpvf::Grafo& g, int a, int b, int clave, int clase = 5, int tipo = 0,
                bool doble = true) {
  const kt_mpvf::Nodo& na = g.nodos[a];
  const kt_mpvf::Nodo& nb = g.nodos[b];
  kt_mpvf::Arco arco;
  arco.longitud = static_cast<float>(Metros(na.x, na.y, nb.x, nb.y));
  arco.clase = clase;
  arco.tipo = tipo;
  arco.clave = static_cast<uint32_t>(clave);
  arco.destino = b;
  g.nodos[a].arcos.push_back(arco);
  if (doble) {
    arco.destino = a;
    g.nodos[b].arcos.push_back(arco);
  }
}

// Roads A (east, to node 1), B (east of node 1), C (north from node 1) and
// D (west from node 3), near 7.01 E 45.01 N; with `nodo_suelto`, a sixth
// node without arcs just south of road A.
inline kt_mpvf::Grafo Grafo_Cruce(bool nodo_suelto = false) {
  kt_mpvf::Grafo g;
  std::vector<std::pair<double, double>> puntos = {
      {7.005, 45.005}, {7.015, 45.005}, {7.025, 45.005}, {7.015, 45.015}, {7.005, 45.015}};
  if (nodo_suelto) puntos.push_back({7.008, 45.002});
  for (auto [x, y] : puntos) {
    kt_mpvf::Nodo n;
    n.x = x;
    n.y = y;
    g.nodos.push_back(n);
  }
  Une(g, 0, 1, 1);
  Une(g, 1, 2, 2);
  Une(g, 1, 3, 3);
  Une(g, 3, 4, 4);
  return g;
}

// The named pieces of the four roads of Grafo_Cruce.
inline std::vector<Via> Vias_Cruce() {
  return {
      {1, "Carrer A", 3, {{7.005, 45.005}, {7.010, 45.006}, {7.015, 45.005}}},
      {2, "Carrer B", 3, {{7.015, 45.005}, {7.020, 45.005}, {7.025, 45.005}}},
      {3, "Carrer C", 3, {{7.015, 45.005}, {7.015, 45.010}, {7.015, 45.015}}},
      {4, "Carrer D", 3, {{7.015, 45.015}, {7.010, 45.015}, {7.005, 45.015}}},
  };
}

// A fast map opened from a temporary file.
class MapaAbierto : public kt_test::ConDatums {
 protected:
  bool Abre(const std::string& bytes) {
    ruta_ = dir_.file("rutas.mpvf");
    kt_test::WriteFile(ruta_, bytes);
    mapa_ = std::make_unique<TMapaVectorialFast>(nullptr);
    DString error;
    const bool ok = mapa_->Lee_Mapa(TStringNomFitx(ruta_.c_str()), error, nullptr, nullptr, false);
    EXPECT_TRUE(ok) << error.c_str();
    return ok;
  }
  void TearDown() override {
    mapa_.reset();
    ConDatums::TearDown();
  }
  TRedMapa& Red() { return *mapa_->Redes()->detallada; }

  kt_test::TempDir dir_;
  std::string ruta_;
  std::unique_ptr<TMapaVectorialFast> mapa_;
};

}  // namespace kt_rutas_test
