// Tdem: construction, reading of BIL models (header, world, projection and
// offset files, cells) and the extent.
#include "maps/raster/Dem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/IdiomaDef.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/ExtremosElemento.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

namespace {

// A language file with too few lines gives an empty text instead of a read past its end.
const char* Linea(TIdiomaSeccion& seccion, int n) { return n < seccion.Numero_Lineas() ? seccion[n] : ""; }

// Line 50 of "DodadEDI" (a file that cannot be opened) with the name.
void Error_Abrir(DString& error, const TStringNomFitx& nombre) {
  // The translated line serves as a format only if it takes exactly the one string passed;
  // otherwise it is shown as plain text with the name after it.
  const char* formato = Linea(Idioma_GPS, 50);
  if (Formato_Valido(formato, "s")) {
    error.Dsprintf(formato, Nombre_Mostrado(nombre.c_str()).c_str());
  } else {
    error = formato;
    error << " " << Nombre_Mostrado(nombre.c_str());
  }
}

// The name with the extension `ext` (kept as it is written when it is that
// extension already).
TStringNomFitx Con_Extension(const TStringNomFitx& nombre, const char* ext) {
  TStringNomFitx n(nombre);
  if (!n.es_extension(ext)) n.Cambia_Ext(ext);
  return n;
}

// The lines of a text, CR removed.
std::vector<std::string> Lineas(const char* texto) {
  std::vector<std::string> lineas;
  std::string actual;
  for (const char* p = texto; *p; p++) {
    if (*p == '\n') {
      lineas.push_back(actual);
      actual.clear();
    } else if (*p != '\r') {
      actual += *p;
    }
  }
  // The last line is stored even when empty, so "a\nb\n" gives "a", "b" and "". Lee_Cabecera_HDR
  // counts on that final empty line.
  lineas.push_back(actual);
  return lineas;
}

bool Blanco(char c) { return c == ' ' || c == '\t'; }

std::string Recorta(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && Blanco(s[a])) a++;
  while (b > a && Blanco(s[b - 1])) b--;
  return s.substr(a, b - a);
}

// Key and value of a header line: the key is the first word, the value
// the second word with everything after it. False with fewer than two
// words.
bool Clave_Valor(const std::string& linea, std::string& clave, std::string& valor) {
  size_t i = 0;
  while (i < linea.size() && Blanco(linea[i])) i++;
  const size_t k0 = i;
  while (i < linea.size() && !Blanco(linea[i])) i++;
  clave = linea.substr(k0, i - k0);
  while (i < linea.size() && Blanco(linea[i])) i++;
  if (clave.empty() || i >= linea.size()) return false;
  // Trailing blanks stay in the value, which is why BYTEORDER is trimmed before it is compared.
  // The key is put in upper case, so "nrows 1201" and "NROWS 1201" read the same.
  valor = linea.substr(i);
  for (char& c : clave) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

int Entero(const std::string& s) { return DString(s.c_str()).atoi(); }
double Real(const std::string& s) { return Datof(s.c_str()); }

}  // namespace

Tdem::Tdem(TElementoGPS* padre_, TMapa* mapa_) : TElementoGPS(TIPO_DEM, padre_), mapa(mapa_) {
  Quita_Flag(0x3E);
  Pon_Flag(ELEM_VISIBLE);
}

Tdem::~Tdem() {
  Reset();
  // mapa may point at the map this model built, which mapa_propio destroys once this body ends; a
  // map passed in from outside is not owned and is left alone.
  if (mapa_propio && mapa == mapa_propio.get()) mapa = nullptr;
}

// Name, projection and display map are kept. Lee2 does not call this, so a model that is read
// again keeps the old value of any key the new header leaves out unless it is reset first.
void Tdem::Reset() {
  grid.reset();
  lector.reset();
  filtro.reset();
  tamanyo_grid = 0;
  tam_celda = filas = columnas = bytes_fila = 0;
  esquina1 = esquina2 = vector2D(0.0, 0.0);
  extension = TRectCoord();
  puntos_esquina[0] = puntos_esquina[1] = TPuntoCoordE();
  esquinas_proyectadas = 0;
  ext_izquierda = ext_derecha = ext_arriba = ext_abajo = 0.0;
  dx = dy = 1.0;
  bandas = 1;
  little_endian = 0;
  tam_medio_celda = 5000.0;
  datum = -1;
  no_data = -9999;
  offset_columna = offset_fila = 0;
}

