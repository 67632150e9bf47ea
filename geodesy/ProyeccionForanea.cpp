// Projection descriptions of other programs and of our own files: the IMP
// line ("0,UTM,31,1"), OziExplorer .map projection lines, ECW projection
// names and the key/value header of elevation models.
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/VectorI.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/TablaProyecciones.hpp"
#include "geodesy/TablaProyeccionesECW.hpp"

namespace {

enum TModoNombre {
  NOMBRE_EXACTO,   // the whole name, letter case included
  NOMBRE_PREFIJO,  // the name up to its first ")" (not the first character)
  NOMBRE_INICIO    // the name begins with it; a zone number follows
};

struct TNombreForaneo {
  const char* nombre;
  TModoNombre modo;
  EProyeccion tipo;
  char hemisferio;  // UTM rows: 'N' north, 'S' south; 0 = no zone given
};

// Other programs' names, tried in this order.
const TNombreForaneo kNombres[] = {
    {"(UTM) Universal Transverse Mercator", NOMBRE_EXACTO, PROY_UTM, 'N'},
    {"Universal Transverse Mercator", NOMBRE_EXACTO, PROY_UTM, 'N'},
    {"UTM", NOMBRE_EXACTO, PROY_UTM, 'N'},
    {"(UTM)", NOMBRE_PREFIJO, PROY_UTM, 'N'},
    {"NUTM", NOMBRE_INICIO, PROY_UTM, 'N'},
    {"MGA", NOMBRE_INICIO, PROY_UTM, 'S'},
    {"SUTM", NOMBRE_INICIO, PROY_UTM, 'S'},
    {"Latitude/Longitude", NOMBRE_EXACTO, PROY_LATLON, 0},
    {"geographic", NOMBRE_EXACTO, PROY_LATLON, 0},
    {"GEOGRAPHIC", NOMBRE_EXACTO, PROY_LATLON, 0},
    {"GEODETIC", NOMBRE_EXACTO, PROY_LATLON, 0},
    {"Mercator", NOMBRE_EXACTO, PROY_MERCATOR, 0},
    {"MERCATOR", NOMBRE_EXACTO, PROY_MERCATOR, 0},
    {"Transverse Mercator", NOMBRE_EXACTO, PROY_TRANSVERSAL_MERCATOR, 0},
    {"TRANSVERSE MERCATOR", NOMBRE_EXACTO, PROY_TRANSVERSAL_MERCATOR, 0},
    {"Lambert Conformal Conic", NOMBRE_EXACTO, PROY_LAMBERT_2SP, 0},
    {"LAMBERT CONFORMAL CONIC", NOMBRE_EXACTO, PROY_LAMBERT_2SP, 0},
    {"(IG) Irish Grid", NOMBRE_EXACTO, PROY_TM_IRISH, 0},
    {"Irish Grid", NOMBRE_EXACTO, PROY_TM_IRISH, 0},
    {"(IG)", NOMBRE_PREFIJO, PROY_TM_IRISH, 0},
    {"(BNG) British National Grid", NOMBRE_EXACTO, PROY_TM_BNG, 0},
    {"BGN (British National Grid)", NOMBRE_EXACTO, PROY_TM_BNG, 0},
    {"(BNG)", NOMBRE_PREFIJO, PROY_TM_BNG, 0},
    {"TMOSGB", NOMBRE_EXACTO, PROY_TM_BNG, 0},
    {"(SUI) Swiss Grid", NOMBRE_EXACTO, PROY_SUIZA, 0},
    {"Swiss Grid", NOMBRE_EXACTO, PROY_SUIZA, 0},
    {"(SUI)", NOMBRE_PREFIJO, PROY_SUIZA, 0},
    {"Polyconic (American)", NOMBRE_EXACTO, PROY_POLYCONIC, 0},
    {"Polyconic", NOMBRE_EXACTO, PROY_POLYCONIC, 0},
    {"(I)", NOMBRE_PREFIJO, PROY_LAMBERT_I, 0},
    {"(II)", NOMBRE_PREFIJO, PROY_LAMBERT_II, 0},
    {"LM2FRANC", NOMBRE_EXACTO, PROY_LAMBERT_II, 0},
    {"LM1FRE2D", NOMBRE_EXACTO, PROY_LAMBERT_II, 0},
    {"LM1FRA2D", NOMBRE_EXACTO, PROY_LAMBERT_II, 0},
    {"(III)", NOMBRE_PREFIJO, PROY_LAMBERT_III, 0},
    {"(IV)", NOMBRE_PREFIJO, PROY_LAMBERT_IV, 0},
    {"(SG) Swedish Grid", NOMBRE_EXACTO, PROY_SUECIA, 0},
    {"(SG)", NOMBRE_PREFIJO, PROY_SUECIA, 0},
};

// "(UTM) Universal..." -> "(UTM)"; empty when there is no ")" after the
// first character.
DString Prefijo(const char* nombre) {
  const char* k = std::strchr(nombre, ')');
  DString p;
  if (k && k != nombre) p.strncpy(nombre, static_cast<int>(k - nombre) + 1);
  return p;
}

const TNombreForaneo* Busca_Nombre(const char* nombre, int& zona) {
  DString prefijo = Prefijo(nombre);
  for (const auto& f : kNombres) {
    std::size_t n = std::strlen(f.nombre);
    bool ok = (f.modo == NOMBRE_EXACTO && std::strcmp(nombre, f.nombre) == 0) ||
              (f.modo == NOMBRE_PREFIJO && prefijo == f.nombre) ||
              (f.modo == NOMBRE_INICIO && std::strncmp(nombre, f.nombre, n) == 0);
    if (!ok) continue;
    zona = f.modo == NOMBRE_INICIO ? std::atoi(nombre + n) : 0;
    return &f;
  }
  return nullptr;
}

// A new copy of the catalogue's prototype whose short or display name is
// nombre, letter case ignored; before the catalogue is filled, of the
// built-in class of that name. Null when none.
TProyeccionVirtual* Prototipo_Por_Nombre(const char* nombre) {
  TListaProyecciones* lista = Lista_Proyecciones();
  if (lista && lista->Numero() > 0) {
    TProyeccionVirtual* p = lista->Proyeccion_Nombre(nombre);
    return p ? p->Duplica() : nullptr;
  }
  int n = 0;
  const TEntradaProyeccion* tabla = Tabla_Proyecciones(n);
  for (int i = 0; i < n; i++) {
    std::unique_ptr<TProyeccionVirtual> p(tabla[i].crea());
    if (p && (Dstrcmpi(nombre, p->Nombre_Corto()) == 0 || Dstrcmpi(nombre, p->Nombre_Largo()) == 0))
      return p.release();
  }
  return nullptr;
}

// Splits a header line into key (trimmed) and value at its first tab, or
// its first blank when it has no tab; false when it does not split.
bool Separa_Clave(const DString& linea, DString& clave, DString& valor) {
  int k = linea.strchr('\t');
  if (k < 0) k = linea.strchr(' ');
  if (k <= 0) return false;
  clave = linea.SubString(0, k);
  clave.Saca_Espacios_AntesDespues();
  valor = linea.c_str() + k + 1;
  return !clave.IsEmpty() && !valor.IsEmpty();
}

}  // namespace

