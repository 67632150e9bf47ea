/*
 * Treats one UTM zone as a projection, leaving the mathematics to the UTM conversion functions.
 * Plane coordinates carry no zone, so each conversion adds the object's own zone number and band
 * letter before calling them. Proyeccion_a_Coords instead works out the letter from the northing
 * and the north flag. The automatic variant reuses all of this but starts at zone 0, and UTM
 * coordinates in the configured datum are refused until a real zone is set.
 */
#include "geodesy/ProyeccionUTM.hpp"

#include "base/vector2D.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/ParamsProy.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextosMapas.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

// Shared by the whole program; while it is null, or when the reader returns null, the built-in
// label is used.
TLectorEtiquetaZona lector_etiqueta = nullptr;

TPuntoUTM Punto(const vector3D& v, signed char zona, char letra) {
  TPuntoUTM u;
  u.x = v.x;
  u.y = v.y;
  u.zona.numero = zona;
  u.zona.letra = letra;
  // The altitude of v is not passed on; Proyeccion_a_Coords takes it from v.z itself.
  u.altura = -9999.0f;
  return u;
}

}  // namespace

void Set_Lector_Etiqueta_Zona(TLectorEtiquetaZona lector) { lector_etiqueta = lector; }

const char* Etiqueta_Zona_UTM() {
  const char* t = lector_etiqueta ? lector_etiqueta() : nullptr;
  return t ? t : "&Zone";
}

TProyeccionUTM::TProyeccionUTM(int z, bool n)
    : TProyeccionVirtual(PROY_UTM), zona(static_cast<signed char>(z)), letra(n ? 'T' : 'D'), norte(n) {}

void TProyeccionUTM::Guarda_IMP(DString& line) const {
  line << static_cast<int>(zona) << "," << (norte ? "N" : "S") << ",";
}

bool TProyeccionUTM::Lee_IMP(Vector<DString>& words) {
  if (words.Numero() < 2) return false;
  zona = static_cast<signed char>(words[1].atoi());
  if (words.Numero() > 2) {
    const char c = words[2].c_str()[0];
    // Anything other than S counts as north. With no third word the hemisphere stays as it was.
    norte = c != 'S' && c != 's';
  }
  Calculos();
  return true;
}

bool TProyeccionUTM::Lee_OZI(Vector<DString>&) { return true; }

bool TProyeccionUTM::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  TPuntoUTM u;
  DString error;
  // Passing the object's own zone makes the conversion use it rather than the zone the longitude
  // would suggest, so points across a zone border share one plane.
  const TZona z(zona, letra);
  const bool ok = Grados_a_UTM(g, u, datum, datum, error, &z);
  v.x = u.x;
  v.y = u.y;
  return ok;
}

bool TProyeccionUTM::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  DString error;
  return TM_a_Grados(Punto(v, zona, letra), g, datum, datum, error);
}

bool TProyeccionUTM::Proyeccion_a_Coords(const vector3D& v, TPuntoCoord& p, int datum) {
  TPuntoUTM u = Punto(v, zona, letra);
  // Only the local copy gets the new letter; the object's letter stays unchanged.
  u.Calcula_Letra_Zona(v.y, norte);
  TPuntoGrados g;
  DString error;
  // The check comes before p is written, so a failure leaves the caller's position alone.
  if (!TM_a_Grados(u, g, datum, datum, error) || !g.Verifica_NoAberrante()) return false;
  p.x = g.x;
  p.y = g.y;
  p.altura = static_cast<float>(v.z);
  return true;
}

TProyeccionVirtual* TProyeccionUTM::Duplica() const { return new TProyeccionUTM(zona, norte); }
const char* TProyeccionUTM::Nombre_Corto() const { return "UTM"; }
const char* TProyeccionUTM::Nombre_Largo() const { return Texto_Mapas(19, "UTM"); }

