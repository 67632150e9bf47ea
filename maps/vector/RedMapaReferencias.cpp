// Snapping positions onto a network, the temporary nodes that split the
// arcs under a route's ends for one search, and the polyline computations
// behind the arc geometry.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/segmento2D.hpp"
#include "base/vector2D.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "maps/vector/RedMapa.hpp"
#include "maps/vector/RedMapaInternal.hpp"

using namespace kt_red;

namespace {

// Degrees per metre of the arc-length test of the snapping.
constexpr double kGradosMetro = 9e-6;
// Barrier bits of the attribute word.
constexpr uint32_t kBitsBarrera = 0xfu << 24;

double Distancia2(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy;
}

// The arcs of a node, copied out of its record: later lookups may unload
// the record's cell.
struct ArcoCopiado {
  int destino;
  int clave;
  float longitud;
  uint32_t atributos;
  bool principal;
  bool abierto;
  int clase;
  int tipo;
};

std::vector<ArcoCopiado> Arcos_De(TRedMapa& red, int id) {
  std::vector<ArcoCopiado> arcos;
  TCursorNodo c;
  if (!c.Carga(red, id)) return arcos;
  for (int i = 0; i < c.Num_Arcos(); i++)
    arcos.push_back({c.Destino(i), c.Clave(i), c.Longitud(i), c.Atributos(i), c.Principal(i),
                     c.Abierto(i), c.Clase(i), c.Tipo(i)});
  return arcos;
}

void Pon_Arco(uint8_t* registro, int i, int destino, uint32_t referencia, float longitud,
              uint32_t atributos) {
  uint8_t* p = registro + 4 + 16 * i;
  Pon32(p, static_cast<uint32_t>(destino));
  Pon32(p + 4, referencia);
  uint32_t w;
  std::memcpy(&w, &longitud, 4);
  Pon32(p + 8, w);
  Pon32(p + 12, atributos);
}

// The full record of a copy of node `id`: its arcs with every arc to
// `otro` redirected to `nuevo` with length `longitud`. Format-7 networks
// give each arc a temporary arc-type entry. False when the node has no
// record or too many arcs.
bool Registro_Copia(TRedMapa& red, int id, bool ya_copia, int otro, int nuevo, float longitud,
                    std::vector<uint8_t>& registro) {
  TTablaTiposArco tabla;
  const uint8_t* r = red.Registro_Nodo(id, tabla);
  if (!r) return false;
  const uint32_t h = Lee32(r);
  const int n = Arcos_Cabecera(h);
  if (n > TRedMapa::kArcosCopia) return false;
  registro.assign(4 + 16 * static_cast<size_t>(n), 0);
  if (ya_copia) {
    // Already a full record on the temporary table: only redirect.
    std::memcpy(registro.data(), r, registro.size());
  } else {
    Pon32(registro.data(), h & ~(1u << 31));
    const std::vector<ArcoCopiado> arcos = Arcos_De(red, id);
    for (int i = 0; i < n; i++) {
      const ArcoCopiado& a = arcos[i];
      uint32_t referencia = static_cast<uint32_t>(a.clave);
      if (red.formato7) {
        const uint32_t w0 = static_cast<uint32_t>(a.clave) << 8 | (a.principal ? 1u << 7 : 0u) |
                            static_cast<uint32_t>(a.tipo & 7) << 4 |
                            static_cast<uint32_t>(a.clase & 15);
        const uint32_t w1 = (a.abierto ? 1u << 18 : 0u) | ((a.atributos >> 28 & 1u) << 19);
        const int t = red.Anyade_Tipo_Temporal(w0, w1);
        if (t < 0) return false;
        referencia = static_cast<uint32_t>(t);
      }
      Pon_Arco(registro.data(), i, a.destino, referencia, a.longitud, a.atributos);
    }
  }
  for (int i = 0; i < n; i++) {
    uint8_t* p = registro.data() + 4 + 16 * i;
    if (Lee32s(p) != otro) continue;
    Pon32(p, static_cast<uint32_t>(nuevo));
    uint32_t w;
    std::memcpy(&w, &longitud, 4);
    Pon32(p + 8, w);
  }
  return true;
}

// Length [m] of the geometry from p1 to p2 into poli; the straight line
// when the map gives none.
float Longitud_Mitad(TRedMapa& red, int clave, float posicion, const TPuntoCoord& p1,
                     const TPuntoCoord& p2, TPolilineaCoords& poli) {
  poli.Vacia_Puntos();
  int k = clave;
  if (red.Obten_Geometria_Arco(k, posicion, p1, p2, poli) && poli.Numero_Puntos() > 0) {
    poli.Calcula_Longitud();
    return poli.longitud;
  }
  poli.Vacia_Puntos();
  *poli.puntos.Nuevo() = p1;
  *poli.puntos.Nuevo() = p2;
  poli.Calcula_Extremos();
  poli.Calcula_Longitud();
  return static_cast<float>(p1.Distancia(p2, DIST_ESFERA));
}

// The first cell whose rectangle, edges included, holds (x, y); -1 none.
int Celda_Con_Bordes(TRedMapa& red, float x, float y) {
  for (int i = 0; i < red.Num_Celdas(); i++) {
    const TCeldaNodos::Registro& r = red.Celda(i).registro;
    if (r.min_x <= x && x <= r.max_x && r.min_y <= y && y <= r.max_y) return i;
  }
  return -1;
}

}  // namespace

