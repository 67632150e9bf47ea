// The geometry of the arcs of a fast map's road networks: a road's line
// features in the tiles of a level, followed across tile borders and cut
// between two points.
#include "maps/vector/RedMapaMPVF.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/vector2D.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {
// Keys from this value up name roads of the second level.
constexpr int kClaveSegundoNivel = 268435456;

bool Contiene(const std::vector<std::pair<int, int>>& lista, int c, int r) {
  return std::find(lista.begin(), lista.end(), std::make_pair(c, r)) != lista.end();
}
}  // namespace

bool TRedMapaMPVF::Busca_Geometria_Via(int nivel, const TPuntoCoord& p1, const TPuntoCoord&, int id,
                                       TPolilineaCoords& poli, bool estricto) {
  if (!mapa || nivel < 0 || nivel >= mapa->niveles.Numero()) return false;
  TCapaVectorialFast& capa = mapa->niveles[nivel];
  int c0 = 0, r0 = 0;
  if (!mapa->Tesela_de_Coordenada(capa, p1, c0, r0)) return false;
  std::vector<std::pair<int, int>> pendientes{{c0, r0}}, visitadas;
  pendientes.reserve(10);
  visitadas.reserve(10);
  VectorP<TPolilineaCoords> trozos(10, 10, true);
  poli.Vacia_Puntos();
  bool primera = true;
  while (!pendientes.empty()) {
    const auto [c, r] = pendientes.back();
    pendientes.pop_back();
    visitadas.emplace_back(c, r);
    visitas_teselas++;
    const std::shared_ptr<TDibVect> tesela = Cache_Celdas_MPVF().Obten_Celda_MPVF(capa, r, c);
    const bool inicial = primera;
    primera = false;
    if (!tesela) {
      if (inicial) return false;
      continue;
    }
    int rasgo = tesela->Busca_Rasgo(id, 0);
    if (rasgo < 0 && inicial) return false;
    int borde = 0, nuevos = 0;
    for (; rasgo >= 0; rasgo = tesela->Busca_Rasgo(id, rasgo + 1)) {
      const TRasgoFast& f = tesela->rasgos[rasgo];
      auto* trozo = new TPolilineaCoords();
      for (int k = 0; k < f.Num_Puntos(); k++) {
        const int j = f.primer_punto + k;
        TPuntoCoord q;
        if (!mapa->proyeccion.Proyeccion_a_Coords2D(
                vector2D(tesela->puntos[2 * j], tesela->puntos[2 * j + 1]), q, mapa->datum))
          continue;
        *trozo->puntos.Nuevo() = q;
      }
      const char* nombre_rasgo = tesela->Nombre_Rasgo(rasgo);
      trozo->nombre = nombre_rasgo ? nombre_rasgo : "";
      trozo->categoria = f.Capa();
      trozos.Inserta_En_VectorP(trozo, -1);
      borde |= tesela->Codigo_Borde(rasgo);
      nuevos++;
    }
    if (estricto && inicial && nuevos == 0) return false;
    estricto = false;
    if (nuevos == 0) continue;
    const std::pair<int, int> vecinas[4] = {{8, -1}, {4, 1}, {1, -1}, {2, 1}};
    for (int k = 0; k < 4; k++) {
      if (!(borde & vecinas[k].first)) continue;
      const int cn = k < 2 ? c + vecinas[k].second : c;
      const int rn = k < 2 ? r : r + vecinas[k].second;
      // A tile is visited once: neither one already seen nor one waiting
      // goes on the list again.
      if (!Contiene(visitadas, cn, rn) && !Contiene(pendientes, cn, rn))
        pendientes.emplace_back(cn, rn);
    }
  }
  if (trozos.Numero() == 0) return false;
  if (trozos.Numero() > 1) Une_Polilineas(trozos);
  TPolilineaCoords& primero = trozos[0];
  poli.Copia(primero, -1, -1);
  poli.nombre = primero.nombre;
  poli.categoria = primero.categoria;
  poli.Calcula_Extremos();
  poli.Calcula_Longitud();
  return true;
}