bool Tdem::Lee(const TStringNomFitx& nombre_, DString& error, TMonitorProc* monitor) {
  if (!Lee2(nombre_, error, true, monitor)) return false;
  Crea_Colores_Hipsometricos(true, monitor);
  return true;
}

bool Tdem::Lee2(const TStringNomFitx& nombre_, DString& error, bool carga_celdas, TMonitorProc* monitor) {
  nombre = nombre_;
  // The readers raise this number as they go, so the handler below can report the stage at which
  // an exception struck.
  int etapa = 0;
  try {
    // The extension decides the reader, and the plug-ins are asked before the vdem test, so a
    // plug-in that claims a file is preferred.
    if (nombre.es_extension("HDR")) return Lee_HDR(nombre, error, carga_celdas, etapa);
    if (EsFicheroDEM_PlugIn(nombre)) return Lee_PlugIn(nombre, error, carga_celdas, monitor, etapa);
    if (nombre.es_extension("vdem")) return Lee_Vdem(nombre, error, carga_celdas, etapa);
    error = Linea(Idioma_Mapas, 24);
    error << " " << nombre.c_str();
    return false;
  } catch (const TErrorQOR&) {
    // The program's own errors go on to the caller. This handler has to stand before the general
    // one, which turns any other exception into a false answer with a message.
    throw;
  } catch (...) {
    grid.reset();
    error = "Undefined error in Tdem::Lee2 ";
    error << "tr=" << etapa;
    return false;
  }
}

// The order matters: the header gives the projected corners, the projection is needed to turn them
// into coordinates, and the cell size is checked before the extent is worked out. The cells come
// last because their expected size follows from the header.
bool Tdem::Lee_HDR(const TStringNomFitx& fichero, DString& error, bool carga_celdas, int& etapa) {
  etapa = 1;
  const TStringNomFitx hdr = Con_Extension(fichero, "HDR");
  DString texto;
  {
    TFicheroQOR f;
    if (!f.Abre(hdr, FQ_READ | FQ_BINARY)) {
      Error_Abrir(error, hdr);
      return false;
    }
    f.Lee_Todo_Str(texto);
  }
  if (!Lee_Cabecera_HDR(texto, fichero, true, error)) return false;
  etapa = 2;
  if (!Lee_Proyeccion_Fichero(fichero, error)) return false;
  etapa = 3;
  if (!Comprueba_Celdas(error)) return false;
  etapa = 4;
  Lee_Offsets(fichero);
  etapa = 5;
  Completa_Extension();
  etapa = 7;
  return !carga_celdas || Lee_Celdas(fichero, error);
}

