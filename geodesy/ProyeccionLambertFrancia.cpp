/*
 * Defines fixed Lambert zones as constant tables fed to the two-parallel projection. The zone
 * constructor stores a table's values and runs Calculos, so a new zone can convert at once. Since
 * the values belong to the type, the text readers and the writer leave them alone.
 */
#include "geodesy/ProyeccionLambertFrancia.hpp"

#include "geodesy/ListaDatums.hpp"

namespace {

constexpr double kParis = 2.337229166666667;
// lat0, phi1, phi2, lon0, FE, FN.
const double kI[6] = {49.5, 48.59852277777778, 50.39591166666666, kParis, 600000.0, 1200000.0};
// Also serves II etendu, whose constructor goes through that of Lambert II. The origin, 46.8 north
// on the Paris meridian, maps to x 600000, y 2200000.
const double kII[6] = {46.8, 45.898918888888886, 47.696014444444444, kParis, 600000.0, 2200000.0};
const double kIII[6] = {44.1, 43.19929138888889, 44.99609388888889, kParis, 600000.0, 3200000.0};
const double kIV[6] = {42.165, 41.56038777777778, 42.76766333333333, kParis, 234.358, 4185861.369};
// The parallels of zone II with another central meridian and false easting.
const double kAlps[6] = {46.8, 45.898918888888886, 47.696014444444444, 12.0, 1000000.0, 2200000.0};

}  // namespace

// Keeps the name pointer without copying the text, so nombre must outlive the object; the zones
// here pass string literals. The table starts with the latitude of origin, unlike the IMP order,
// which starts with phi1.
TProyeccionLambertZona::TProyeccionLambertZona(EProyeccion t, const char* nombre, const double v[6])
    : TProyeccionLambert_2SP(t), nombre_(nombre) {
  datum_preferido = Lista_Datums().Obten_Datum_Str("NTF France");
  phi0 = v[0];
  phi1 = v[1];
  phi2 = v[2];
  lon0 = v[3];
  fe = v[4];
  fn = v[5];
  Calculos();
}

// Adds no parameters: the type and name that TProyeccion::Guarda_IMP writes before this call
// identify the zone.
void TProyeccionLambertZona::Guarda_IMP(DString&) const {}
// Succeeds whatever the words hold, keeping the constructor's values.
bool TProyeccionLambertZona::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccionLambertZona::Lee_OZI(Vector<DString>&) { return true; }
const char* TProyeccionLambertZona::Nombre_Corto() const { return nombre_; }
const char* TProyeccionLambertZona::Nombre_Largo() const { return nombre_; }
bool TProyeccionLambertZona::Proyeccion_Con_Sistema_Publico() const { return true; }

TProyeccionLambert_I::TProyeccionLambert_I() : TProyeccionLambertZona(PROY_LAMBERT_I, "France Lambert I", kI) {}
TProyeccionLambert_II::TProyeccionLambert_II() : TProyeccionLambert_II(PROY_LAMBERT_II, "France Lambert II") {}
TProyeccionLambert_II::TProyeccionLambert_II(EProyeccion t, const char* nombre)
    : TProyeccionLambertZona(t, nombre, kII) {}
TProyeccionLambert_III::TProyeccionLambert_III()
    : TProyeccionLambertZona(PROY_LAMBERT_III, "France Lambert III", kIII) {}
TProyeccionLambert_IV::TProyeccionLambert_IV()
    : TProyeccionLambertZona(PROY_LAMBERT_IV, "France Lambert IV", kIV) {}
// "\xE9": the e acute of the name, one Latin-1 byte.
TProyeccionLambert_II_etendu::TProyeccionLambert_II_etendu()
    : TProyeccionLambert_II(PROY_LAMBERT_II_ETENDU, "France Lambert II \xE9tendu") {}
TProyeccionLambert_Alps::TProyeccionLambert_Alps()
    : TProyeccionLambertZona(PROY_LAMBERT_ALPS, "Lambert ALPS", kAlps) {}
