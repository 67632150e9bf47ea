// Road networks read from sections the network writer made: every accessor
// against the writer's input, cell loading and unloading, the settled flags
// and the temporary nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "RedMapaSupport.hpp"
#include "base/MonitorProc.hpp"
#include "geodesy/PuntoCoord.hpp"

using namespace kt_red_test;

namespace {

struct CasoSeccion {
  const char* leyenda;
  char formato;
  int redes;
  bool compactos;
  bool bajos;
  int por_celda;
};

// Compares every node of the network with the graph it was written from.
void Compara_Red(TRedMapa& red, const kt_mpvf::Grafo& g, const kt_mpvf::OpcionesRed& o,
                 int& compactos, int& completos) {
  const bool f7 = o.formato == '7';
  ASSERT_EQ(red.num_nodos, static_cast<int>(g.nodos.size()));
  ASSERT_EQ(red.formato7, f7);
  for (int k = 0; k < static_cast<int>(g.nodos.size()); k++) {
    SCOPED_TRACE(k);
    const int id = g.primer_id + k;
    const kt_mpvf::Nodo& nodo = g.nodos[k];
    TCursorNodo c;
    ASSERT_TRUE(c.Carga(red, id));
    ASSERT_EQ(c.Num_Arcos(), static_cast<int>(nodo.arcos.size()));
    (c.Compacto() ? compactos : completos)++;
    for (int i = 0; i < c.Num_Arcos(); i++) {
      SCOPED_TRACE(i);
      const kt_mpvf::Arco& a = nodo.arcos[i];
      EXPECT_EQ(c.Destino(i), a.destino);
      EXPECT_EQ(c.Clave(i), static_cast<int>(a.clave));
      EXPECT_EQ(c.Longitud(i), a.longitud);
      EXPECT_EQ(c.Clase(i), a.clase);
      EXPECT_EQ(c.Tipo(i), a.tipo);
      EXPECT_EQ(c.Barrera(i), a.barrera);
      EXPECT_EQ(c.Principal(i), f7 ? a.principal : true);
      EXPECT_EQ(c.Abierto(i), f7 ? a.abierto : true);
      EXPECT_EQ(c.Atributos(i) >> 28 & 1u, a.bandera ? 1u : 0u);
      for (int entrada = 0; entrada < 8; entrada++)
        EXPECT_EQ(c.Giro(entrada, i), a.giros >> (2 * entrada) & 3);
      const double v = red.Velocidad_Arco(id, static_cast<int>(a.clave));
      if (f7) {
        EXPECT_DOUBLE_EQ(v, std::min(a.clase, 15) * (10.0 / 3.6));
      } else {
        EXPECT_EQ(v, -1.0);
      }
    }
    // Coordinates: within one code step of the cell, plus the float rounding.
    const TCeldaNodos& celda = red.Celda(red.Celda_de_Nodo(id));
    const double n = celda.bajos ? 4193792.0 : 16382.0;
    const double paso_x = (celda.registro.max_x - celda.registro.min_x) / n;
    const double paso_y = (celda.registro.max_y - celda.registro.min_y) / n;
    const float* xy = red.Coordenadas_Nodo(id);
    ASSERT_NE(xy, nullptr);
    EXPECT_NEAR(xy[0], nodo.x, paso_x + 3e-7);
    EXPECT_NEAR(xy[1], nodo.y, paso_y + 4e-6);
    const TPuntoCoord p = red.Punto_Nodo(id);
    EXPECT_EQ(p.x, xy[0]);
    EXPECT_EQ(p.y, xy[1]);
  }
}

}  // namespace

