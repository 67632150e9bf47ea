/*
 * Sorts files into object kinds by extension and builds the filter texts of file dialogs from two
 * constant tables. One table describes formats by code, the other says which codes and plug-in
 * groups each dialog kind offers and in what order. Filtro_Dialogo_Archivo looks up the dialog and
 * walks its parts, each of which adds records to the format list and matching entries to the
 * filter text. Those two must grow in step, since a record's position stands for its filter entry.
 * Folders come from the session memory first and from the settings otherwise.
 */
#include "data/elements/TiposArchivo.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/StringNomFitx.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"

// Code 0 is also a real catalogue code, so whoever creates a record has to set codigo; it does not
// mark an unset one.
TDatosSubtipo::TDatosSubtipo() : extensiones(5, 5, true), codigo(0) {}
TDatosSubtipo::~TDatosSubtipo() = default;

TVecDatosSubtipo::TVecDatosSubtipo() : VectorP<TDatosSubtipo>(10, 10, true) {}

int TVecDatosSubtipo::Busca_Subtipo(int codigo) {
  // Scans from the start because the list follows the dialog's order, not the order of the codes.
  for (int i = 0; i < Numero(); ++i)
    if ((*this)[i].codigo == codigo) return i;
  return -1;
}

// A null name counts as an empty one. When several formats share an extension, the one listed
// first wins, so the order of a dialog's parts decides the answer.
int TVecDatosSubtipo::Busca_Extension(const char* nombre_archivo) {
  TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  if (*nombre.extension() == 0) return -1;
  for (int i = 0; i < Numero(); ++i) {
    VectorP<DString>& ext = (*this)[i].extensiones;
    // Empty extensions are skipped because the entry of all formats, which sits at index 0,
    // carries one. The search thus lands on a concrete format.
    for (int k = 0; k < ext.Numero(); ++k)
      if (!ext[k].IsEmpty() && nombre.es_extension(ext[k].c_str())) return i;
  }
  return -1;
}

