/*
 * Keeps one owned projection and wraps its conversions in the grid's own scaling and shifting,
 * which the inverse undoes in the opposite order. The assignment, SetProyeccion and SetTipo free
 * the old projection through Vacia before holding another. A type that cannot be built directly is
 * copied from a prototype found through busca_prototipo, a pointer shared by all grids.
 */
#include "geodesy/Proyeccion.hpp"

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/TMatriz3.hpp"
#include "geodesy/MatrizTransformacion.hpp"
#include "geodesy/ParamsProy.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/TablaProyecciones.hpp"

namespace {

TBuscaPrototipo busca_prototipo = nullptr;

const int kMetros = 10;

}  // namespace

void Set_Busca_Prototipo(TBuscaPrototipo busca) { busca_prototipo = busca; }

TProyeccion::TProyeccion()
    : unidad_x(kMetros), unidad_y(kMetros), offset(0, 0, 0), factor_altura(1.0), proyeccion(nullptr) {}

// Delegating first makes proyeccion null, so the Vacia call inside the assignment finds no stray
// pointer to delete.
TProyeccion::TProyeccion(const TProyeccion& other) : TProyeccion() { *this = other; }

TProyeccion::~TProyeccion() { delete proyeccion; }

TProyeccion& TProyeccion::operator=(const TProyeccion& other) {
  // Without this test Vacia would delete the very projection that is about to be duplicated.
  if (this == &other) return *this;
  Vacia();
  if (other.proyeccion) proyeccion = other.proyeccion->Duplica();
  unidad_x = other.unidad_x;
  unidad_y = other.unidad_y;
  offset = other.offset;
  return *this;
}

void TProyeccion::Vacia() {
  delete proyeccion;
  proyeccion = nullptr;
}

EProyeccion TProyeccion::GetTipo() const { return proyeccion ? proyeccion->tipo : -1; }

void TProyeccion::SetProyeccion(TProyeccionVirtual* p) {
  // Setting the pointer already held must not free it, or the grid would keep a dangling pointer.
  if (p == proyeccion) return;
  Vacia();
  proyeccion = p;
}

bool TProyeccion::SetTipo(EProyeccion t) {
  // Only the type is compared: a held projection of type t keeps its current parameters instead of
  // going back to defaults.
  if (proyeccion && proyeccion->tipo == t) return true;
  Vacia();
  const TEntradaProyeccion* e = Entrada_Proyeccion(t);
  if (e && e->directa) {
    proyeccion = e->crea();
    return true;
  }
  const TProyeccionVirtual* prototipo = busca_prototipo ? busca_prototipo(t) : nullptr;
  if (!prototipo) return false;
  // The grid deletes what it holds, so it takes a copy and leaves the prototype to its owner.
  proyeccion = prototipo->Duplica();
  return true;
}

bool TProyeccion::Misma_Proyeccion(const TProyeccion& other) const {
  // Also catches two empty grids, which count as the same projection.
  if (proyeccion == other.proyeccion) return true;
  if (!proyeccion || !other.proyeccion || proyeccion->tipo != other.proyeccion->tipo) return false;
  TParamsProy a, b;
  proyeccion->GetParams(a, false);
  other.proyeccion->GetParams(b, false);
  if (a.Numero() != b.Numero()) return false;
  // Descriptors are paired by position, so GetParams has to list the parameters of a type in a
  // fixed order.
  for (int i = 0; i < a.Numero(); ++i)
    if (!TParamProy::Igual(a[i], b[i])) return false;
  return true;
}

bool TProyeccion::Misma_Rejilla(const TProyeccion& other) const {
  if (!Misma_Proyeccion(other)) return false;
  if (proyeccion && other.proyeccion && proyeccion->Usa_Unidad_Metros() != other.proyeccion->Usa_Unidad_Metros())
    return false;
  // unidad_y is left out because the conversions use unidad_x for both axes.
  return unidad_x == other.unidad_x && offset.x == other.offset.x && offset.y == other.offset.y;
}

DString TProyeccion::Descripcion() const { return proyeccion ? proyeccion->Descripcion() : DString(); }

bool TProyeccion::Coords_a_Proyeccion3D(const TPuntoCoord& p, vector3D& v, int datum) const {
  if (!proyeccion) return false;
  // Set before the call because a projection may write only x and y, as TProyeccionAlbers does;
  // altitude 100 with factor 2 gives z 200.
  v.z = p.altura * factor_altura;
  TPuntoGrados g(p.x, p.y, p.altura);
  g.altura *= factor_altura;
  const bool ok = proyeccion->Grados_a_Proyeccion(g, v, datum);
  if (unidad_x != kMetros) {
    v.x = Unidades().Convierte(v.x, MAG_DISTANCIA, kMetros, unidad_x);
    v.y = Unidades().Convierte(v.y, MAG_DISTANCIA, kMetros, unidad_x);
  }
  // The offset is in the x unit, so it comes off after the conversion: 512000 m in kilometres is
  // 512, and an offset of 500 leaves 12.
  v.x -= offset.x;
  v.y -= offset.y;
  return ok;
}