TEST(RedMapa, ToolWrittenSectionsReadAsWritten) {
  const CasoSeccion casos[] = {
      {"format 4, one network", '4', 1, false, false, 70},
      {"format 5, one network", '5', 1, false, false, 70},
      {"format 6, two networks", '6', 2, false, false, 50},
      {"format 7 full records", '7', 1, false, false, 70},
      {"format 7 mixed records, two networks", '7', 2, true, false, 45},
      {"format 7 mixed records with low bytes", '7', 2, true, true, 64},
  };
  for (const CasoSeccion& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    std::vector<kt_mpvf::Red> entrada;
    for (int r = 0; r < caso.redes; r++) {
      kt_mpvf::Red red;
      red.grafo = Grafo_Prueba(r == 0 ? 400 : 150, 17u + r, r == 0 ? 0 : 1000);
      red.opciones.formato = caso.formato;
      red.opciones.compactos = caso.compactos;
      red.opciones.bajos = caso.bajos;
      red.opciones.nodos_por_celda = caso.por_celda;
      red.opciones.tolerancia = r == 0 ? 1e-5 : 1e-6;
      entrada.push_back(red);
    }
    FicheroRed fichero(kt_mpvf::Escribe_Seccion(entrada, 2, "extension bytes"));
    ASSERT_TRUE(fichero.Abierto());
    Redes redes;
    ASSERT_TRUE(redes.Lee(fichero));
    EXPECT_EQ(fichero.f().PosActual64(), fichero.f().FileSize64())
        << "the file stands after the section";
    EXPECT_EQ(redes.redes.num_redes, caso.redes);
    const double unidad = caso.formato >= '6' ? 10.0 / 3.6 : 2.0;
    int compactos = 0, completos = 0, celdas = 0;
    for (int r = 0; r < caso.redes; r++) {
      TRedMapa& red = r == 0 ? redes.detallada() : redes.gruesa();
      EXPECT_DOUBLE_EQ(red.unidad_velocidad, unidad);
      EXPECT_TRUE(red.Tiene_Nodos());
      Compara_Red(red, entrada[r].grafo, entrada[r].opciones, compactos, completos);
      celdas += red.Num_Celdas();
    }
    EXPECT_EQ(redes.redes.Memoria(), 88 * celdas);
    if (caso.formato >= '5') {
      EXPECT_DOUBLE_EQ(redes.detallada().tolerancia, 1e-5);
      EXPECT_DOUBLE_EQ(redes.detallada().tolerancia2, 1e-10);
    }
    if (caso.redes == 2) {
      EXPECT_DOUBLE_EQ(redes.gruesa().tolerancia2, 1e-05) << "the coarse network's own square";
    }
    EXPECT_GT(completos, 0);
    if (caso.compactos) {
      EXPECT_GT(compactos, 0) << "mixed records";
    } else {
      EXPECT_EQ(compactos, 0);
    }
  }
}

namespace {

// A section of `redes` networks of n nodes, cells of por_celda nodes.
std::string Seccion(int redes, int n, int por_celda, char formato = '7') {
  std::vector<kt_mpvf::Red> entrada;
  for (int r = 0; r < redes; r++) {
    kt_mpvf::Red red;
    red.grafo = Grafo_Prueba(n, 5u + r);
    red.opciones.formato = formato;
    red.opciones.nodos_por_celda = por_celda;
    entrada.push_back(red);
  }
  return kt_mpvf::Escribe_Seccion(entrada);
}

int Cargadas(TRedMapa& red) {
  int n = 0;
  for (int i = 0; i < red.Num_Celdas(); i++) n += red.Celda(i).Cargada() ? 1 : 0;
  return n;
}

}  // namespace