bool TRedMapa::Busca_Referencia(const TPuntoCoord& pos, double limite, bool solo_nodos, int& nodo,
                                TReferenciaRed& ref) {
  if (num_nodos < 2) return false;
  TCriticalSectionQOREntra entra(bloqueo_);
  const float px = static_cast<float>(pos.x), py = static_cast<float>(pos.y);
  if (nodo >= 0) {
    if (const float* c = Coordenadas_Nodo(nodo)) {
      if (Distancia2(c[0], c[1], px, py) < limite * 0.001) {
        ref.desde = -1;
        return true;
      }
    }
  }
  // A cell holds the points below its greatest x and y, and a cell that is
  // the box of its nodes has a node on that edge: a point there is taken
  // in the first cell whose box, edges included, holds it.
  int celda = Celda_de_Punto(px, py);
  if (celda < 0) celda = Celda_Con_Bordes(*this, px, py);
  if (celda < 0) return false;
  const int primero = celdas[celda].registro.primer_nodo;
  const int ultimo = celdas[celda].registro.ultimo_nodo;
  const double lado = std::sqrt(limite);
  double mejor = limite;
  int encontrado = -1;
  for (int id = primero; id <= ultimo; id++) {
    TCursorNodo c;
    // A node without a record is a node without arcs.
    if (!c.Carga(*this, id) || c.Num_Arcos() == 0) continue;
    const float* p = Coordenadas_Nodo(id);
    if (!p || std::fabs(p[0] - px) > lado || std::fabs(p[1] - py) > lado) continue;
    const double d2 = Distancia2(p[0], p[1], px, py);
    if (d2 < mejor) {
      mejor = d2;
      encontrado = id;
    }
  }
  nodo = encontrado;
  ref.desde = -1;
  if (encontrado >= 0 && solo_nodos) return true;
  const TPuntoCoord q(px, py);
  for (int id = primero; id <= ultimo; id++) {
    const float* p = Coordenadas_Nodo(id);
    if (!p) continue;
    const TPuntoCoord pn(p[0], p[1]);
    const double d2 = Distancia2(pn.x, pn.y, px, py);
    for (const ArcoCopiado& a : Arcos_De(*this, id)) {
      const double alcance = a.longitud * kGradosMetro;
      if (!(d2 < alcance * alcance)) continue;
      const float* t = Coordenadas_Nodo(a.destino);
      if (!t) continue;
      float posicion = -1.0f;
      TPuntoCoord cercano;
      if (Punto_Cercano_Arco(a.clave, pn, TPuntoCoord(t[0], t[1]), q, mejor, posicion, cercano)) {
        ref.clave = a.clave;
        ref.posicion = posicion;
        ref.punto = cercano;
        ref.desde = id;
        ref.hasta = a.destino;
        nodo = -1;
      }
    }
  }
  return ref.desde >= 0 || nodo >= 0;
}

