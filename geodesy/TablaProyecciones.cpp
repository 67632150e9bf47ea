/*
 * Pairs each built-in projection type with a plain function that creates its object, and offers
 * the whole table or a search by type. The table stores function pointers, not objects, so a
 * projection exists only once a caller runs crea, and that caller owns the result. The table is
 * constant and shared, so both lookups read it without a lock and the pointers they return must
 * not be freed.
 */
#include "geodesy/TablaProyecciones.hpp"

#include "geodesy/ProyeccionAlbers.hpp"
#include "geodesy/ProyeccionECEF.hpp"
#include "geodesy/ProyeccionHolanda.hpp"
#include "geodesy/ProyeccionLambert.hpp"
#include "geodesy/ProyeccionLambertFrancia.hpp"
#include "geodesy/ProyeccionLatLon.hpp"
#include "geodesy/ProyeccionMercator.hpp"
#include "geodesy/ProyeccionPolyconic.hpp"
#include "geodesy/ProyeccionSuecia.hpp"
#include "geodesy/ProyeccionSuiza.hpp"
#include "geodesy/ProyeccionTM_BNG.hpp"
#include "geodesy/ProyeccionTM_Irish.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"
#include "geodesy/ProyeccionUTM.hpp"

namespace {

template <class T>
TProyeccionVirtual* Crea() {
  // T needs a default constructor and must derive from TProyeccionVirtual, so that every
  // instantiation has the one signature crea holds.
  return new T();
}

// These entries pass constructor arguments, which Crea<T> cannot do. One ECEF class serves two
// types, told apart by its argument.
TProyeccionVirtual* Crea_ECEF() { return new TProyeccionECEF(PROY_ECEF); }
TProyeccionVirtual* Crea_ECEF_Esfera() { return new TProyeccionECEF(PROY_ECEF_ESFERA); }
TProyeccionVirtual* Crea_UTM() { return new TProyeccionUTM(0, true); }

// Append-only; one line per built-in class.
const TEntradaProyeccion kTabla[] = {
    {PROY_LATLON, Crea<TProyeccionLatLon>, true},
    {PROY_MERCATOR, Crea<TProyeccionMercator>, true},
    {PROY_LATLON_GRADOS, Crea<TProyeccionLatLonGrados>, true},
    {PROY_POLYCONIC, Crea<TProyeccionPolyconic>, true},
    {PROY_ECEF, Crea_ECEF, true},
    {PROY_ECEF_ESFERA, Crea_ECEF_Esfera, true},
    {PROY_ALBERS, Crea<TProyeccionAlbers>, false},
    {PROY_UTM, Crea_UTM, true},
    {PROY_TRANSVERSAL_MERCATOR, Crea<TProyeccionTransversalMercator>, true},
    {PROY_LAMBERT_2SP, Crea<TProyeccionLambert_2SP>, true},
    {PROY_LAMBERT_1SP, Crea<TProyeccionLambert_1SP>, true},
    {PROY_TM_BNG, Crea<TProyeccion_TM_BNG>, true},
    {PROY_TM_IRISH, Crea<TProyeccion_TM_Irish>, true},
    {PROY_LAMBERT_I, Crea<TProyeccionLambert_I>, true},
    {PROY_LAMBERT_II, Crea<TProyeccionLambert_II>, true},
    {PROY_LAMBERT_III, Crea<TProyeccionLambert_III>, true},
    {PROY_LAMBERT_IV, Crea<TProyeccionLambert_IV>, true},
    {PROY_LAMBERT_II_ETENDU, Crea<TProyeccionLambert_II_etendu>, true},
    {PROY_SUIZA, Crea<TProyeccionSuiza>, true},
    {PROY_SUECIA, Crea<TProyeccionSuecia>, true},
    {PROY_DEFAULT, Crea<TProyeccionDefault>, true},
    {PROY_LAMBERT_ALPS, Crea<TProyeccionLambert_Alps>, false},
    {PROY_HOLANDA, Crea<TProyeccionHolanda>, false},
};

}  // namespace

const TEntradaProyeccion* Tabla_Proyecciones(int& n) {
  // n is output only; counting from the array keeps it right when a line is added.
  n = static_cast<int>(sizeof(kTabla) / sizeof(kTabla[0]));
  return kTabla;
}

// Linear search where the first match wins: a second line with the same type would never be found
// here.
const TEntradaProyeccion* Entrada_Proyeccion(EProyeccion t) {
  for (const TEntradaProyeccion& e : kTabla)
    if (e.tipo == t) return &e;
  return nullptr;
}