// Loading: one network is read at once although lazy loading was asked,
// two networks stay lazy, and a network of one cell is read at once.
TEST(RedMapa, LazyAndEagerLoading) {
  struct Caso {
    const char* leyenda;
    int redes, nodos, por_celda;
    bool perezosa_detallada, perezosa_gruesa;
  } casos[] = {
      {"one network", 1, 300, 50, false, false},
      {"two networks", 2, 300, 50, true, true},
      {"two networks, the coarse one of a single cell", 2, 300, 300, false, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    FicheroRed fichero(Seccion(caso.redes, caso.nodos, caso.por_celda));
    Redes redes;
    ASSERT_TRUE(redes.Lee(fichero));
    EXPECT_EQ(redes.detallada().Perezosa(), caso.perezosa_detallada);
    EXPECT_EQ(Cargadas(redes.detallada()),
              caso.perezosa_detallada ? 0 : redes.detallada().Num_Celdas());
    if (caso.redes == 2) {
      EXPECT_EQ(redes.gruesa().Perezosa(), caso.perezosa_gruesa);
    }
    // Unloading every cell (after a coarse search) leaves a network read at
    // once whole: it has no file to load them again from.
    for (TRedMapa* red : {&redes.detallada(), caso.redes == 2 ? &redes.gruesa() : nullptr}) {
      if (!red) continue;
      const bool perezosa = red->Perezosa();
      red->Descarga_Celdas();
      EXPECT_EQ(Cargadas(*red), perezosa ? 0 : red->Num_Celdas());
      TTablaTiposArco tabla;
      EXPECT_NE(red->Registro_Nodo(7, tabla), nullptr) << "node 7 after Descarga_Celdas";
    }
  }
}

// A network whose cells all fit the memory keeps them all. Held to 31 (the
// least, as on a machine whose memory holds no more), after 31 distinct
// loads the least recently touched cell is freed; a cell touched again
// keeps its place, and a freed cell loads again on demand.
TEST(RedMapa, LeastRecentlyUsedCellIsUnloaded) {
  FicheroRed fichero(Seccion(2, 40 * 10, 10));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  ASSERT_EQ(red.Num_Celdas(), 40);
  EXPECT_EQ(red.max_celdas_cargadas, 40) << "forty small cells fit";
  red.max_celdas_cargadas = TRedMapa::kMinCeldasCargadas;
  TTablaTiposArco tabla;
  for (int c = 0; c < 30; c++) ASSERT_NE(red.Registro_Nodo(c * 10 + 3, tabla), nullptr);
  EXPECT_EQ(red.celdas_cargadas, 30);
  ASSERT_NE(red.Registro_Nodo(5, tabla), nullptr);    // touches cell 0 again
  ASSERT_NE(red.Registro_Nodo(300, tabla), nullptr);  // the 31st distinct cell
  EXPECT_EQ(red.celdas_cargadas, 30);
  EXPECT_TRUE(red.Celda(0).Cargada());
  EXPECT_FALSE(red.Celda(1).Cargada()) << "the least recently touched cell";
  EXPECT_TRUE(red.Celda(30).Cargada());
  EXPECT_EQ(red.Celda(1).cargas, 1);
  ASSERT_NE(red.Registro_Nodo(12, tabla), nullptr);
  EXPECT_EQ(red.Celda(1).cargas, 2) << "loaded again";
  EXPECT_FALSE(red.Celda(2).Cargada());

  // A cell stamp moves only when the cell was not already the newest.
  const uint32_t sello = red.Celda(1).sello;
  const uint32_t contador = red.contador_uso;
  ASSERT_NE(red.Registro_Nodo(13, tabla), nullptr);
  EXPECT_EQ(red.Celda(1).sello, sello);
  EXPECT_EQ(red.contador_uso, contador);

  red.Descarga_Celdas();
  EXPECT_EQ(Cargadas(red), 0);
  EXPECT_EQ(red.celdas_cargadas, 0);
  EXPECT_NE(red.Registro_Nodo(77, tabla), nullptr) << "lazy cells load again after Descarga_Celdas";
}

TEST(RedMapa, NodesOutsideEveryCellHaveNoRecord) {
  FicheroRed fichero(Seccion(1, 100, 30));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  TTablaTiposArco tabla;
  for (int id : {100, 5000, -1, -2, -600}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(red.Registro_Nodo(id, tabla), nullptr);
    EXPECT_EQ(red.Coordenadas_Nodo(id), nullptr);
    EXPECT_EQ(red.Punto_Nodo(id).x, 200.0) << "the empty position";
    EXPECT_EQ(red.Celda_de_Nodo(id), -1);
  }
  for (int id : {0, 29, 30, 59, 60, 89, 90, 99}) EXPECT_EQ(red.Celda_de_Nodo(id), id / 30) << id;
  const float* xy = red.Coordenadas_Nodo(42);
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(red.Celda_de_Punto(xy[0], xy[1]) >= 0, true);
  EXPECT_EQ(red.Celda_de_Punto(50.0f, 50.0f), -1);
}

// Speeds: the arc-type entry of the key times the unit; none without tables;
// 60 km/h from a temporary node.
TEST(RedMapa, ArcSpeeds) {
  FicheroRed f6(Seccion(1, 50, 50, '6'));
  Redes r6;
  ASSERT_TRUE(r6.Lee(f6));
  TCursorNodo c;
  int nodo = 0;
  while (c.Carga(r6.detallada(), nodo) && c.Num_Arcos() == 0) nodo++;
  ASSERT_GT(c.Num_Arcos(), 0);
  EXPECT_EQ(r6.detallada().Velocidad_Arco(nodo, c.Clave(0)), -1.0)
      << "format 6 has no arc-type table";
  EXPECT_DOUBLE_EQ(r6.detallada().Velocidad_Arco(kNodoTemporalInicio, c.Clave(0)), 60 / 3.6);
  EXPECT_DOUBLE_EQ(r6.detallada().Velocidad_Arco(kNodoTemporalDestino, 12345), 60 / 3.6);
  FicheroRed f7(Seccion(1, 50, 50, '7'));
  Redes r7;
  ASSERT_TRUE(r7.Lee(f7));
  EXPECT_EQ(r7.detallada().Velocidad_Arco(3, 0xfffffe), -1.0) << "no entry has the key";
}

// Keys shared by arcs of different classes: the speed is that of the
// table's first entry with the key, in every cell, also once a cell has been
// unloaded and read again.
TEST(RedMapa, ArcSpeedOfTheFirstEntryWithTheKey) {
  kt_mpvf::Red red;
  red.grafo = Grafo_Prueba(400, 11u);
  for (kt_mpvf::Nodo& n : red.grafo.nodos)
    for (kt_mpvf::Arco& a : n.arcos) a.clave = 1 + a.clave % 23;
  red.opciones.nodos_por_celda = 100;
  FicheroRed f(kt_mpvf::Escribe_Seccion({red}));
  Redes r;
  ASSERT_TRUE(r.Lee(f));
  TRedMapa& rm = r.detallada();
  for (int vuelta = 0; vuelta < 2; vuelta++) {
    for (int id = 0; id < 400; id += 7) {
      SCOPED_TRACE(id);
      TTablaTiposArco tabla;
      if (!rm.Registro_Nodo(id, tabla)) continue;  // a node without arcs has no record
      ASSERT_GE(tabla.num, 16) << "the table should be large enough to be indexed";
      // W0 of entry i: the first little-endian word of its 8 bytes.
      auto w0 = [&](int i) {
        const uint8_t* d = tabla.datos + 8 * i;
        return static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16) | static_cast<uint32_t>(d[3]) << 24;
      };
      for (int clave = 0; clave <= 25; clave++) {
        double esperada = -1.0;
        for (int i = 0; i < tabla.num; i++)
          if (static_cast<int>(w0(i) >> 8) == clave) {
            esperada = (w0(i) & 15u) * (10.0 / 3.6);
            break;
          }
        EXPECT_DOUBLE_EQ(rm.Velocidad_Arco(id, clave), esperada) << clave;
      }
    }
    rm.Descarga_Celdas();
  }
}