bool TProyeccion::SetTipo_Nombre(const DString& name) {
  Vacia();
  const char* nombre = name.c_str();
  if (TProyeccionVirtual* p = Prototipo_Por_Nombre(nombre)) {
    SetProyeccion(p);
    return true;
  }
  int zona = 0;
  const TNombreForaneo* f = Busca_Nombre(nombre, zona);
  if (!f) return false;
  if (f->hemisferio) {
    SetProyeccion(new TProyeccionUTM(zona, f->hemisferio == 'N'));
    return true;
  }
  if (!SetTipo(f->tipo)) {
    Vacia();
    return false;
  }
  if (f->tipo == PROY_LATLON) SetUnidadMetros(false);
  return true;
}

void TProyeccion::Guarda_IMP(DString& line) const {
  if (!proyeccion) return;
  line << static_cast<int>(proyeccion->GetTipo()) << "," << proyeccion->Nombre_Corto() << ",";
  line.SetPrecision_Floats(8);
  proyeccion->Guarda_IMP(line);
}

bool TProyeccion::Lee_IMP(const DString& line, DString& error) {
  bool digito = std::isdigit(static_cast<unsigned char>(line[0])) != 0;
  Vector<DString> palabras(8, 8);
  // Leading commas make no word (the splitter would keep one in the first).
  DString resto(line.c_str() + std::strspn(line.c_str(), ","));
  resto.Separa_En_Palabras(",", palabras);
  if (palabras.Numero() < 2 && digito) return SetTipo(line.atoi());
  if (digito) palabras.Quita(0);
  DString nombre = palabras.Numero() > 0 ? palabras[0] : DString();
  if (palabras.Numero() == 0 || !SetTipo_Nombre(nombre)) {
    error = "Error reading IMP file, projection not accepted: ";
    error << nombre;
    return false;
  }
  if (!proyeccion->Lee_IMP(palabras)) {
    error = "Error reading IMP file: ";
    error << nombre;
    return false;
  }
  return true;
}

