#include "geodesy/TablaProyecciones.hpp"

#include "geodesy/ProyeccionAlbers.hpp"
#include "geodesy/ProyeccionECEF.hpp"
#include "geodesy/ProyeccionLatLon.hpp"
#include "geodesy/ProyeccionMercator.hpp"
#include "geodesy/ProyeccionPolyconic.hpp"

namespace {

template <class T>
TProyeccionVirtual* Crea() {
  return new T();
}

TProyeccionVirtual* Crea_ECEF() { return new TProyeccionECEF(PROY_ECEF); }
TProyeccionVirtual* Crea_ECEF_Esfera() { return new TProyeccionECEF(PROY_ECEF_ESFERA); }

// Append-only; one line per built-in class.
const TEntradaProyeccion kTabla[] = {
    {PROY_LATLON, Crea<TProyeccionLatLon>, true},
    {PROY_MERCATOR, Crea<TProyeccionMercator>, true},
    {PROY_LATLON_GRADOS, Crea<TProyeccionLatLonGrados>, true},
    {PROY_POLYCONIC, Crea<TProyeccionPolyconic>, true},
    {PROY_ECEF, Crea_ECEF, true},
    {PROY_ECEF_ESFERA, Crea_ECEF_Esfera, true},
    {PROY_ALBERS, Crea<TProyeccionAlbers>, false},
};

}  // namespace

const TEntradaProyeccion* Tabla_Proyecciones(int& n) {
  n = static_cast<int>(sizeof(kTabla) / sizeof(kTabla[0]));
  return kTabla;
}

const TEntradaProyeccion* Entrada_Proyeccion(EProyeccion t) {
  for (const TEntradaProyeccion& e : kTabla)
    if (e.tipo == t) return &e;
  return nullptr;
}