namespace {

// --- object kinds ----------------------------------------------------------

bool Una_De(const char* ext, std::initializer_list<const char*> lista) {
  // The comparison is case-sensitive: callers pass the extension in upper case and the lists must
  // be written that way too.
  for (const char* e : lista)
    if (std::strcmp(ext, e) == 0) return true;
  return false;
}

// --- the format catalogue ---------------------------------------------------

// Where a format's own folder comes from.
enum TCarpetaFormato : unsigned char {
  SIN_CARPETA,
  CARPETA_MAPAS,     // the first map folder
  CARPETA_VUELOS,    // setting "Vuelos" of "Directorios"
  CARPETA_BALIZAS,   // setting "Balizas"
  CARPETA_RUTAS,     // setting "Rutas"
  CARPETA_PERFILES,  // setting "Perfiles"
  CARPETA_RELIEVES,  // setting "Relieves"
  CARPETA_FOTOS,     // setting "Fotos"
  CARPETA_SCRIPTS,   // the folder "scripts" of the executable folder
};

// One format: its extensions (";"-separated, the main one first) and its
// description, a language line (section letter, line, capitalised) followed
// by a fixed text, or the fixed text alone.
struct TFormato {
  int codigo;
  // Split at ";" by Texto_Filtro_Formato, which adds the "*." itself, so neither dots nor
  // wildcards belong here.
  const char* extensiones;
  // 0 means no language line; the description is then texto alone.
  char seccion;
  int linea;
  const char* texto;
  // Raises the first letter of the language line only, before texto is appended.
  bool capital;
  TCarpetaFormato carpeta;
};

// Must stay in strictly ascending order of code, because Busca_Formato searches by halves. Codes
// are unique but extensions are not: TXT appears under 7, 10, 203, 504, 704 and 802 with different
// meanings, so a format has to be identified by its code. The dialog table refers to these codes,
// and a code missing here would silently drop out of its dialog.
constexpr TFormato kFormatos[] = {
    {0, "TRK", 'I', 0, " (*.TRK)", true, SIN_CARPETA},
    {1, "IGC", 'I', 0, " (*.IGC)", true, SIN_CARPETA},
    {2, "IGZ", 'I', 0, " (*.IGZ)", true, SIN_CARPETA},
    {3, "PLT", 'I', 85, "", false, SIN_CARPETA},
    {4, "CSV", 0, 0, "CSV File (*.CSV)", false, SIN_CARPETA},
    {5, "CMP", 'I', 92, "", false, SIN_CARPETA},
    {6, "FPT", 0, 0, "Tracks Binarios Fishing Plot(*.FPT)", false, SIN_CARPETA},
    {7, "TXT", 'E', 83, "", false, SIN_CARPETA},
    {8, "APRS", 0, 0, "APRS logs (*.APRS)", false, SIN_CARPETA},
    {9, "NMEA", 0, 0, "NMEA logs (*.NMEA)", false, SIN_CARPETA},
    {10, "TXT", 0, 0, "Text Format Tracks (*.txt)", false, SIN_CARPETA},
    {11, "GPX", 'E', 178, "", false, SIN_CARPETA},
    {12, "LOG", 0, 0, "Magellan Tracklogs (*.log)", false, SIN_CARPETA},
    {13, "KMZ;KML", 0, 0, "Google Earth Track Files (*.kmz)", false, SIN_CARPETA},
    {14, "BMP", 'K', 3, " (*.BMP)", false, SIN_CARPETA},
    {15, "JPG", 'K', 3, " (*.JPG)", false, SIN_CARPETA},
    {16, "PNG", 'K', 3, " (*.PNG)", false, SIN_CARPETA},
    {17, "ECW", 'K', 3, " (*.ECW)", false, SIN_CARPETA},
    {18, "TIF", 'K', 3, " (*.TIF)", false, SIN_CARPETA},
    {19, "RMAP", 0, 0, "Kartovel RASTER image(*.RMAP)", false, SIN_CARPETA},
    {20, "SID", 'K', 3, " (*.SID)", false, SIN_CARPETA},
    {21, "RAS;RS", 'K', 3, " (*.RAS)", false, SIN_CARPETA},
    {24, "GIF", 'K', 3, " (*.GIF)", false, SIN_CARPETA},
    {26, "JP2", 'K', 3, "jpeg2000 (*.JP2)", false, SIN_CARPETA},
    {190, "ICO", 'I', 28, "", false, SIN_CARPETA},
    {191, "MPV", 'K', 29, "", false, SIN_CARPETA},
    {192, "MPVF;VMAP", 0, 0, "Kartovel Fast Vector Maps (*.MPVF,*.VMAP)", false, SIN_CARPETA},
    {193, "IMP", 'K', 2, " (*.IMP)", false, SIN_CARPETA},
    {194, "MAP", 0, 0, "Ozi-Exporer Maps (*.map)", false, SIN_CARPETA},
    {196, "DBX", 0, 0, "Mapdekode (MapSource) Vector Maps (*.DBX)", false, SIN_CARPETA},
    {197, "ECW", 'K', 28, "", false, SIN_CARPETA},
    {199, "TIF;tiff", 'K', 27, "", false, SIN_CARPETA},
    {200, "TFW", 'K', 2, " (*.TFW)", false, SIN_CARPETA},
    {201, "JGW", 'K', 2, " (*.JGW)", false, SIN_CARPETA},
    {202, "RMAP", 0, 0, "Kartovel RASTER maps (*.RMAP)", false, SIN_CARPETA},
    {203, "TXT", 0, 0, "OpenAir maps (*.txt)", false, SIN_CARPETA},
    {205, "SID", 'K', 2, " MrSID (*.SID)", false, SIN_CARPETA},
    {207, "ZNA", 0, 0, "Zonas (*.ZNA)", false, SIN_CARPETA},
    {209, "JP2", 'K', 2, " jpeg2000 (*.JP2)", false, SIN_CARPETA},
    {210, "IMG", 0, 0, "Garmin IMG Maps (*.IMG)", false, SIN_CARPETA},
    {211, "HMAP", 0, 0, "Kartovel HyperMaps (*.HMAP)", false, SIN_CARPETA},
    {212, "GML", 0, 0, "GML Vector Maps (*.DBX)", false, SIN_CARPETA},
    {213, "MP", 0, 0, "MP Vector Maps (*.MP)", false, SIN_CARPETA},
    {303, "DGN", 'K', 85, " (*.DGN)", false, SIN_CARPETA},
    {304, "E00", 'K', 71, "(*.E00)", false, SIN_CARPETA},
    {305, "SHP", 'K', 71, "(*.SHP)", false, SIN_CARPETA},
    {306, "DWG", 'K', 70, " (*.DWG)", false, SIN_CARPETA},
    {307, "DXF", 'K', 70, " (*.DXF)", false, SIN_CARPETA},
    {500, "HDR", 'N', 85, " (*.hdr)", false, SIN_CARPETA},
    {501, "3DR", 'E', 46, "(*.3DR)", false, SIN_CARPETA},
    {502, "VDEM", 0, 0, "Kartovel DEM (*.vdem)", false, CARPETA_MAPAS},
    {503, "DAT", 0, 0, "RIMINI DEM Format (*.dat)", false, SIN_CARPETA},
    {504, "TXT", 'N', 134, "", false, SIN_CARPETA},
    {600, "TRK;IGC;PLT;GPX", 'I', 0, " (*.trk,*.igc,*.plt,*.gpx)", false, CARPETA_VUELOS},
    {602, "IMP;MAP;ECW;RMAP;MPVF;VMAP", 'K', 2, " (*.imp,*.map,*.mpvf,*.vmap)", false, CARPETA_MAPAS},
    {604, "HDR;VDEM", 'N', 85, " (*.hdr,*.vdem)", false, CARPETA_MAPAS},
    {700, "WPT", 'L', 0, "", false, CARPETA_BALIZAS},
    {704, "TXT", 0, 0, "Text Format Waypoints (*.txt)", false, SIN_CARPETA},
    {705, "GPX", 'E', 178, "", false, CARPETA_BALIZAS},
    {800, "RTE", 'J', 0, "", false, CARPETA_RUTAS},
    {801, "OLC", 'I', 165, "", false, SIN_CARPETA},
    {802, "TXT", 'E', 83, "", false, SIN_CARPETA},
    {803, "GPX", 'E', 178, "", false, SIN_CARPETA},
    {900, "3DI", 0, 0, "3D Icon (*.3Di)", false, SIN_CARPETA},
    {901, "3DS", 0, 0, "3D Studio Icon (*.3DS)", false, SIN_CARPETA},
    {1000, "*", 0, 0, "All files (*.*)", false, SIN_CARPETA},
    {1001, "CSV;CVS", 0, 0, "CSV File", false, SIN_CARPETA},
    {1100, "VQX", 0, 0, "Kartovel Script file (*.vqx)", false, CARPETA_SCRIPTS},
    {1200, "cjt;prf", 'E', 0, "", false, CARPETA_PERFILES},
    {1201, "GPX", 'E', 178, "", false, CARPETA_PERFILES},
    {1202, "KMZ;KML", 0, 0, "Google Earth Files (*.kmz)", false, CARPETA_PERFILES},
    {1300, "JPG", 'W', 27, " (*.JPG)", false, SIN_CARPETA},
    {1400, "DBF", 0, 0, "DBF Database Table", false, SIN_CARPETA},
    {1500, "hipcolrs", 0, 0, "Kartovel Hipsometric colors (*.hipcolrs)", false, SIN_CARPETA},
    {1600, "VLAY", 0, 0, "Kartovel Layer definition (*.vlay)", false, SIN_CARPETA},
};

// A letter used in either table needs a case here; without one, Linea returns "" and the
// description keeps only its fixed text.
TIdiomaSeccion* Seccion(char letra) {
  switch (letra) {
    case 'E': return &Idioma_GPS;
    case 'F': return &Idioma_Competicion;
    case 'H': return &Idioma_Menu;
    case 'I': return &Idioma_Vuelos;
    case 'J': return &Idioma_Rutas;
    case 'K': return &Idioma_Mapas;
    case 'L': return &Idioma_Balizas;
    case 'N': return &Idioma_Relieves;
    case 'W': return &Idioma_Fotos;
    default: return nullptr;
  }
}

// The current text of a language line ("" when the section lacks it).
const char* Linea(char letra, int linea) {
  TIdiomaSeccion* s = Seccion(letra);
  // The line number is checked against the loaded section, so a shorter language text yields an
  // empty caption instead of a read past its end.
  if (!s || linea < 0 || linea >= s->Numero_Lineas()) return "";
  return s->Linea(linea);
}

DString Primera_Carpeta_Mapas() {
  // Without any configured map folder the result is an empty text, the same as for a format with
  // no folder.
  return config_global.Dir_Mapas.Numero() > 0 ? config_global.Dir_Mapas[0] : DString();
}

// Reads the settings at each call, so a changed folder takes effect the next time a dialog is
// prepared.
DString Carpeta_Formato(TCarpetaFormato c) {
  switch (c) {
    case CARPETA_MAPAS: return Primera_Carpeta_Mapas();
    case CARPETA_VUELOS: return config_global.Vuelos.Copia();
    case CARPETA_BALIZAS: return config_global.Balizas.Copia();
    case CARPETA_RUTAS: return config_global.Rutas.Copia();
    case CARPETA_PERFILES: return config_global.Perfiles.Copia();
    case CARPETA_RELIEVES: return config_global.Relieves.Copia();
    case CARPETA_FOTOS: return config_global.Fotos.Copia();
    case CARPETA_SCRIPTS: {
      DString d = TStringNomFitx::Ret_Path_Exe();
      d << "\\scripts";
      return d;
    }
    default: return DString();
  }
}

// Evaluated at compile time. The >= also rejects two equal neighbours, so a duplicated code stops
// the build just like a misplaced one.
constexpr bool Ordenados() {
  for (std::size_t i = 1; i < std::size(kFormatos); ++i)
    if (kFormatos[i - 1].codigo >= kFormatos[i].codigo) return false;
  return true;
}
static_assert(Ordenados(), "the format catalogue is searched by code");

const TFormato* Busca_Formato(int codigo) {
  // lower_bound gives the first entry whose code is not less than the one sought, which may be a
  // different code: 22 lands on 24, and 1601 lands on the end. Hence both tests below before the
  // entry is accepted.
  auto it = std::lower_bound(std::begin(kFormatos), std::end(kFormatos), codigo,
                             [](const TFormato& f, int c) { return f.codigo < c; });
  return (it != std::end(kFormatos) && it->codigo == codigo) ? it : nullptr;
}

void Anyade_Texto(DString& filtro, const char* texto) {
  // The separator goes only between entries, because a leading "|" would shift the description and
  // pattern pairs.
  if (!filtro.IsEmpty()) filtro << "|";
  filtro << texto;
}

// --- dialog kinds ------------------------------------------------------------

// One group of a dialog's format list.
enum TGrupo : unsigned char {
  G_CODIGOS,          // the codes of `codigos`
  G_PLUGIN_MAPAS,     // the plug-ins' map formats
  G_PLUGIN_TRACKS,
  G_PLUGIN_WPTS,
  G_PLUGIN_RASTER,
  G_TODOS,            // the entry of all formats, caption from (seccion, linea, texto)
};

// When a group is offered.
enum TCuando : unsigned char { SIEMPRE, SOLO_ABRIR, SOLO_GUARDAR };

// One step in building a dialog's list. Parts run in table order, and that order is the one the
// user sees. A G_TODOS part gathers only what was added before it, so it has to be the last part.
struct TParte {
  TGrupo grupo;
  TCuando cuando;
  // Read for G_CODIGOS only. An initializer_list does not own its elements, so a part must not
  // outlive the list it was made from.
  std::initializer_list<int> codigos;
  // These three form the caption of a G_TODOS part: the language line, if a section is given,
  // followed by the fixed text.
  char seccion = 0;
  int linea = 0;
  const char* texto = "";
};

struct TDialogo {
  int tipo;
  std::initializer_list<TParte> partes;
  // A fixed filter text instead of formats: a language line (may be none)
  // followed by a fixed text.
  char seccion_fijo;
  int linea_fijo;
  // Null when the parts supply the filter. The kinds with a fixed text have no parts, so their
  // format list gains no records.
  const char* filtro_fijo;
  const char* ext_defecto;
  // Used only while no folder is remembered for this dialog kind.
  TCarpetaFormato carpeta;
};

// Found by a linear search on tipo, so order is not essential here, unlike in kFormatos. Example,
// kind 4: saving offers 700, 305, 306, 307, 4, 705 and the plug-in formats; opening offers 700,
// 705 and the plug-in formats, with the "Waypoints" entry placed in front. Kind 32 has neither
// parts nor a fixed text, so its filter stays empty.
const TDialogo kDialogos[] = {
    {0,
     {{G_CODIGOS, SIEMPRE, {0, 1, 11, 12, 6}},
      {G_CODIGOS, SOLO_ABRIR, {3, 5, 7, 8, 9, 13}},
      {G_PLUGIN_TRACKS, SOLO_ABRIR, {}},
      {G_TODOS, SOLO_ABRIR, {}, 'I', 0}},
     0, 0, nullptr, "TRK", CARPETA_VUELOS},
    {1, {{G_CODIGOS, SIEMPRE, {10, 1001, 1000}}}, 0, 0, nullptr, "", SIN_CARPETA},
    {2,
     {{G_CODIGOS, SIEMPRE, {193}},
      {G_CODIGOS, SOLO_ABRIR, {202, 211, 192, 197}},
      {G_PLUGIN_MAPAS, SIEMPRE, {}},
      {G_TODOS, SIEMPRE, {}, 'K', 2}},
     0, 0, nullptr, "", CARPETA_MAPAS},
    {3, {}, 'K', 3, "(*.BMP)|*.bmp", "BMP", SIN_CARPETA},
    {4,
     {{G_CODIGOS, SIEMPRE, {700}},
      {G_CODIGOS, SOLO_GUARDAR, {305, 306, 307, 4}},
      {G_CODIGOS, SIEMPRE, {705}},
      {G_PLUGIN_WPTS, SIEMPRE, {}},
      {G_TODOS, SOLO_ABRIR, {}, 0, 0, "Waypoints"}},
     0, 0, nullptr, "WPT", CARPETA_BALIZAS},
    {5,
     {{G_CODIGOS, SIEMPRE, {800}}, {G_CODIGOS, SOLO_ABRIR, {801, 802}}, {G_CODIGOS, SIEMPRE, {803}}},
     0, 0, nullptr, "RTE", CARPETA_RUTAS},
    {8, {}, 'F', 38, "|*.txt", "TXT", SIN_CARPETA},
    {11, {}, 'E', 15, "|*.html", "HTML", SIN_CARPETA},
    {13,
     {{G_CODIGOS, SIEMPRE, {1200, 1201, 1202}}, {G_TODOS, SOLO_ABRIR, {}, 'H', 27}},
     0, 0, nullptr, "CJT", CARPETA_PERFILES},
    {14, {{G_CODIGOS, SIEMPRE, {502}}}, 0, 0, nullptr, "", CARPETA_MAPAS},
    {16, {{G_CODIGOS, SIEMPRE, {502}}}, 0, 0, nullptr, "", CARPETA_MAPAS},
    {23, {{G_CODIGOS, SIEMPRE, {502}}}, 0, 0, nullptr, "", CARPETA_RELIEVES},
    {26, {}, 'K', 2, "(*.IMP)|*.imp", "IMP", CARPETA_MAPAS},
    {30,
     {{G_CODIGOS, SIEMPRE, {14, 15, 16}},
      {G_CODIGOS, SOLO_ABRIR, {24}},
      {G_TODOS, SOLO_ABRIR, {}, 'K', 3}},
     0, 0, nullptr, "", SIN_CARPETA},
    {31,
     {{G_CODIGOS, SIEMPRE, {14, 15, 16, 17, 26, 202}}, {G_PLUGIN_RASTER, SIEMPRE, {}}},
     0, 0, nullptr, "BMP", CARPETA_MAPAS},
    {32, {}, 0, 0, nullptr, "", CARPETA_MAPAS},
    {39, {}, 'E', 125, "|*.WAV|Executable files (*.EXE)|*.EXE", "WAV", SIN_CARPETA},
    {40, {}, 0, 0, "Executable files (*.EXE)|*.EXE", "EXE", SIN_CARPETA},
    {42,
     {{G_CODIGOS, SIEMPRE, {602}},
      {G_PLUGIN_MAPAS, SIEMPRE, {}},
      {G_CODIGOS, SIEMPRE, {600, 700, 800, 502}}},
     0, 0, nullptr, "", CARPETA_VUELOS},
    {44, {}, 0, 0, "All files (*.*)|*.*", "", SIN_CARPETA},
    {45, {}, 0, 0, "All files (*.*)|*.*", "", SIN_CARPETA},
    {47, {}, 'E', 125, "|*.WAV", "", SIN_CARPETA},
    {49, {{G_CODIGOS, SIEMPRE, {704, 1001, 1000}}}, 0, 0, nullptr, "", SIN_CARPETA},
    {50, {{G_CODIGOS, SIEMPRE, {1100}}}, 0, 0, nullptr, "", CARPETA_SCRIPTS},
    {51, {{G_CODIGOS, SIEMPRE, {15}}}, 0, 0, nullptr, "PHOTO", CARPETA_FOTOS},
};

const TDialogo* Busca_Dialogo(int tipo) {
  for (const TDialogo& d : kDialogos)
    if (d.tipo == tipo) return &d;
  return nullptr;
}

// Carries out one part. Plug-in groups add nothing while no list is registered, so the built-in
// formats remain available on their own.
void Anyade_Parte(const TParte& p, TVecDatosSubtipo& formatos, DString& filtro) {
  TConsultaPlugInsMapas* plugins = Consulta_PlugIns_Mapas();
  switch (p.grupo) {
    case G_CODIGOS:
      for (int c : p.codigos) Texto_Filtro_Formato(formatos, c, filtro);
      break;
    case G_PLUGIN_MAPAS:
      if (plugins) plugins->GetListaFormatosMapas(formatos, filtro);
      break;
    case G_PLUGIN_TRACKS:
      if (plugins) plugins->GetListaFormatosTrack(formatos, filtro);
      break;
    case G_PLUGIN_WPTS:
      if (plugins) plugins->GetListaFormatosWpts(formatos, filtro);
      break;
    case G_PLUGIN_RASTER:
      // The true asks for the listed raster formats only.
      if (plugins) plugins->GetListaFormatosRaster(formatos, filtro, true);
      break;
    case G_TODOS: {
      // A part without a section, such as the one of kind 4, starts from an empty caption and
      // takes its whole name from texto.
      DString titulo = p.seccion ? Linea(p.seccion, p.linea) : "";
      titulo << p.texto;
      Anyade_Filtro_Todos(formatos, titulo.c_str(), filtro);
      break;
    }
  }
}

}  // namespace

