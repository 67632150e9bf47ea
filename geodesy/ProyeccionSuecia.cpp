/*
 * Supplies the Swedish grid as a set of constants for the fixed transverse Mercator, whose
 * inherited code does the conversions.
 */
#include "geodesy/ProyeccionSuecia.hpp"

namespace {
const TParamsTM kParams = {15.808277777778, 0.0, 0.0, 1500000.0, 1.0};
}  // namespace

TProyeccionSuecia::TProyeccionSuecia() : TProyeccionTMFija(PROY_SUECIA, kParams, "RT 90") {}

TProyeccionVirtual* TProyeccionSuecia::Duplica() const { return new TProyeccionSuecia; }
const char* TProyeccionSuecia::Nombre_Corto() const { return "Swedish Grid"; }
const char* TProyeccionSuecia::Nombre_Largo() const { return "Swedish Grid"; }