bool Tdem::Lee_Cabecera_HDR(const DString& texto, const TStringNomFitx& fichero, bool con_blw, DString& error) {
  const std::vector<std::string> lineas = Lineas(texto.c_str());
  for (size_t i = 0; i < lineas.size(); i++) {
    // A lone "ENVI" would fail below as a line without a value; testing it first gives the user a
    // message that names the format.
    if (i == 0 && Recorta(lineas[0]) == "ENVI") {
      error = "Kartovel cannot read ENVI dem files";
      return false;
    }
    std::string clave, valor;
    // A blank line is accepted only as the very last one. Elsewhere, or when the text ends in two
    // line breaks, it fails like any line with fewer than two words.
    if (!Clave_Valor(lineas[i], clave, valor)) {
      // The empty line after the last line ends the header.
      if (i + 1 == lineas.size() && Recorta(lineas[i]).empty()) break;
      error = "Error 1 in DEM HDR";
      return false;
    }
    if (clave == "BYTEORDER") {
      const std::string v = Recorta(valor);
      if (v == "I") {
        little_endian = 1;
      } else if (v == "M") {
        little_endian = 0;
      } else {
        error = "Error in BYTEORDER DEM HDR";
        return false;
      }
    } else if (clave == "NROWS") {
      filas = Entero(valor);
    } else if (clave == "NCOLS") {
      columnas = Entero(valor);
    } else if (clave == "NBANDS") {
      bandas = Entero(valor);
    } else if (clave == "NBITS") {
      // 16 bits give 2 bytes and 32 give 4. Anything under 8 gives 0, which Lee_Celdas and
      // Lee_PlugIn refuse later.
      tam_celda = Entero(valor) / 8;
    } else if (clave == "ULXMAP") {
      esquina1.x = Real(valor);
    } else if (clave == "ULYMAP") {
      esquina1.y = Real(valor);
    } else if (clave == "XDIM") {
      dx = Real(valor);
    } else if (clave == "YDIM") {
      dy = Real(valor);
    } else if (clave == "NODATA") {
      // Clamped before the cast because converting a double outside the int range is undefined;
      // -3.4e38 becomes -2147483648.
      no_data = static_cast<int32_t>(std::clamp(Real(valor), -2147483648.0, 2147483647.0));
    }
    // LAYOUT, BANDROWBYTES, TOTALROWBYTES and other keys: ignored.
  }
  // Read after all the header lines so that its values replace ULXMAP, ULYMAP, XDIM and YDIM, and
  // before the corners are derived from them. The result is ignored because the world file is
  // optional.
  if (con_blw) Lee_BLW(fichero);
  if (columnas < 1 || filas < 1) {
    error = "Wrong HDR format, no NROWS or NCOLS defined.";
    return false;
  }
  // Both corners are cell centres, so there is one step fewer than there are cells: 1201 columns
  // of 30 from x = 500000 end at 500000 + 1200 * 30 = 536000.
  esquina2.x = esquina1.x + (columnas - 1.0) * dx;
  esquina2.y = esquina1.y - (filas - 1.0) * dy;
  for (int i = 0; i < 2; i++) {
    const vector2D& e = i == 0 ? esquina1 : esquina2;
    puntos_esquina[i].valor = TPuntoCoord(e.x, e.y);
  }
  esquinas_proyectadas = 1;
  // Minimum and maximum are taken because a negative dy puts the last row above the first.
  ext_izquierda = std::min(esquina1.x, esquina2.x);
  ext_derecha = std::max(esquina1.x, esquina2.x);
  ext_abajo = std::min(esquina1.y, esquina2.y);
  ext_arriba = std::max(esquina1.y, esquina2.y);
  // Multiplied in 64 bits; a row too long for the 32-bit field is stored as 0, and the grid
  // loaders repeat the calculation and refuse it.
  const int64_t fila = static_cast<int64_t>(columnas) * tam_celda;
  bytes_fila = fila > kMaxBytesGridDem ? 0 : static_cast<int32_t>(fila);
  return true;
}

bool Tdem::Lee_BLW(const TStringNomFitx& fichero) {
  TFicheroQOR f;
  if (!f.Abre(Con_Extension(fichero, "BLW"), FQ_READ | FQ_TEXT)) return false;
  double v[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  for (; n < 6 && !f.eof(); n++) {
    DString linea;
    f.get_linea_CR(linea);
    v[n] = linea.atof();
  }
  // Nothing is assigned until six values are in, so a short file leaves the header's cell size and
  // corner whole.
  if (n < 6) return false;
  // The fourth value of a world file is negative when rows run down, so -30 becomes dy = 30. The
  // second and third, its rotation terms, are read but not used.
  dx = v[0];
  dy = -v[3];
  esquina1 = vector2D(v[4], v[5]);
  return true;
}

bool Tdem::Lee_Proyeccion_Fichero(const TStringNomFitx& fichero, DString& error) {
  TStringNomFitx prj = Con_Extension(fichero, "PRJ");
  TFicheroQOR f;
  if (!f.Abre(prj, FQ_READ | FQ_TEXT)) {
    // One default.prj can serve a whole folder of models. If it is missing too, the message names
    // the model's own PRJ file.
    TStringNomFitx defecto(fichero);
    defecto.Set_nom_fitx_ext("default.prj");
    if (!f.Abre(defecto, FQ_READ | FQ_TEXT)) {
      Error_Abrir(error, prj);
      return false;
    }
  }
  // Read into a copy so that datum changes only when the whole projection header has been
  // accepted.
  int d = datum;
  if (!proyeccion.Lee_Cabecera_DEM(f, error, d)) return false;
  datum = d;
  // A UTM position means nothing without its zone, so both corner points, filled in by the header,
  // receive it now that the projection is known.
  if (proyeccion.GetTipo() == PROY_UTM) {
    for (TPuntoCoordE& p : puntos_esquina) p.zona = proyeccion.Get_Zona_UTM();
  }
  return true;
}

bool Tdem::Lee_Proyeccion_Texto(const DString& texto, DString& error) {
  // The reader works straight on this buffer, so the copy is declared before it and outlives it.
  // The length stops at the first zero byte.
  DString copia(texto);
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, const_cast<char*>(copia.c_str()), static_cast<int>(std::strlen(copia.c_str())));
  int d = datum;
  if (!proyeccion.Lee_Cabecera_DEM(f, error, d)) return false;
  datum = d;
  return true;
}