// The tests run in order and the first match decides. A plug-in is asked only when the fixed list
// beside it has no match, yet its claim comes before all later lists: a file a plug-in declares a
// map is a map even if its extension is WPT. A name without extension returns -1 before any
// plug-in is asked.
int Tipo_Objeto_Archivo(const char* nombre_archivo) {
  TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  if (*nombre.extension() == 0) return -1;
  // A separate copy is put in upper case so that the plug-ins still receive the name as given. ext
  // points into this copy, which must stay unchanged until the end.
  DString e(nombre.extension());
  e.A_Mayusculas();
  const char* ext = e.c_str();
  if (Una_De(ext, {"IMP", "MAP", "TIF", "ECW", "MPV", "MPR", "SID", "KAP", "GEO", "DBX", "MPVF",
                   "RMAP", "JP2", "HMAP", "GML", "VMAP"}) ||
      EsFicheroMapa_PlugIn(nombre))
    return TIPO_MAPA;
  if (Una_De(ext, {"WPT", "MRK", "UPT", "LOC"}) || EsFicheroWpts_PlugIn(nombre)) return TIPO_BALIZAS;
  if (Una_De(ext, {"RTE"})) return TIPO_RUTA;
  // Stands before the track test, so a plug-in cannot claim these extensions as tracks, though it
  // can still claim them as maps or waypoint files.
  if (Una_De(ext, {"PRF", "CJT", "GPX", "KMZ", "KML"})) return 19;
  if (Una_De(ext, {"TRK", "IGC", "PLT", "CMP", "FLG", "FPT", "HRM", "NMEA", "LOG", "IGZ", "APRS"}) ||
      EsFicheroTrack_PlugIn(nombre))
    return TIPO_VUELO;
  if (Una_De(ext, {"ZNA"})) return 10;
  if (Una_De(ext, {"3DR", "HDR", "DAT", "VDEM"}) || EsFicheroDEM_PlugIn(nombre)) return TIPO_RELIEVE;
  if (Una_De(ext, {"JPG"})) return 36;
  if (Una_De(ext, {"AVI", "WMV", "MPG", "MPEG", "ASF", "VOB"})) return 37;
  if (Una_De(ext, {"FGRP"})) return 35;
  if (Una_De(ext, {"POL"})) return TIPO_POLAR;
  return -1;
}

