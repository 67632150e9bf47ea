#include "geodesy/ProyeccionHolanda.hpp"

#include "geodesy/ListaDatums.hpp"

namespace {
const TParamsTM kParams = {5.38763, 0.0, -5316592.0, 155000.0, 0.9999079};
}  // namespace

TProyeccionHolanda::TProyeccionHolanda() : TProyeccionTransversalMercator(PROY_HOLANDA, kParams) {
  datum_preferido = Lista_Datums().Obten_Datum_Str("Rijksdriehoeksmeting");
}

void TProyeccionHolanda::Guarda_IMP(DString&) const {}
bool TProyeccionHolanda::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccionHolanda::Lee_OZI(Vector<DString>&) { return true; }
TProyeccionVirtual* TProyeccionHolanda::Duplica() const { return new TProyeccionHolanda; }
const char* TProyeccionHolanda::Nombre_Corto() const { return "Dutch RD grid"; }
const char* TProyeccionHolanda::Nombre_Largo() const { return "Dutch RD grid"; }
bool TProyeccionHolanda::Proyeccion_Con_Sistema_Publico() const { return true; }