bool Tdem::Comprueba_Celdas(DString& error) const {
  // dx must be positive while dy may have either sign. Written as a test for good values, so a NaN
  // fails it as well.
  if (dx >= 1e-6 && std::fabs(dy) >= 1e-6) return true;
  error = "Error in dx or dy value";
  return false;
}

void Tdem::Lee_Offsets(const TStringNomFitx& fichero) {
  TFicheroQOR f;
  if (!f.Abre(Con_Extension(fichero, "EXT"), FQ_READ | FQ_TEXT)) {
    // Without an EXT file two base names carry a built-in shift of one column; for any other name
    // the offsets stay as they were.
    const DString base = fichero.nom_fitx_sinext();
    if (TStringNomFitx(base.c_str()) == "W020N90" || TStringNomFitx(base.c_str()) == "W020N40") {
      offset_columna = -1;
      offset_fila = 0;
    }
    return;
  }
  DString texto;
  f.Lee_Todo_Str(texto);
  for (const std::string& linea : Lineas(texto.c_str())) {
    // The first empty line ends the file, while a line without "=" is just skipped. Keys are
    // compared as written, unlike those of the header, which ignore case.
    if (linea.empty()) break;
    const size_t igual = linea.find('=');
    if (igual == std::string::npos) continue;
    const std::string clave = Recorta(linea.substr(0, igual));
    const int valor = Entero(linea.substr(igual + 1));
    if (clave == "offset_grid_x") offset_columna = valor;
    if (clave == "offset_grid_y") offset_fila = valor;
  }
}

bool Tdem::A_Proyectado(const TPuntoCoord& c, vector2D& v) const {
  TPuntoCoord p(c);
  const int configurado = TListaDatums::Indice_Configurado();
  // The datum shift comes before the projection, since the projection expects coordinates in the
  // model's own datum. A negative datum means unknown, and then nothing is converted.
  if (datum >= 0 && datum != configurado) p.Convierte_Datum(configurado, datum);
  return proyeccion.Coords_a_Proyeccion2D(p, v, datum);
}

bool Tdem::A_Coords(const vector2D& v, TPuntoCoord& c) const {
  if (!proyeccion.Proyeccion_a_Coords2D(v, c, datum)) return false;
  const int configurado = TListaDatums::Indice_Configurado();
  // The mirror of A_Proyectado: the point is first unprojected in the model's datum and only then
  // shifted to the configured one.
  if (datum >= 0 && datum != configurado) c.Convierte_Datum(datum, configurado);
  return true;
}

void Tdem::Completa_Extension() {
  // The corner points keep their projected values in the projection's kind.
  for (TPuntoCoordE& p : puntos_esquina) p.tipo = static_cast<signed char>(proyeccion.GetTipo());
  extension = TRectCoord();
  TPuntoCoord c;
  for (const vector2D& e : {esquina1, esquina2}) {
    // A corner that cannot be converted is left out and reading goes on.
    if (A_Coords(e, c)) extension.Incre_Punto(c, 0.0, false);
  }
  extension.Normaliza();
  const double ancho = extension.Ancho(), alto = extension.Alto();
  // The mean of both directions: 36000 m across 1200 columns is 30, 24000 m down 1200 rows is 20,
  // which gives 25. An extent without width or height leaves the earlier value.
  if (ancho > 0 && alto > 0) tam_medio_celda = 0.5 * (alto / filas + ancho / columnas);
}