// Adds exactly one record and one filter entry, or neither, which keeps both lists aligned. For
// code 4 and an empty filter the result is "CSV File (*.CSV)|*.CSV"; adding code 1000 then appends
// "|All files (*.*)|*.*".
void Texto_Filtro_Formato(TVecDatosSubtipo& formatos, int codigo, DString& filtro) {
  const TFormato* f = Busca_Formato(codigo);
  if (!f) return;
  TDatosSubtipo* d = new TDatosSubtipo;
  d->codigo = codigo;
  d->carpeta = Carpeta_Formato(f->carpeta);
  DString patrones;
  const char* p = f->extensiones;
  // Takes one extension per turn. With "KMZ;KML" the first turn finds ";" at offset 3, stores KMZ
  // and steps over the separator; the second finds none and takes the rest. The patterns become
  // "*.KMZ;*.KML".
  while (*p) {
    const char* fin = std::strchr(p, ';');
    const int n = fin ? static_cast<int>(fin - p) : static_cast<int>(std::strlen(p));
    DString ext = DString(p).SubString(0, n);
    if (!patrones.IsEmpty()) patrones << ";";
    patrones << "*." << ext;
    d->extensiones.Inserta_En_VectorP(new DString(ext), -1);
    p += n;
    if (*p == ';') ++p;
  }
  // The list takes over the record; -1 inserts at the end.
  formatos.Inserta_En_VectorP(d, -1);
  DString descripcion = f->seccion ? Linea(f->seccion, f->linea) : "";
  // Has to precede the fixed text: with an empty language line there must be nothing yet to
  // capitalise.
  if (f->capital) descripcion.Primera_Letra_Mayusculas();
  descripcion << f->texto;
  Anyade_Texto(filtro, descripcion.c_str());
  filtro << "|" << patrones;
}