// Busca_Arco_Entre: the shortest arc from a to b, a class-0 arc counting as
// length 0, the first winning ties; else the same from b to a; else -1.
TEST(RedMapa, ArcBetweenTwoNodes) {
  kt_mpvf::Red red;
  red.grafo.nodos.resize(5);
  for (int k = 0; k < 5; k++) red.grafo.nodos[k].x = red.grafo.nodos[k].y = k * 0.01;
  auto arco = [](int destino, float longitud, int clase, uint32_t clave) {
    kt_mpvf::Arco a;
    a.destino = destino;
    a.longitud = longitud;
    a.clase = clase;
    a.clave = clave;
    return a;
  };
  red.grafo.nodos[0].arcos = {arco(1, 100, 3, 11), arco(1, 500, 0, 12), arco(2, 50, 2, 13)};
  red.grafo.nodos[1].arcos = {arco(0, 10, 2, 14)};
  red.grafo.nodos[3].arcos = {arco(2, 70, 2, 15), arco(2, 70, 4, 16)};
  for (char formato : {'4', '7'}) {
    SCOPED_TRACE(formato);
    red.opciones.formato = formato;
    FicheroRed fichero(kt_mpvf::Escribe_Seccion({red}));
    Redes redes;
    ASSERT_TRUE(redes.Lee(fichero));
    TRedMapa& r = redes.detallada();
    EXPECT_EQ(r.Busca_Arco_Entre(0, 1), 12) << "class 0 counts as length 0";
    EXPECT_EQ(r.Busca_Arco_Entre(1, 0), 14);
    EXPECT_EQ(r.Busca_Arco_Entre(2, 0), 13) << "from the other end";
    EXPECT_EQ(r.Busca_Arco_Entre(3, 2), 15) << "the first of equal lengths";
    EXPECT_EQ(r.Busca_Arco_Entre(4, 0), -1);
  }
}

