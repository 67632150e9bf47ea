/*
 * Supplies fixed constants and a preferred datum name to the transverse Mercator base class, whose
 * conversions it inherits.
 */
#include "geodesy/ProyeccionHolanda.hpp"

namespace {
// FN stands before FE here.
const TParamsTM kParams = {5.38763, 0.0, -5316592.0, 155000.0, 0.9999079};
}  // namespace

TProyeccionHolanda::TProyeccionHolanda()
    : TProyeccionTMFija(PROY_HOLANDA, kParams, "Rijksdriehoeksmeting") {}

TProyeccionVirtual* TProyeccionHolanda::Duplica() const { return new TProyeccionHolanda; }
const char* TProyeccionHolanda::Nombre_Corto() const { return "Dutch RD grid"; }
const char* TProyeccionHolanda::Nombre_Largo() const { return "Dutch RD grid"; }