// Call it once the other formats are in place, since it summarises the list and leads into the
// existing filter text. For kind 13 the new entry reads, after the title, "
// (*.cjt,*.prf,*.gpx,*.kmz,*.kml)|*.cjt;*.prf;*.gpx;*.kmz;*.kml". An extension shared by two
// formats appears twice.
void Anyade_Filtro_Todos(TVecDatosSubtipo& formatos, const char* titulo, DString& filtro) {
  // The same patterns joined in two ways: commas for the caption people read, semicolons for the
  // pattern half the dialog interprets.
  DString coma, punto_coma;
  for (int i = 0; i < formatos.Numero(); ++i) {
    VectorP<DString>& ext = formatos[i].extensiones;
    for (int k = 0; k < ext.Numero(); ++k) {
      DString patron("*.");
      patron << ext[k];
      patron.A_Minusculas();
      // coma serves as the test for both texts, as they are filled together.
      if (!coma.IsEmpty()) {
        coma << ",";
        punto_coma << ";";
      }
      coma << patron;
      punto_coma << patron;
    }
  }
  DString nuevo(titulo ? titulo : "");
  nuevo << " (" << coma << ")|" << punto_coma << "|" << filtro;
  filtro = nuevo;
  // Created after the loop so that its empty extension does not add a bare "*." to the patterns.
  TDatosSubtipo* todos = new TDatosSubtipo;
  todos->codigo = -1;
  todos->extensiones.Inserta_En_VectorP(new DString(""), -1);
  // Index 0 matches the entry just put at the front of the filter and moves the earlier records up
  // by one, as it did their entries.
  formatos.Inserta_En_VectorP(todos, 0);
}

