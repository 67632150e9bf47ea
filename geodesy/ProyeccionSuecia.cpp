#include "geodesy/ProyeccionSuecia.hpp"

#include "geodesy/ListaDatums.hpp"

namespace {
const TParamsTM kParams = {15.808277777778, 0.0, 0.0, 1500000.0, 1.0};
}  // namespace

TProyeccionSuecia::TProyeccionSuecia() : TProyeccionTransversalMercator(PROY_SUECIA, kParams) {
  datum_preferido = Lista_Datums().Obten_Datum_Str("RT 90");
}

void TProyeccionSuecia::Guarda_IMP(DString&) const {}
bool TProyeccionSuecia::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccionSuecia::Lee_OZI(Vector<DString>&) { return true; }
TProyeccionVirtual* TProyeccionSuecia::Duplica() const { return new TProyeccionSuecia; }
const char* TProyeccionSuecia::Nombre_Corto() const { return "Swedish Grid"; }
const char* TProyeccionSuecia::Nombre_Largo() const { return "Swedish Grid"; }
bool TProyeccionSuecia::Proyeccion_Con_Sistema_Publico() const { return true; }