void TRedMapa::Crea_Nodos_Temporales(int& inicio, const TReferenciaRed& ref_inicio, double rumbo,
                                     int& destino, const TReferenciaRed& ref_destino) {
  TCriticalSectionQOREntra entra(bloqueo_);
  Borra_Nodos_Temporales();
  int copias = 0;
  int ids_copia[kCopias] = {-1, -1, -1, -1};
  // Copy k of node id; a node copied already keeps its one copy.
  auto copia = [&](int id, int otro, int nuevo, float longitud) {
    int k = -1;
    for (int j = 0; j < copias; j++)
      if (ids_copia[j] == id) k = j;
    std::vector<uint8_t> registro;
    if (!Registro_Copia(*this, id, k >= 0, otro, nuevo, longitud, registro)) return;
    const float* c = Coordenadas_Nodo(id);
    if (!c) return;
    const float xy[2] = {c[0], c[1]};
    if (k < 0) k = copias++;
    if (Pon_Copia(k, id, xy, registro.data(), static_cast<int>(registro.size()))) ids_copia[k] = id;
  };

  if (inicio == -1 && ref_inicio.desde >= 0) {
    const int a = ref_inicio.desde, b = ref_inicio.hasta;
    const TPuntoCoord pa = Punto_Nodo(a), pb = Punto_Nodo(b);
    TPolilineaCoords& poli_a = Polilinea_Temporal(0);
    TPolilineaCoords& poli_b = Polilinea_Temporal(1);
    const float la = Longitud_Mitad(*this, ref_inicio.clave, ref_inicio.posicion, ref_inicio.punto,
                                    pa, poli_a);
    const float lb = Longitud_Mitad(*this, ref_inicio.clave, ref_inicio.posicion, ref_inicio.punto,
                                    pb, poli_b);
    clave_inicio = ref_inicio.clave;
    // The attribute words of A -> B and B -> A; a missing one (a one-way
    // road) leaves that half closed.
    bool hay_ab = false, hay_ba = false, principal_ab = false, principal_ba = false;
    uint32_t t_ab = kBitsBarrera, t_ba = kBitsBarrera;
    for (const ArcoCopiado& x : Arcos_De(*this, a))
      if (x.destino == b) {
        t_ab = x.atributos & ~kBitsBarrera;
        principal_ab = x.principal;
        hay_ab = true;
        break;
      }
    for (const ArcoCopiado& x : Arcos_De(*this, b))
      if (x.destino == a) {
        t_ba = x.atributos & ~kBitsBarrera;
        principal_ba = x.principal;
        hay_ba = true;
        break;
      }
    bool hacia_a = true, hacia_b = true;
    if (rumbo >= -0.001) {
      const double da = std::fabs(Diferencia_Rumbos(rumbo, poli_a.Rumbo_Extremo(false, 1.0)));
      const double db = std::fabs(Diferencia_Rumbos(rumbo, poli_b.Rumbo_Extremo(false, 1.0)));
      if (std::fmax(da, db) - std::fmin(da, db) > M_PI / 2) {
        hacia_a = da < db;
        hacia_b = !hacia_a;
      }
    }
    const uint32_t clave = static_cast<uint32_t>(ref_inicio.clave) & 0xffffffu;
    Anyade_Tipo_Temporal(clave << 8 | ((hay_ba ? principal_ba : principal_ab) ? 1u << 7 : 0u),
                         1u << 18);
    Anyade_Tipo_Temporal(clave << 8 | ((hay_ab ? principal_ab : principal_ba) ? 1u << 7 : 0u),
                         1u << 18);
    uint8_t registro[4 + 16 * kArcosInicio] = {};
    Pon32(registro, 2u << 28);
    const uint32_t ref0 = formato7 ? 0u : static_cast<uint32_t>(ref_inicio.clave);
    const uint32_t ref1 = formato7 ? 1u : static_cast<uint32_t>(ref_inicio.clave);
    Pon_Arco(registro, 0, a, ref0, la, hacia_a ? t_ba : t_ba & ~31u);
    Pon_Arco(registro, 1, b, ref1, lb, hacia_b ? t_ab : t_ab & ~31u);
    const float xy[2] = {static_cast<float>(ref_inicio.punto.x),
                         static_cast<float>(ref_inicio.punto.y)};
    Pon_Nodo_Inicio(xy, registro, sizeof registro);
    inicio = kNodoTemporalInicio;
    copia(a, b, kNodoTemporalInicio, la);
    copia(b, a, kNodoTemporalInicio, lb);
  }
  if (destino == -1 && ref_destino.desde >= 0) {
    const int c = ref_destino.desde, d = ref_destino.hasta;
    const float xy[2] = {static_cast<float>(ref_destino.punto.x),
                         static_cast<float>(ref_destino.punto.y)};
    Pon_Nodo_Destino(xy);
    TPolilineaCoords& poli_c = Polilinea_Temporal(2);
    TPolilineaCoords& poli_d = Polilinea_Temporal(3);
    const float lc = Longitud_Mitad(*this, ref_destino.clave, ref_destino.posicion, Punto_Nodo(c),
                                    ref_destino.punto, poli_c);
    const float ld = Longitud_Mitad(*this, ref_destino.clave, ref_destino.posicion, Punto_Nodo(d),
                                    ref_destino.punto, poli_d);
    clave_destino = ref_destino.clave;
    destino = kNodoTemporalDestino;
    copia(c, d, kNodoTemporalDestino, lc);
    copia(d, c, kNodoTemporalDestino, ld);
  }
}