DString TProyeccionUTM::Descripcion() const {
  DString etiqueta(Etiqueta_Zona_UTM());
  // The "&" marks a keyboard shortcut in dialog labels and has no place in running text. With the
  // built-in texts, zone 31 south reads "UTM Zone 31 South".
  etiqueta.Elimina_Caracter_Todos('&');
  DString d(Nombre_Largo());
  d << " " << etiqueta << " " << static_cast<int>(zona);
  if (!norte) d << " South";
  return d;
}

void TProyeccionUTM::GetParams(TParamsProy& list, bool) {
  DString etiqueta(Etiqueta_Zona_UTM());
  list.Anyade_Entero(&zona, etiqueta.c_str(), 1, 60);
  list.Anyade_Bool(&norte, "Hemisphere");
}

void TProyeccionUTM::Set_Zona_UTM(const TZona& z) {
  zona = z.numero;
  letra = z.letra;
}

void TProyeccionUTM::Get_Zona_UTM(TZona& z) const {
  z.numero = zona;
  // Callers get a usable letter even when none is stored: T lies in the northern bands and D in
  // the southern ones.
  z.letra = letra ? letra : (norte ? 'T' : 'D');
}

bool TProyeccionUTM::Proyeccion_Con_Sistema_Publico() const { return true; }
bool TProyeccionUTM::Proyeccion_Publica(bool) const { return true; }
bool TProyeccionUTM::Usa_Str_Zonas() const { return true; }
bool TProyeccionUTM::Usa_NS_Zona() const { return true; }

// ---- Automatic ---------------------------------------------------------

TProyeccionDefault::TProyeccionDefault() : TProyeccionUTM(0, true) { tipo = PROY_DEFAULT; }

TProyeccionVirtual* TProyeccionDefault::Duplica() const {
  TProyeccionDefault* p = new TProyeccionDefault;
  p->zona = zona;
  return p;
}

const char* TProyeccionDefault::Nombre_Corto() const { return "Automatic"; }
const char* TProyeccionDefault::Nombre_Largo() const { return Texto_Mapas(74, "Automatic"); }

void TProyeccionDefault::GetParams(TParamsProy& list, bool flag) {
  // With flag set the list stays empty, so zone and hemisphere are not offered.
  if (!flag) TProyeccionUTM::GetParams(list, flag);
}

bool TProyeccionDefault::Proyeccion_Con_Sistema_Publico() const { return false; }
bool TProyeccionDefault::Proyeccion_Publica(bool flag) const { return !flag; }

void TProyeccionUTM::Corta_Rect_Rejilla(TRectCoord& r) const {
  // Zones are 6 degrees wide and zone 1 is centred on -177. Zone 31 gives 6 * 31 - 183 = 3, so the
  // grid runs from -87.5 to 93.5.
  double centro = 6.0 * zona - 183.0;
  r.Limita_Longitud(centro - 90.5, centro + 90.5);
}

bool TProyeccionUTM::Coords_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum) {
  // The shortcut holds only for coordinates that are already UTM and need no change of datum; the
  // rest goes through the base class.
  if (e.GetTipo() != PROY_UTM || datum != -1) return TProyeccionVirtual::Coords_a_Proyeccion(e, v, datum);
  if (zona == 0) return false;
  TPuntoUTM u;
  u.x = e.Get_x();
  u.y = e.Get_y();
  u.zona = e.zona;
  u.altura = e.valor.altura;
  // Within the same zone number the values are copied directly, which avoids the rounding of a
  // conversion there and back.
  if (u.zona.numero == zona) {
    v.x = u.x;
    v.y = u.y;
    return true;
  }
  // Get_Zona_UTM is used instead of the bare fields so that the target zone has a letter even if
  // the stored one is 0.
  TZona z;
  Get_Zona_UTM(z);
  DString error;
  // The change of zone rewrites u in place, and its x and y are then handed back together with the
  // result flag.
  const bool ok = Cambia_Zona_UTM(u, z, error);
  v.x = u.x;
  v.y = u.y;
  return ok;
}