bool TProyeccion::Lee_OZI(const DString& projection_line, const DString& setup_line, DString& error) {
  Vector<DString> palabras(8, 8);
  projection_line.Separa_En_Palabras(",", palabras);
  if (palabras.Numero() < 2) {
    error = "Error reading MAP file.";
    return false;
  }
  if (!SetTipo_Nombre(palabras[1])) {
    error = "Error reading MAP file: projection not compatible with Kartovel: ";
    error << palabras[1];
    return false;
  }
  Vector<DString> params(12, 8);
  setup_line.Separa_En_Palabras(",", params, -1, true);
  return proyeccion->Lee_OZI(params);
}

namespace {
std::atomic<TBuscaProyeccionECW> g_busca_ecw{nullptr};
}  // namespace

void Set_Busca_Proyeccion_ECW(TBuscaProyeccionECW busca) { g_busca_ecw = busca; }
TBuscaProyeccionECW Busca_Proyeccion_ECW() { return g_busca_ecw; }

// The name table first; then the ECW tables, whose definition line carries
// the projection line after the name.
bool TProyeccion::Lee_ECW(const DString& name, DString& error) {
  if (SetTipo_Nombre(name)) {
    error.Vacia();
    return true;
  }
  error = "Error reading ECW, projection not accepted: ";
  error << name;
  const TBuscaProyeccionECW busca = g_busca_ecw;
  if (!busca) return false;
  DString linea, error_tabla;
  if (!busca(name, linea, error_tabla)) {
    error = error_tabla;
    return false;
  }
  const int coma = linea.strchr(',');
  if (coma < 0 || !Lee_IMP(DString(linea.c_str() + coma + 1), error)) {
    if (coma < 0) error << " (" << linea << ")";
    Vacia();
    return false;
  }
  error.Vacia();
  return true;
}

// Every physical line to the end of the file, each read whole: neither an
// empty line, a "VOID" value nor a ";" inside a value ends or cuts it.
bool TProyeccion::Lee_Cabecera_DEM(TFicheroQOR& file, DString& error, int& datum) {
  for (bool fin = false; !fin;) {
    DString linea, clave, valor;
    file.get_linea_CR(linea);
    fin = file.eof() && file.unget_str.IsEmpty();
    linea.Saca_Espacios_AntesDespues();
    if (!Separa_Clave(linea, clave, valor)) continue;
    if (clave == "Projection") {
      valor.Saca_Espacios_AntesDespues();
      if (SetTipo_Nombre(valor)) continue;
      error = "Error reading DEM, projection not accepted: ";
      error << valor;
      if (valor.strchr(',') >= 0 && Lee_IMP(valor, error)) continue;
      return false;
    } else if (clave == "Datum") {
      datum = Lista_Datums().Obten_Datum_Str(valor.c_str());
      if (datum < 0) {
        error = Idioma_GPS[56];  // start of the unknown-datum message
        error << valor;
        return false;
      }
    } else if (clave == "Zone") {
      if (proyeccion) Set_Zona_UTM(TZona(valor.atoi(), 0));
    } else if (clave == "Xshift") {
      offset.x = valor.atof();
    } else if (clave == "Yshift") {
      offset.y = valor.atof();
    }
  }
  return true;
}
