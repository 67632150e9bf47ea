/*
 * Supplies the defaults a projection inherits for the slots it does not override, and builds the
 * position-to-grid conversions on the two pure virtual ones. Coords_a_Proyeccion and
 * Proyeccion_a_Coords go through a TPuntoGrados and call the derived forward or inverse formula
 * with the same datum index. The remaining defaults hold no state beyond the public fields and
 * either do nothing or answer a constant.
 */
#include "geodesy/ProyeccionVirtual.hpp"

#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "base/ErrorQOR.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/PuntoUTM.hpp"

TProyeccionVirtual::~TProyeccionVirtual() = default;

void TProyeccionVirtual::Guarda_IMP(DString&) const {}

bool TProyeccionVirtual::Lee_IMP(Vector<DString>&) { return true; }

bool TProyeccionVirtual::Lee_OZI(Vector<DString>&) { return true; }

DString TProyeccionVirtual::Descripcion() const {
  DString d(Nombre_Largo());
  d << " " << (metros ? "meters" : "degrees");
  return d;
}

void TProyeccionVirtual::GetParams(TParamsProy&, bool) {}

bool TProyeccionVirtual::Coords_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum) {
  try {
    TPuntoGrados g;
    if (!e.A_Grados(g, datum)) return false;
    // Set before the virtual call, so a projection that writes only x and y still hands the
    // altitude on, while one that computes its own z can replace it.
    v.z = e.valor.altura;
    return Grados_a_Proyeccion(g, v, datum);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool TProyeccionVirtual::Proyeccion_a_Coords(const vector3D& v, TPuntoCoord& p, int datum) {
  TPuntoGrados g;
  g.altura = v.z;
  // The inverse works on the local g, so p is written only after success and keeps its old value
  // when this fails.
  if (!Proyeccion_a_Grados(v, g, datum)) return false;
  p = g;
  return true;
}

bool TProyeccionVirtual::Calculos() { return true; }

void TProyeccionVirtual::Set_Zona_UTM(const TZona&) {}

void TProyeccionVirtual::Get_Zona_UTM(TZona& z) const { z.numero = 0; }

void TProyeccionVirtual::SetUnidadMetros(bool) {}

bool TProyeccionVirtual::Proyeccion_Con_Sistema_Publico() const { return false; }

bool TProyeccionVirtual::Proyeccion_Publica(bool) const { return false; }

bool TProyeccionVirtual::Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const {
  z.x = v.x;
  z.y = v.y;
  return true;
}

bool TProyeccionVirtual::ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const {
  v.x = z.x;
  v.y = z.y;
  v.z = z.z;
  return true;
}

bool TProyeccionVirtual::Usa_Str_Zonas() const { return false; }

bool TProyeccionVirtual::Usa_NS_Zona() const { return false; }

void TProyeccionVirtual::Calcula_K(const TPuntoCoord&, double& k1, double& k2) {
  k1 = 1.0;
  k2 = 1.0;
}

// Any negative index is folded to -1, so -5 reads the configured datum just as -1 does.
double Semieje_Datum(int datum) { return Lista_Datums()[datum < 0 ? -1 : datum].a; }

void TProyeccionVirtual::Corta_Rect_Rejilla(TRectCoord&) const {}