// Settled flags: (from node, arc) bits in the detailed network, node bits in
// the coarse one and for arc indexes above 7; -510 always settled, -511 never.
TEST(RedMapa, SettledFlags) {
  FicheroRed fichero(Seccion(2, 100, 20));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& d = redes.detallada();
  TRedMapa& g = redes.gruesa();
  struct Caso {
    const char* leyenda;
    TRedMapa* red;
    int nodo, desde, arco;
    // Answers of Esta_Cerrado afterwards: same pair, same from node with another arc, the node
    // alone.
    bool mismo, otro_arco, nodo_solo;
  } casos[] = {
      {"arc 3 from node 7", &d, 50, 7, 3, true, false, false},
      {"arc index 8 settles the node", &d, 51, 7, 8, true, true, true},
      {"no from node", &d, 52, -1, -1, true, true, true},
      {"from the temporary start", &d, 53, kNodoTemporalInicio, 0, true, true, true},
      {"coarse network settles nodes", &g, 54, 7, 3, true, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    EXPECT_FALSE(caso.red->Esta_Cerrado(caso.nodo, caso.desde, caso.arco));
    caso.red->Fija_Cerrado(caso.nodo, caso.desde, caso.arco);
    EXPECT_EQ(caso.red->Esta_Cerrado(caso.nodo, caso.desde, caso.arco), caso.mismo);
    EXPECT_EQ(caso.red->Esta_Cerrado(caso.nodo, caso.desde, caso.arco == 3 ? 4 : 5),
              caso.otro_arco);
    EXPECT_EQ(caso.red->Esta_Cerrado(caso.nodo, -1, -1), caso.nodo_solo);
  }
  EXPECT_TRUE(d.Esta_Cerrado(kNodoTemporalInicio, -1, -1));
  d.Fija_Cerrado(kNodoTemporalDestino, 3, 0);
  EXPECT_FALSE(d.Esta_Cerrado(kNodoTemporalDestino, 3, 0));
  EXPECT_FALSE(d.Esta_Cerrado(kNodoTemporalDestino, -1, -1));
  EXPECT_FALSE(d.Esta_Cerrado(500, -1, -1)) << "a node in no cell";
  d.Limpia_Marcas();
  for (const Caso& caso : casos)
    EXPECT_FALSE(caso.red->Esta_Cerrado(caso.nodo, caso.desde, caso.arco) && caso.red == &d);
  EXPECT_EQ(d.Celda(0).cargas, 0);
  EXPECT_TRUE(d.Esta_Cerrado(kNodoTemporalInicio, -1, -1));
}

// Temporary nodes: -510 and -511 answer their records; copies shadow the
// real node until they are removed; the capacities hold.
TEST(RedMapa, TemporaryNodesShadowRealOnes) {
  FicheroRed fichero(Seccion(1, 60, 20));
  Redes redes;
  ASSERT_TRUE(redes.Lee(fichero));
  TRedMapa& red = redes.detallada();
  auto registro = [](int arcos, int destino) {
    std::string r(4 + 16 * arcos, '\0');
    Pon32(r, 0, static_cast<uint32_t>(arcos) << 28);
    for (int i = 0; i < arcos; i++) {
      Pon32(r, 4 + 16 * i, static_cast<uint32_t>(destino));
      Pon32(r, 8 + 16 * i, static_cast<uint32_t>(i));  // the temporary table's entry i (format 7)
      const float l = 25.0f;
      uint32_t w;
      std::memcpy(&w, &l, 4);
      Pon32(r, 12 + 16 * i, w);
      Pon32(r, 16 + 16 * i, 3u | 0xffffu << 8);
    }
    return r;
  };
  const float xy[2] = {2.25f, 41.45f};
  const std::string dos = registro(2, 10);
  ASSERT_EQ(red.Anyade_Tipo_Temporal(77u << 8, 1u << 18), 0);
  ASSERT_EQ(red.Anyade_Tipo_Temporal(78u << 8, 0), 1);
  ASSERT_TRUE(red.Pon_Nodo_Inicio(xy, reinterpret_cast<const uint8_t*>(dos.data()),
                                  static_cast<int>(dos.size())));
  const std::string tres = registro(3, 10);
  EXPECT_FALSE(red.Pon_Nodo_Inicio(xy, reinterpret_cast<const uint8_t*>(tres.data()),
                                   static_cast<int>(tres.size())))
      << "two arcs at the start node";
  const std::string ocho = registro(7, kNodoTemporalInicio);
  ASSERT_TRUE(red.Pon_Copia(2, 10, xy, reinterpret_cast<const uint8_t*>(ocho.data()),
                            static_cast<int>(ocho.size())));
  red.Pon_Nodo_Destino(xy);

  TCursorNodo inicio;
  ASSERT_TRUE(inicio.Carga(red, kNodoTemporalInicio));
  ASSERT_EQ(inicio.Num_Arcos(), 2);
  EXPECT_EQ(inicio.Clave(0), 77);
  EXPECT_TRUE(inicio.Abierto(0));
  EXPECT_FALSE(inicio.Abierto(1));
  EXPECT_EQ(inicio.Longitud(1), 25.0f);
  TCursorNodo copia;
  ASSERT_TRUE(copia.Carga(red, 10));
  EXPECT_EQ(copia.Num_Arcos(), 7);
  EXPECT_EQ(copia.Destino(6), kNodoTemporalInicio);
  EXPECT_EQ(red.Coordenadas_Nodo(10)[0], 2.25f);
  TCursorNodo destino;
  ASSERT_TRUE(destino.Carga(red, kNodoTemporalDestino));
  EXPECT_EQ(destino.Num_Arcos(), 0);
  EXPECT_EQ(red.Punto_Nodo(kNodoTemporalDestino).y, xy[1]);

  red.Borra_Nodos_Temporales();
  ASSERT_TRUE(copia.Carga(red, 10));
  EXPECT_NE(copia.Num_Arcos() == 7 && copia.Destino(6) == kNodoTemporalInicio, true)
      << "the real record again";
  EXPECT_NE(red.Coordenadas_Nodo(10)[0], 2.25f);
  for (int i = 0; i < TRedMapa::kTiposTemporales; i++)
    EXPECT_EQ(red.Anyade_Tipo_Temporal(i << 8, 0), i);
  EXPECT_EQ(red.Anyade_Tipo_Temporal(1, 0), -1) << "30 temporary arc-type entries";
  EXPECT_FALSE(red.Pon_Copia(4, 11, xy, reinterpret_cast<const uint8_t*>(dos.data()),
                             static_cast<int>(dos.size())));
}

namespace {
class MonitorRangos : public TMonitorProc {
public:
  void Start(int total_) override {
    rangos.push_back(total_);
    TMonitorProc::Start(total_);
  }
  std::vector<int> rangos;
};
}  // namespace

// The monitor gets each network's cell count as its range.
TEST(RedMapa, MonitorRangeIsTheCellCount) {
  FicheroRed fichero(Seccion(2, 100, 30));
  TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
  MonitorRangos monitor;
  ASSERT_TRUE(redes.Lee(fichero.f(), true, 0, &monitor));
  EXPECT_EQ(monitor.rangos, (std::vector<int>{4, 4}));
}