bool Filtro_Dialogo_Archivo(int tipo, DString& filtro, DString& ext_defecto, DString& carpeta,
                            DString& nombre, bool guardar, const char* nombre_archivo,
                            TVecDatosSubtipo& formatos, int& indice_filtro) {
  // An unknown kind, such as 6, leaves before any output is touched.
  const TDialogo* d = Busca_Dialogo(tipo);
  if (!d) return false;
  // Only the filter text is cleared. formatos is appended to, so the caller passes it empty if
  // records and entries are to line up.
  filtro.Vacia();
  if (d->filtro_fijo) {
    filtro = d->seccion_fijo ? Linea(d->seccion_fijo, d->linea_fijo) : "";
    filtro << d->filtro_fijo;
  }
  for (const TParte& p : d->partes) {
    // The open-only parts drop out when saving and the save-only ones when opening.
    if ((p.cuando == SOLO_ABRIR && guardar) || (p.cuando == SOLO_GUARDAR && !guardar)) continue;
    Anyade_Parte(p, formatos, filtro);
  }
  ext_defecto = d->ext_defecto;
  // Kind 0 takes the extension of the given name over the table's "TRK", so "a.igc" gives "igc",
  // and proposes the last track as the name. The other kinds do not touch nombre.
  if (tipo == 0) {
    TStringNomFitx n(nombre_archivo ? nombre_archivo : "");
    if (*n.extension()) ext_defecto = n.extension();
    nombre = config_global.Recent.Last_Track.Copia();
  }
  if (tipo == 42) indice_filtro = config_global.Last_Open_Format;
  // A remembered folder wins over the configured one. No lower bound is tested because the table
  // holds no negative kind, so such a value has already returned false.
  if (tipo < kNumTiposDialogoArchivo && !Carpetas_Tipo_Archivo[tipo].IsEmpty())
    carpeta = Carpetas_Tipo_Archivo[tipo];
  else
    carpeta = Carpeta_Formato(d->carpeta);
  return true;
}

