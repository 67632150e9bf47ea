/*
 * Holds the five parameters of a transverse Mercator and passes them with the datum to the shared
 * series functions at each conversion. The parameters come from the defaults, a derived grid's
 * constants, a description line or a projection file. For a file, Lee cuts the text into lines and
 * Lee_Linea stores each value directly in the object, so Lee has to succeed before the object is
 * used.
 */
#include "geodesy/ProyeccionTransversalMercator.hpp"

#include <cstdlib>
#include <cstring>

#include "base/FicheroQOR.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"

namespace {
const TParamsTM kParamsTM = {3.0, 0.0, 0.0, 500000.0, 0.9996};
}  // namespace

TProyeccionTransversalMercator::TProyeccionTransversalMercator()
    : TProyeccionVirtual(PROY_TRANSVERSAL_MERCATOR), params(kParamsTM) {}

TProyeccionTransversalMercator::TProyeccionTransversalMercator(EProyeccion t, const TParamsTM& p)
    : TProyeccionVirtual(t), params(p) {}

void TProyeccionTransversalMercator::Guarda_IMP(DString& line) const {
  line.SetPrecision_Floats(8);
  line << params.lon0 << "," << params.lat0 << "," << params.fn << "," << params.fe << "," << params.k0 << ",";
}

bool TProyeccionTransversalMercator::Lee_IMP(Vector<DString>& words) {
  if (words.Numero() < 6) return false;
  params.lon0 = words[1].atof();
  params.lat0 = words[2].atof();
  params.fn = words[3].atof();
  params.fe = words[4].atof();
  params.k0 = words[5].atof();
  Calculos();
  return true;
}

bool TProyeccionTransversalMercator::Lee_OZI(Vector<DString>& words) {
  // Word 0 is not read here. The order differs from Lee_IMP, with latitude before longitude and
  // the scale third, so the two readers cannot share their indexes.
  if (words.Numero() < 6) return false;
  params.lat0 = words[1].atof();
  params.lon0 = words[2].atof();
  params.k0 = words[3].atof();
  params.fe = words[4].atof();
  params.fn = words[5].atof();
  return true;
}

bool TProyeccionTransversalMercator::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  vector2D xy(v.x, v.y);
  const bool ok = Grados_a_TM_Params(g, xy, datum, params);
  // The plane coordinates are copied back whatever the outcome, so callers must go by the returned
  // flag and not by v.
  v.x = xy.x;
  v.y = xy.y;
  v.z = g.altura;
  return ok;
}

bool TProyeccionTransversalMercator::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  g.altura = v.z;
  return TM_a_Grados_Params(vector2D(v.x, v.y), g, datum, params);
}

TProyeccionVirtual* TProyeccionTransversalMercator::Duplica() const {
  TProyeccionTransversalMercator* p = new TProyeccionTransversalMercator;
  p->params = params;
  return p;
}

const char* TProyeccionTransversalMercator::Nombre_Corto() const { return "Transversal Mercator"; }
const char* TProyeccionTransversalMercator::Nombre_Largo() const { return "Transversal Mercator"; }
bool TProyeccionTransversalMercator::Proyeccion_Publica(bool) const { return true; }

// ---- Projection files --------------------------------------------------

namespace {
// These values stay in force for each key the file does not give; a file without FN keeps
// -5316592.
const TParamsTM kParamsFichero = {5.38763, 0.0, -5316592.0, 155000.0, 0.9999079};
}  // namespace

TProyeccion_TM_File::TProyeccion_TM_File(const TStringNomFitx& file, EProyeccion t)
    : TProyeccionTransversalMercator(t, kParamsFichero), fichero(file) {}

bool TProyeccion_TM_File::Lee() {
  TFicheroQOR f;
  if (!f.Abre(fichero, FQ_READ | FQ_BINARY)) return false;
  DString texto;
  f.Lee_Todo_Str(texto);
  bool alguno = false;
  const char* p = texto.c_str();
  while (*p) {
    const char* fin = p;
    while (*fin && *fin != '\r' && *fin != '\n') ++fin;
    if (fin != p) {
      DString linea;
      linea.strncpy(p, static_cast<int>(fin - p));
      // The first bad line ends the reading, but values from earlier lines are already stored, so
      // after false the object is partly changed.
      if (!Lee_Linea(linea.c_str(), alguno)) return false;
    }
    // Only one character is stepped over. For a CR LF pair the next round starts on the LF, finds
    // an empty line and skips it, so both kinds of line end work.
    p = *fin ? fin + 1 : fin;
  }
  // An empty file, or one that only names a datum, has set no flag and counts as a failure.
  return alguno;
}

bool TProyeccion_TM_File::Lee_Linea(const char* line, bool& alguno) {
  // The split is at the first "=", so a value may itself contain that character.
  const char* igual = std::strchr(line, '=');
  if (!igual || igual == line) return false;
  DString clave;
  clave.strncpy(line, static_cast<int>(igual - line));
  // Only the key is folded to upper case; values are compared and stored as written.
  clave.A_Mayusculas();
  const char* valor = igual + 1;
  const char* k = clave.c_str();
  // Handled before the flag is set, since a datum alone does not describe a projection.
  if (std::strcmp(k, "PREFERED_DATUM") == 0) {
    datum_preferido = Lista_Datums().Obten_Datum_Str(valor);
    return true;
  }
  alguno = true;
  // atoi stops at the first character that is not a digit, so "1.5" passes as version 1 too.
  if (std::strcmp(k, "VERSION") == 0) return std::atoi(valor) == 1;
  if (std::strcmp(k, "PROJECTION") == 0) return std::strcmp(valor, "Transveral Mercator") == 0;
  if (std::strcmp(k, "NAME") == 0) {
    nombre = valor;
    return true;
  }
  // Pairs each numeric key with the address of its field in this object, so a new real parameter
  // needs just one more entry.
  struct Real {
    const char* clave;
    double* campo;
  } const reales[] = {{"LON_ORIGIN", &params.lon0}, {"LAT_ORIGIN", &params.lat0}, {"SCALE_FACTOR", &params.k0},
                      {"FN", &params.fn},           {"FE", &params.fe}};
  for (const Real& r : reales) {
    if (std::strcmp(k, r.clave) == 0) {
      *r.campo = Datof(valor);
      return true;
    }
  }
  // An unknown key fails the whole file, so a misspelt one cannot silently leave a default in
  // place.
  return false;
}

void TProyeccion_TM_File::Guarda_IMP(DString&) const {}
bool TProyeccion_TM_File::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccion_TM_File::Lee_OZI(Vector<DString>&) { return true; }

TProyeccionVirtual* TProyeccion_TM_File::Duplica() const {
  // The copy takes over the values already read and does not open the file again.
  TProyeccion_TM_File* p = new TProyeccion_TM_File(fichero, tipo);
  p->nombre = nombre;
  p->params = params;
  return p;
}

// The pointer belongs to nombre and holds only as long as this object lives and its name is not
// changed.
const char* TProyeccion_TM_File::Nombre_Corto() const { return nombre.c_str(); }
const char* TProyeccion_TM_File::Nombre_Largo() const { return nombre.c_str(); }
bool TProyeccion_TM_File::Proyeccion_Con_Sistema_Publico() const { return true; }

void TProyeccionTransversalMercator::Corta_Rect_Rejilla(TRectCoord& r) const {
  r.Limita_Longitud(params.lon0 - 90.5, params.lon0 + 90.5);
}
