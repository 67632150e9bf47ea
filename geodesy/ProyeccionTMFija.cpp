/*
 * Turns a transverse Mercator into a national grid by looking up its datum by name at construction
 * and accepting every description line without touching the parameters.
 */
#include "geodesy/ProyeccionTMFija.hpp"

#include "geodesy/ListaDatums.hpp"

TProyeccionTMFija::TProyeccionTMFija(EProyeccion t, const TParamsTM& p, const char* datum)
    : TProyeccionTransversalMercator(t, p) {
  datum_preferido = Lista_Datums().Obten_Datum_Str(datum);
}

void TProyeccionTMFija::Guarda_IMP(DString&) const {}
bool TProyeccionTMFija::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccionTMFija::Lee_OZI(Vector<DString>&) { return true; }
bool TProyeccionTMFija::Proyeccion_Con_Sistema_Publico() const { return true; }