bool Tdem::Lee_Celdas(const TStringNomFitx& fichero, DString& error) {
  TFicheroQOR f;
  TStringNomFitx datos = Con_Extension(fichero, "BIL");
  // Tries BIL, then DEM, then vdem. In the last case the reader serves the cells and the size
  // checks further down do not apply.
  if (!f.Abre(datos, FQ_READ | FQ_BINARY | FQ_HANDLE)) {
    datos = Con_Extension(fichero, "DEM");
    if (!f.Abre(datos, FQ_READ | FQ_BINARY | FQ_HANDLE)) {
      // The cells may live in an own elevation file of the same name.
      const TStringNomFitx vdem = Con_Extension(fichero, "vdem");
      if (vdem.Verifica_Existencia_Archivo()) {
        grid.reset();
        lector = std::make_unique<TVisorKartovelFormat>();
        if (!lector->Abre(vdem, error, true)) {
          lector.reset();
          return false;
        }
        tamanyo_grid = 0;
        bytes_fila = 0;
        return true;
      }
      Error_Abrir(error, datos);
      return false;
    }
  }
  // Earlier cells go before the new ones are checked, so a failure from here on leaves the model
  // without cells, not with those of another file.
  grid.reset();
  lector.reset();
  tamanyo_grid = f.FileSize64();
  // Computed in 64 bits: a header whose grid cannot be held is refused.
  const int64_t fila = static_cast<int64_t>(columnas) * tam_celda;
  const int64_t total = fila * filas;
  if (tam_celda < 1 || fila > kMaxBytesGridDem || total > kMaxBytesGridDem) {
    error = "Out of menory creating the DEM memory buffer";
    return false;
  }
  // The file must match to the byte: 1201 x 1201 cells of 2 bytes need 2884802. A longer file is
  // refused too, since its layout would not be the one described.
  if (tamanyo_grid != total) {
    error = Linea(Idioma_Relieves, 65);
    return false;
  }
  // With nothrow a lack of memory arrives as null and gets its own message instead of reaching the
  // general handler in Lee2.
  grid.reset(new (std::nothrow) uint8_t[static_cast<size_t>(std::max<int64_t>(total, 1))]);
  if (!grid) {
    error = "Out of menory creating the DEM memory buffer";
    return false;
  }
  // The cast to int loses nothing, as the total was held to kMaxBytesGridDem above.
  if (!f.LeeTokenBin(grid.get(), static_cast<int>(total))) {
    grid.reset();
    error = Linea(Idioma_GPS, 81);
    return false;
  }
  return true;
}

bool Tdem::Lee_PlugIn(const TStringNomFitx& fichero, DString& error, bool carga_celdas, TMonitorProc* monitor,
                      int& etapa) {
  etapa = 1;
  DString cabecera, texto_proyeccion;
  char* bloque = nullptr;
  int64_t bytes_bloque = 0;
  // Without carga_celdas the plug-in receives a null block pointer and is asked for the two header
  // texts alone.
  if (!Lee_DEM_PlugIn(fichero, cabecera, texto_proyeccion, carga_celdas ? &bloque : nullptr, bytes_bloque, error,
                      carga_celdas, monitor)) {
    // A plug-in may fail after it has allocated the block, so it is released here; deleting a null
    // pointer does nothing.
    delete[] bloque;
    return false;
  }
  // Owned from here: released on every failure below.
  std::unique_ptr<uint8_t[]> propio(reinterpret_cast<uint8_t*>(bloque));
  etapa = 2;
  if (!Lee_Cabecera_HDR(cabecera, fichero, true, error) || !Lee_Proyeccion_Texto(texto_proyeccion, error)) return false;
  etapa = 3;
  if (!Comprueba_Celdas(error)) return false;
  grid.reset();
  lector.reset();
  const int64_t fila = static_cast<int64_t>(columnas) * tam_celda;
  const int64_t total = fila * filas;
  if (tam_celda < 1 || fila > kMaxBytesGridDem || total > kMaxBytesGridDem) {
    error = "Out of menory creating the DEM memory buffer";
    return false;
  }
  if (carga_celdas) {
    // The block must hold the whole grid the header describes.
    if (!propio || bytes_bloque < total) {
      error = Linea(Idioma_Relieves, 65);
      return false;
    }
    // The block may be larger than needed, so the size recorded is the one the header describes,
    // not the one the plug-in reports.
    tamanyo_grid = total;
    bytes_fila = static_cast<int32_t>(fila);
    grid = std::move(propio);
  }
  etapa = 5;
  Completa_Extension();
  Pon_Flag(ELEM_SIN_FICHERO);
  if (padre) padre->Pon_Flag(ELEM_SIN_FICHERO);
  Crea_Colores_Hipsometricos(true, monitor);
  return true;
}