bool TRedMapa::Vertices_de_Extremos(const TPolilineaCoords& poli, const TPuntoCoord& p1,
                                    const TPuntoCoord& p2, int& primero, int& ultimo,
                                    bool& invertido) const {
  const int n = poli.Numero_Puntos();
  const double tope = 2.0 * tolerancia2;
  auto vertice = [&](const TPuntoCoord& p) {
    int mejor = -1;
    double mejor_d = tope;
    for (int i = 0; i < n; i++) {
      const double d = Distancia2(poli.puntos[i].x, poli.puntos[i].y, p.x, p.y);
      if (d < mejor_d) {
        mejor_d = d;
        mejor = i;
      }
    }
    return mejor;
  };
  // The segment nearest p (index of its first vertex); -1 without one.
  auto segmento = [&](const TPuntoCoord& p) {
    int mejor = -1;
    double mejor_d = std::numeric_limits<double>::max();
    const vector2D q(p.x, p.y);
    for (int i = 0; i + 1 < n; i++) {
      const vector2D a(poli.puntos[i].x, poli.puntos[i].y);
      const vector2D b(poli.puntos[i + 1].x, poli.puntos[i + 1].y);
      double d = Distancia_Punto_Segmento(q, a, b, nullptr);
      if (d < 0) d = std::sqrt(std::fmin(Distancia2(q.x, q.y, a.x, a.y), Distancia2(q.x, q.y, b.x, b.y)));
      if (d < mejor_d) {
        mejor_d = d;
        mejor = i;
      }
    }
    return mejor;
  };
  int i1 = vertice(p1), i2 = vertice(p2);
  if (i1 < 0 && i2 >= 0) {
    const int s = segmento(p1);
    if (s >= 0) i1 = s < i2 ? s + 1 : s;
  } else if (i2 < 0 && i1 >= 0) {
    // The same for an end point inside a segment.
    const int s = segmento(p2);
    if (s >= 0) i2 = s < i1 ? s + 1 : s;
  }
  if (i1 < 0 || i2 < 0) return false;
  invertido = false;
  if (i2 < i1) {
    std::swap(i1, i2);
    invertido = true;
  }
  primero = i1;
  ultimo = i2;
  return true;
}

bool TRedMapa::Punto_Cercano_Polilinea(const TPolilineaCoords& poli, int i1, int i2,
                                       const TPuntoCoord& q, double& mejor, TPuntoCoord& cercano,
                                       float& posicion) const {
  posicion = -1.0f;
  const int n = poli.Numero_Puntos();
  if (i1 < 0) i1 = 0;
  if (i2 >= n) i2 = n - 1;
  bool vertice = false;
  for (int i = i1; i <= i2; i++) {
    const double d = Distancia2(poli.puntos[i].x, poli.puntos[i].y, q.x, q.y);
    if (d < mejor) {
      mejor = d;
      cercano = TPuntoCoord(poli.puntos[i].x, poli.puntos[i].y);
      posicion = static_cast<float>(i);
      vertice = true;
    }
  }
  if (vertice) return true;
  double r = std::sqrt(mejor);
  bool segmento = false;
  const vector2D p(q.x, q.y);
  for (int k = i1 + 1; k <= i2; k++) {
    const vector2D a(poli.puntos[k - 1].x, poli.puntos[k - 1].y);
    const vector2D b(poli.puntos[k].x, poli.puntos[k].y);
    if (p.x < std::fmin(a.x, b.x) - r || p.x > std::fmax(a.x, b.x) + r ||
        p.y < std::fmin(a.y, b.y) - r || p.y > std::fmax(a.y, b.y) + r)
      continue;
    // A point on the segment itself (d = 0) is the nearest one too, and
    // then the distance leaves the foot unwritten: the foot is the point.
    vector2D pie = p;
    const double d = Distancia_Punto_Segmento(p, a, b, &pie);
    if (d >= 0 && d < r) {
      r = d;
      cercano = TPuntoCoord(pie.x, pie.y);
      posicion = static_cast<float>(k) + 0.5f;
      segmento = true;
    }
  }
  if (segmento) mejor = r * r;
  return segmento;
}

void Geometria_Arco(TCursorNodo& nodo, int j, double& rumbo, DString& nombre, int& capa) {
  TRedMapa& red = *nodo.red;
  const int destino = nodo.Destino(j);
  int clave = nodo.Clave(j);
  const TPuntoCoord p1 = red.Punto_Nodo(nodo.nodo), p2 = red.Punto_Nodo(destino);
  TPolilineaCoords poli;
  if (red.Obten_Geometria_Arco(clave, -1.0f, p1, p2, poli) && poli.Numero_Puntos() >= 2) {
    nombre = poli.nombre.c_str();
    capa = poli.categoria;
  } else {
    poli.Vacia_Puntos();
    *poli.puntos.Nuevo() = p1;
    *poli.puntos.Nuevo() = p2;
    nombre = "";
    capa = 0;
  }
  rumbo = poli.Rumbo_Extremo(false, 20.0);
}
