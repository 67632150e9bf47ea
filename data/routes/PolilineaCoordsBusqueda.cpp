// Position searches and point editing of a polyline. The searches work on
// the projected points, in the units of the projection.
#include <cmath>
#include <vector>

#include "base/segmento2D.hpp"
#include "geodesy/Proyeccion.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// Degrees per metre on the equator, for projections that are not in metres.
constexpr double kGradosPorMetro = 8.814735309704973e-06;

// The work buffer of the nearest-segment search.
struct TBufferProyectado {
  std::vector<vector2D> puntos;
  std::vector<char> mascara;  // 0: the segment that starts here is skipped
};

// Distance from p to the segment ac (-1 when the foot falls outside) and
// its foot. Where the distance function writes no foot, p lies on the
// segment (the foot is p) or the segment is a point (the foot is c).
double Pie_En_Segmento(const vector2D& p, const vector2D& a, const vector2D& c, vector2D& pie) {
  vector2D w = c;
  w -= a;
  pie = w.norma() < 1e-5 ? c : p;
  return Distancia_Punto_Segmento(p, a, c, &pie);
}

// Nearest segment or point of the buffer; -1 for an empty buffer.
double Busca_En_Buffer(const TBufferProyectado& b, const vector2D& p, int& indice, vector2D& cercano) {
  // Segments are tried first, then points, because a position beyond a corner has no foot on
  // either side. For the segment (0,0)-(10,0) and p at (12,1) the foot falls outside, so point 1
  // answers with a distance of about 2.24.
  const int n = static_cast<int>(b.puntos.size());
  if (n == 0) return -1.0;
  auto dist = [&](int j) {
    vector2D d = b.puntos[j];
    d -= p;
    return d.norma();
  };
  if (n == 1) {
    indice = 0;
    cercano = b.puntos[0];
    return dist(0);
  }
  // An empty mask, as for a polyline without rings, leaves every segment active.
  auto activo = [&](int i) { return i >= static_cast<int>(b.mascara.size()) || b.mascara[i] != 0; };
  int seg = -1;
  double d_seg = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (!activo(i)) continue;
    vector2D pie(0, 0);
    const double d = Pie_En_Segmento(p, b.puntos[i], b.puntos[i + 1], pie);
    // The test for d >= 0 drops the -1 of a foot outside the segment, which would otherwise win as
    // the smallest distance.
    if (d >= 0 && (seg < 0 || d < d_seg)) {
      seg = i;
      d_seg = d;
      cercano = pie;
    }
  }
  int punto = -1;
  // A point must be strictly nearer than the best segment. Without a segment this starts at 0,
  // which no distance can beat, so the first active point is then taken unconditionally.
  double d_punto = d_seg;
  for (int j = 0; j < n; ++j) {
    if (!activo(j)) continue;
    const double d = dist(j);
    if (d >= 0 && ((seg < 0 && punto < 0) || d < d_punto)) {
      punto = j;
      d_punto = d;
    }
  }
  if (punto >= 0) {
    cercano = b.puntos[punto];
    indice = punto;
    // A middle point answers the segment towards its nearer neighbour.
    if (punto > 0 && punto < n - 1 && dist(punto + 1) < dist(punto - 1)) indice = punto + 1;
    return d_punto;
  }
  // Segment i runs from point i to i + 1, so inserting after the index returned puts the new point
  // between them.
  indice = seg;
  return d_seg;
}

}  // namespace

double TPolilineaCoords::Punto_Cercano_Proyectado(const vector2D& p, const TProyeccion* proyeccion, int& indice,
                                                  vector2D& cercano) {
  TBufferProyectado b;
  // When the projection fails the buffer stays empty, and the search returns -1 without touching
  // indice or cercano.
  if (Proyecta_Puntos(proyeccion, false)) {
    const int n = puntos_proy.Numero();
    b.puntos.reserve(n + 1);
    for (int i = 0; i < n; ++i) b.puntos.push_back(puntos_proy[i]);
    // Repeating the first point adds the closing segment: with 4 points, segment 3 runs from point
    // 3 back to point 0.
    if ((tipo_poli == POLI_LINEA_CERRADA || tipo_poli == POLI_AREA) && n > 0) b.puntos.push_back(puntos_proy[0]);
  }
  if (!partes.empty()) {
    b.mascara.resize(b.puntos.size());
    // The step from the end of one ring to the start of the next is no edge. With rings of 4 and 5
    // points, the segment from point 3 to point 4 is skipped.
    for (size_t i = 0; i < b.puntos.size(); ++i) b.mascara[i] = Es_Fin_Parte(static_cast<int>(i)) ? 0 : 1;
  }
  return Busca_En_Buffer(b, p, indice, cercano);
}