bool TProyeccion::CoordsE_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum) const {
  if (!proyeccion) return false;
  v.z = e.valor.altura * factor_altura;
  TPuntoCoordE copia(e);
  copia.valor.altura = static_cast<float>(v.z);
  const bool ok = proyeccion->Coords_a_Proyeccion(copia, v, datum);
  if (unidad_x != kMetros) {
    v.x = Unidades().Convierte(v.x, MAG_DISTANCIA, kMetros, unidad_x);
    v.y = Unidades().Convierte(v.y, MAG_DISTANCIA, kMetros, unidad_x);
  }
  v.x -= offset.x;
  v.y -= offset.y;
  return ok;
}

bool TProyeccion::Coords_a_Proyeccion2D(const TPuntoCoord& p, vector2D& v, int datum) const {
  if (!proyeccion) return false;
  vector3D w(v.x, v.y, 0);
  const bool ok = Coords_a_Proyeccion3D(p, w, datum);
  v.x = w.x;
  v.y = w.y;
  return ok;
}

bool TProyeccion::Proyeccion_a_Coords3D(const vector3D& v, TPuntoCoord& p, int datum) const {
  vector3D w(v);
  // Undoes the forward steps last to first: 12 plus an offset of 500 is 512 km, then 512000 m. z
  // takes no unit conversion, only the altitude factor.
  w.x += offset.x;
  w.y += offset.y;
  if (unidad_x != kMetros) {
    w.x = Unidades().Convierte(w.x, MAG_DISTANCIA, unidad_x, kMetros);
    w.y = Unidades().Convierte(w.y, MAG_DISTANCIA, unidad_x, kMetros);
  }
  if (!proyeccion) return false;
  p.altura = static_cast<float>(w.z);
  const bool ok = proyeccion->Proyeccion_a_Coords(w, p, datum);
  p.altura = static_cast<float>(p.altura / factor_altura);
  return ok;
}

bool TProyeccion::Proyeccion_a_Coords2D(const vector2D& v, TPuntoCoord& p, int datum) const {
  return Proyeccion_a_Coords3D(vector3D(v, 0), p, datum);
}

bool TProyeccion::ProyZona_a_Coords(const TPuntoProyZona& z, TPuntoCoord& p, int datum) const {
  if (!proyeccion) return false;
  vector3D v(0, 0, 0);
  proyeccion->ProyZona_a_Proyeccion(z, v);
  proyeccion->Proyeccion_a_Coords(v, p, datum);
  return true;
}

void TProyeccion::Calcula_K(const TPuntoCoord& p, double& k1, double& k2) const {
  if (!proyeccion) {
    k1 = k2 = 1.0;
    return;
  }
  proyeccion->Calcula_K(p, k1, k2);
}

void TProyeccion::SetUnidadMetros(bool m) {
  if (proyeccion && proyeccion->tipo == PROY_LATLON) proyeccion->SetUnidadMetros(m);
}

bool TProyeccion::Usa_Unidad_Metros() const {
  return (proyeccion && proyeccion->tipo == PROY_LATLON) ? proyeccion->metros : true;
}

void TProyeccion::Set_Zona_UTM(const TZona& z) {
  if (proyeccion) proyeccion->Set_Zona_UTM(z);
}

TZona TProyeccion::Get_Zona_UTM() const {
  TZona z;
  if (proyeccion) proyeccion->Get_Zona_UTM(z);
  return z;
}

bool Calcula_Matriz_Cambio_Proyeccion(const double r[4], const TProyeccion& from, int datum_from,
                                      const TProyeccion& to, int datum_to, TMatriz3& m) {
  // Corners (x1, y1), (x2, y1) and (x1, y2): r = {0, 100, 0, 50} gives (0, 0), (100, 0) and (0,
  // 50). Three pairs fix the six affine coefficients, so elsewhere in the rectangle the matrix is
  // an approximation where the two grids curve against each other.
  const vector2D origen[3] = {vector2D(r[0], r[2]), vector2D(r[1], r[2]), vector2D(r[0], r[3])};
  vector2D destino[3];
  for (int i = 0; i < 3; ++i) {
    TPuntoCoord p;
    vector3D q(0, 0, 0);
    if (!from.Proyeccion_a_Coords3D(vector3D(origen[i], 0), p, datum_from)) return false;
    p.Convierte_Datum(datum_from, datum_to);
    if (!to.Coords_a_Proyeccion3D(p, q, datum_to)) return false;
    destino[i] = q.vecXY();
  }
  return Calcula_Matriz_Transformacion(3, origen, destino, false, m);
}

void TProyeccion::Set_Transversal_Mercator(double lon0) {
  TProyeccionTransversalMercator* tm = new TProyeccionTransversalMercator;
  tm->params.lon0 = lon0;
  // Runs after lon0 is set, so that the derived constants belong to the new meridian;
  // SetProyeccion then takes ownership.
  tm->Calculos();
  SetProyeccion(tm);
}