bool TRedMapaMPVF::Tramo_Via(int id, int nivel, const TPuntoCoord& p1, const TPuntoCoord& p2,
                             TPolilineaCoords& poli) {
  TPolilineaCoords via;
  if (!Busca_Geometria_Via(nivel, p1, p2, id, via, false)) return false;
  int i1 = 0, i2 = 0;
  bool invertido = false;
  if (!Vertices_de_Extremos(via, p1, p2, i1, i2, invertido)) return false;
  poli.Copia(via, i1, i2);
  if (invertido) poli.Invierte();
  // An end that lies inside a segment, more than 1.0 m from the piece's
  // vertex, is put at that end of the piece, so that the piece (and its
  // length) reaches it; on one vertex this keeps the start point in front.
  if (p1.Distancia(poli.puntos[0], DIST_ESFERA) > 1.0) poli.puntos.Inserta(new TPuntoCoord(p1), 0);
  if (p2.Distancia(poli.puntos[poli.Numero_Puntos() - 1], DIST_ESFERA) > 1.0)
    *poli.puntos.Nuevo() = p2;
  poli.Calcula_Extremos();
  poli.Calcula_Longitud();
  return true;
}

bool TRedMapaMPVF::Obten_Geometria_Arco(int& clave, float, const TPuntoCoord& p1,
                                        const TPuntoCoord& p2, TPolilineaCoords& poli) {
  if (!mapa) return false;
  const int nivel = clave >= kClaveSegundoNivel ? 1 : 0;
  if (nivel >= mapa->niveles.Numero()) return false;
  if (clave >= 0) return Tramo_Via(clave, nivel, p1, p2, poli);
  // A road not yet known: the nearest line of the tile under p1.
  TCapaVectorialFast& capa = mapa->niveles[nivel];
  int c = 0, r = 0;
  vector2D v;
  if (!mapa->Tesela_de_Coordenada(capa, p1, c, r) ||
      !mapa->proyeccion.Coords_a_Proyeccion2D(p1, v, mapa->datum))
    return false;
  const std::shared_ptr<TDibVect> tesela = Cache_Celdas_MPVF().Obten_Celda_MPVF(capa, r, c);
  if (!tesela) return false;
  double posicion = 0;
  const int rasgo = tesela->Rasgo_Mas_Cercano(v.x, v.y, posicion);
  if (rasgo < 0) return false;
  clave = tesela->rasgos[rasgo].id;
  // When the road's piece cannot be built the answer is no: asking again
  // would find the same road.
  return clave >= 0 && Tramo_Via(clave, nivel, p1, p2, poli);
}

bool TRedMapaMPVF::Punto_Cercano_Arco(int clave, const TPuntoCoord& p1, const TPuntoCoord& p2,
                                      const TPuntoCoord& q, double& mejor, float& posicion,
                                      TPuntoCoord& cercano) {
  TPolilineaCoords poli;
  if (clave < 0) {
    if (!Obten_Geometria_Arco(clave, -1.0f, p1, p2, poli)) return false;
    if (!Punto_Cercano_Polilinea(poli, 0, poli.Numero_Puntos() - 1, q, mejor, cercano, posicion))
      return false;
    posicion += 0.00001f;
    return true;
  }
  if (!Busca_Geometria_Via(0, p1, p2, clave, poli, true)) return false;
  posicion = -1.0f;
  int i1 = 0, i2 = 0;
  bool invertido = false;
  if (!Vertices_de_Extremos(poli, p1, p2, i1, i2, invertido)) return false;
  if (!Punto_Cercano_Polilinea(poli, i1, i2, q, mejor, cercano, posicion)) return false;
  posicion += 0.00001f;
  return true;
}