bool TPolilineaCoords::Localiza_Punto_Proyectado(const vector2D& p, double r2, int& primero, int& punto,
                                                 int& segmento, vector2D& pie, int opciones) {
  bool encontrado = false;
  punto = -1;
  const int n = puntos_proy.Numero();
  if (opciones & LOC_PUNTOS) {
    for (int i = 0; i < n; ++i) {
      vector2D d = puntos_proy[i];
      d -= p;
      const double d2 = d.norma2();
      // The squared radius shrinks with each hit, so the nearest point remains, and the first one
      // among equals.
      if (d2 < r2) {
        // primero repeats the index of the point found, except for point 0, which gives -1.
        primero = i == 0 ? -1 : i;
        punto = i;
        encontrado = true;
        r2 = d2;
      }
    }
  }
  // The limit is taken after the point search, so a segment must beat the point already found.
  // With a radius of 10 and a point at 4, a segment at 2 replaces the point and one at 4 does not.
  double b = std::sqrt(r2);
  segmento = -1;
  if (((opciones & LOC_SEGMENTOS) || ((opciones & LOC_SEGMENTOS_SI_NO) && !encontrado)) && n >= 2) {
    for (int i = 0; i + 1 < n; ++i) {
      const vector2D& a = puntos_proy[i];
      const vector2D& c = puntos_proy[i + 1];
      // A box widened by the current limit discards far segments before the costlier foot is
      // computed.
      if (p.x < std::min(a.x, c.x) - b || p.x > std::max(a.x, c.x) + b || p.y < std::min(a.y, c.y) - b ||
          p.y > std::max(a.y, c.y) + b)
        continue;
      vector2D f(0, 0);
      const double d = Pie_En_Segmento(p, a, c, f);
      // The lower bound admits a tiny negative rounding result but still refuses the -1 of a foot
      // outside.
      if (d < b && d > -0.0001) {
        segmento = i;
        // A segment clears the point, so at most one of punto and segmento is set; Localiza_Punto
        // relies on this to choose its branch.
        primero = -1;
        punto = -1;
        encontrado = true;
        b = d;
        pie = f;
      }
    }
  }
  return encontrado;
}

bool TPolilineaCoords::Localiza_Punto(const TPuntoCoord& pos, int& primero, int& punto, int& segmento, double radio,
                                      TPuntoCoord* pos_en_linea, double* distancia, const TProyeccion* proyeccion,
                                      int opciones) {
  if (!proyeccion) return false;
  vector2D p(0, 0);
  proyeccion->Coords_a_Proyeccion2D(pos, p, -1);
  if (radio < 0) radio = 10.0;
  // The radius must be in the units of the projected points. In a projection in degrees the
  // default 10 m becomes about 0.000088.
  if (!proyeccion->Usa_Unidad_Metros()) radio *= kGradosPorMetro;
  if (!Proyecta_Puntos(proyeccion, false)) return false;
  int prim = -1, pt = -1, seg = -1;
  vector2D pie(0, 0);
  const bool encontrado = Localiza_Punto_Proyectado(p, radio * radio, prim, pt, seg, pie, opciones);
  primero = prim;
  punto = pt;
  segmento = seg;
  // The distance along the line is measured to the foot, so asking for it also requires the
  // position.
  const bool posicion = (opciones & (LOC_POSICION | LOC_DISTANCIA)) != 0;
  if (seg >= 0) {
    TPuntoCoord en_linea;
    if (posicion) proyeccion->Proyeccion_a_Coords2D(pie, en_linea, -1);
    if (posicion && pos_en_linea) *pos_en_linea = en_linea;
    if ((opciones & LOC_DISTANCIA) && distancia) {
      // The cumulative distances are made on request and must exist before the sum. A foot 15 m
      // past a point that lies 120 m along gives 135 m.
      Calcula_Distancias(proyeccion);
      *distancia = Distancia_Entre_Puntos(0, seg) + puntos[seg].Distancia(en_linea, DIST_ESFERA);
    }
    return true;
  }
  if (encontrado && pt >= 0) {
    if (posicion && pos_en_linea) *pos_en_linea = puntos[pt];
    if ((opciones & LOC_DISTANCIA) && distancia) {
      Calcula_Distancias(proyeccion);
      *distancia = Distancia_Entre_Puntos(0, pt);
    }
  }
  return encontrado;
}