void Guarda_Carpeta_Tipo_Archivo(int tipo, const char* carpeta) {
  // Checked here because the kind comes straight from the caller and indexes a fixed array.
  if (tipo < 0 || tipo >= kNumTiposDialogoArchivo) return;
  // Null or an empty text forgets the folder, and the dialog goes back to the one from its table
  // entry.
  Carpetas_Tipo_Archivo[tipo] = carpeta ? carpeta : "";
}

void Anyade_Archivo_Reciente(const char* nombre_archivo) {
  if (!nombre_archivo) return;
  // Done before the kind is known, so files of an unrecognised kind enter the general list too.
  config_global.Recent.Nuevo_Archivo(nombre_archivo);
  // Only five kinds have a list of their own. A GPX file that no plug-in claims is kind 19 and
  // stays in the general list alone.
  switch (Tipo_Objeto_Archivo(nombre_archivo)) {
    case TIPO_VUELO: config_global.Recent_Tracks.Nuevo_Archivo(nombre_archivo); break;
    case TIPO_RUTA: config_global.Recent_Rtes.Nuevo_Archivo(nombre_archivo); break;
    case TIPO_BALIZAS: config_global.Recent_Wpts.Nuevo_Archivo(nombre_archivo); break;
    case TIPO_RELIEVE: config_global.Recent_Dems.Nuevo_Archivo(nombre_archivo); break;
    case TIPO_MAPA: config_global.Recent_Maps.Nuevo_Archivo(nombre_archivo); break;
    default: break;
  }
}