bool Tdem::Lee_Vdem(const TStringNomFitx& fichero, DString& error, bool carga_celdas, int& etapa) {
  etapa = 1;
  grid.reset();
  lector = std::make_unique<TVisorKartovelFormat>();
  DString texto;
  // The header texts travel inside the file as extra data, so it must be open before they can be
  // read. Every failure from here on drops the reader, so Con_Celdas does not answer true for a
  // half-read model.
  if (!lector->Abre(fichero, error, true) || !lector->Lee_Datos_Extra(texto, error)) {
    lector.reset();
    return false;
  }
  // "grid header|projection header"; a text without "|" after its first
  // character is not a model (refused without a message).
  const int barra = texto.strchr('|');
  if (barra < 1) {
    lector.reset();
    return false;
  }
  const DString cabecera = texto.SubString(0, barra);
  const DString proyeccion_texto(texto.c_str() + barra + 1);
  etapa = 2;
  // World files are switched off here: the header stored in the file is complete, and a BLW of the
  // same name beside it must not change it.
  if (!Lee_Cabecera_HDR(cabecera, fichero, false, error) || !Lee_Proyeccion_Texto(proyeccion_texto, error)) {
    lector.reset();
    return false;
  }
  etapa = 3;
  if (!Comprueba_Celdas(error)) {
    lector.reset();
    return false;
  }
  // The header reader has just worked out a row stride, but there is no grid in memory; with 0
  // here Tamanyo_Grid also answers 0.
  tamanyo_grid = 0;
  bytes_fila = 0;
  etapa = 5;
  Completa_Extension();
  // For a header-only read the reader was needed just for the texts. Letting it go makes
  // Con_Celdas false.
  if (!carga_celdas) lector.reset();
  return true;
}

// Only the geographic extent is shifted; the projected corners and datum belong to the model's own
// datum and stay. The rectangle is normalised again because each corner moves separately.
void Tdem::Cambia_Datums_Todo(int datum_origen, int datum_destino) {
  extension.p1.Convierte_Datum(datum_origen, datum_destino);
  extension.p2.Convierte_Datum(datum_origen, datum_destino);
  extension.Normaliza();
  // When the map is also the parent, the change is not passed back up to it.
  if (mapa && mapa != static_cast<TElementoGPS*>(padre)) mapa->Cambia_Datums_Todo(datum_origen, datum_destino);
}

bool Tdem::Incre_Extremos(TRectCoord& rect) {
  if (columnas < 1 || filas < 1) return false;
  TPuntoCoord c;
  for (const vector2D& e : {esquina1, esquina2}) {
    // Corners that fail to convert are skipped, and the answer is still true; false means only
    // that no header has given the model rows and columns.
    if (A_Coords(e, c)) rect.Incre_Punto(c, 0.0, false);
  }
  return true;
}

bool Tdem::Incre_Extremos2(TExtremosElemento& registro) {
  Incre_Extremos(registro.extremos);
  return false;
}

void Tdem::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 1;
  fichero.Vacia();
}