double TPolilineaCoords::Rumbo_Extremo(bool desde_final, double distancia) const {
  const int n = puntos.Numero();
  if (n < 2) return 0;
  // The walk stops at the first point far enough from the end in a straight line, not along the
  // path, so short first legs do not decide the bearing. With points 5, 12 and 26 m from the start
  // and a distance of 20, the third is used. A shorter line uses its farthest index.
  if (distancia < 0) distancia = 20.0;
  if (desde_final) {
    const TPuntoCoord& fin = puntos[n - 1];
    int i = n - 1;
    double d = 0;
    while (i > 0) {
      --i;
      d = puntos[i].Distancia(fin, DIST_ESFERA);
      if (d >= distancia) break;
    }
    // The bearing runs towards the last point, in the direction of travel. Below half a metre the
    // result is 0, the same value as for too few points.
    return d >= 0.5 ? puntos[i].Calcula_Rumbo(fin) : 0;
  }
  const TPuntoCoord& ini = puntos[0];
  int i = 0;
  double d = 0;
  while (i < n - 1) {
    ++i;
    d = ini.Distancia(puntos[i], DIST_ESFERA);
    if (d >= distancia) break;
  }
  return d >= 0.5 ? ini.Calcula_Rumbo(puntos[i]) : 0;
}

bool TPolilineaCoords::Inserta_Punto(const TPuntoCoord& pos, int& indice, TElementoGPS*, DString&) {
  // The nearest place is sought in the projection of the last view; without one, an index of -2 is
  // refused.
  return Inserta_Punto_Proy(pos, indice, proy_stamp);
}

bool TPolilineaCoords::Inserta_Punto_Proy(const TPuntoCoord& pos, int& indice, const TProyeccion* proyeccion) {
  if (puntos.Numero() == 0) {
    *puntos.Nuevo() = pos;
    indice = 0;
    TeModifique();
    Proyecta_Puntos(proyeccion, false);
    return true;
  }
  // A single-point polyline accepts its first point above, but no second one.
  if (tipo_poli == POLI_PUNTO) return false;
  if (indice == -2) {
    if (!proyeccion) return false;
    vector2D p(0, 0), cercano(0, 0);
    proyeccion->Coords_a_Proyeccion2D(pos, p, -1);
    int encontrado = -1;
    if (Punto_Cercano_Proyectado(p, proyeccion, encontrado, cercano) < 0) return false;
    indice = encontrado;
  }
  const int n = puntos.Numero();
  const int k = indice;
  // The place is clamped to the list: with 3 points, index 1 inserts at 2, index -1 at 0 and index
  // 7 at 3.
  int destino = k + 1;
  if (destino < 0) destino = 0;
  if (destino > n) destino = n;
  puntos.Inserta(new TPuntoCoord(pos), destino);
  // The second point of an area brings a copy of the first with it, so that the ring is closed.
  if (puntos.Numero() == 2 && tipo_poli == POLI_AREA) puntos.Inserta(new TPuntoCoord(puntos[0]), -1);
  indice = destino;
  TeModifique();
  Proyecta_Puntos(proyeccion, false);
  return indice >= 1 && k != n;
}

bool TPolilineaCoords::Borra_Punto(int indice) {
  // Points at the limits of a ring are refused, as is an index that does not exist.
  if (!puntos.Existe(indice) || Es_Limite_Parte(indice)) return false;
  puntos.Elimina(indice);
  TeModifique();
  return true;
}

bool TPolilineaCoords::Elimina_Punto(int indice) { return Borra_Punto(indice); }

void TPolilineaCoords::Desplaza_a(TPuntoCoord& pos, int indice) {
  if (!puntos.Existe(indice)) return;
  TPuntoCoord& p = puntos[indice];
  // Only the position and altitude are taken over; the point keeps its other values, such as aux.
  p.x = pos.x;
  p.y = pos.y;
  p.altura = pos.altura;
  // The stamp is saved because it is cleared with the cache, and the points are then projected
  // again for the same view.
  const TProyeccion* stamp = proy_stamp;
  puntos_proy.Vacia();
  proy_stamp = nullptr;
  Proyecta_Puntos(stamp, false);
  TeModifique();
}
