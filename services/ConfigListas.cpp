/*
 * Keeps the recent-file settings and the list of map folders. An opened file passes several
 * filters before it is recorded, and its extension then decides whether it also becomes the last
 * track, marks or map. The map folders live in memory as separate strings and in the setting Maps2
 * as one text joined with ";": the constructor splits it, and entries inserted later reach the
 * setting only through Guarda.
 */
#include "services/ConfigListas.hpp"

#include <cstring>

#include "base/StringNomFitx.hpp"

namespace {

// Extensions of files that are opened but never listed as recent: images,
// tables, archives, drawings, sounds and the like.
const char* const kExtensionesNoRecientes[] = {
    "ICO", "JPG", "BMP", "PNG", "XML", "MDB", "GZ",  "ZIP", "FBK", "OLC", "TXT", "CSV",
    "DXF", "E00", "DWG", "DTM", "HTML", "HTM", "3di", "3ds", "EXE", "DGN", "SHP", "SID",
    "AVI", "RAS", "RS",  "WAV", "TAB", "MIF", "POL", "DBF", "hipcolrs"};

bool Extension_No_Reciente(const TStringNomFitx& name) {
  for (const char* ext : kExtensionesNoRecientes)
    if (name.es_extension(ext)) return true;
  return false;
}

// A card the handheld's own flash store showed as a card; never a map folder.
const char kAlmacenInterno[] = "iPAQ File Store";

}  // namespace

// --- TConfigRecentFiles -------------------------------------------------------

TConfigRecentFiles::TConfigRecentFiles(bool stored, const char* key, TConfiguracion& owner)
    : TConfigRecent(stored, key, owner),
      Last_Track(stored, "Files", "Last_Track", owner, ""),
      Last_Marks(stored, "Files", "Last_Marks", owner, ""),
      Last_Maps(stored, "Files", "Last_Maps", owner, "") {}

void TConfigRecentFiles::Nuevo_Archivo(const char* name) {
  const TStringNomFitx nombre(name ? name : "");
  // A null name was turned into an empty one above, so both end here, as do names without an
  // extension.
  if (nombre.IsEmpty() || *nombre.extension() == 0) return;
  if (Extension_No_Reciente(nombre)) return;
  // With no temporary folder set there is nothing to compare with, and the name goes on to the
  // list.
  if (temporal_ && !DString(temporal_->c_str()).IsEmpty()) {
    int length = 0;
    if (TStringNomFitx(temporal_->c_str()).Es_Archivo_Hijo(nombre, length)) return;
  }
  TConfigRecent::Nuevo_Archivo(nombre.c_str());
  if (nombre.es_extension("TRK"))
    Last_Track = nombre.c_str();
  else if (nombre.es_extension("MRK"))
    Last_Marks = nombre.c_str();
  else if (nombre.es_extension("MAP") || nombre.es_extension("IMP") || nombre.es_extension("MPV") ||
           nombre.es_extension("MPR"))
    Last_Maps = nombre.c_str();
}

// --- TConfigDirMapas ----------------------------------------------------------

TConfigDirMapas::TConfigDirMapas(TConfiguracion& owner)
    : VectorP<DString>(10, 10, true), Maps2(true, "Directorios", "Maps2", owner, "") {
  const DString todo(Maps2.c_str());
  int inicio = 0;
  const int n = todo.strlen();
  // An empty setting must give an empty list, not one empty folder: Crea_Carpetas fills in the
  // defaults only when the count is 0.
  if (n == 0) return;
  // Runs one step past the last character so that the end closes the final folder like a ";". For
  // "\A;\B", i = 2 cuts 0 to 2 and i = 5 cuts 3 to 5.
  for (int i = 0; i <= n; ++i) {
    if (i < n && todo[i] != ';') continue;
    Inserta_En_VectorP(new DString(todo.SubString(inicio, i)), -1);
    inicio = i + 1;
  }
}

TConfigDirMapas& TConfigDirMapas::operator=(const TConfigDirMapas& other) {
  // Without this test, clearing the list would also empty the source.
  if (this == &other) return *this;
  Borra_Todo(true);
  for (int i = 0; i < other.Numero(); ++i) Inserta_En_VectorP(new DString(other[i]), -1);
  Maps2 = other.Maps2;
  return *this;
}

void TConfigDirMapas::Guarda() {
  DString todo;
  for (int i = 0; i < Numero(); ++i) {
    // The separator goes only between entries; a trailing one would be read back as an extra empty
    // folder.
    if (i > 0) todo << ";";
    todo << (*this)[i].c_str();
  }
  Maps2 = todo;
}

Funciones_Dispositivo& TConfigDirMapas::Funciones() {
  // One table shared by every list, zeroed on first use and returned by reference, so changes to
  // it last.
  static Funciones_Dispositivo funciones{};
  return funciones;
}

// True only when a folder was added; the caller must still call Guarda to store it.
bool TConfigDirMapas::Busca_CF_SD_Mapas() {
  bool anyadida = false;
  TDatosTarjeta datos;
  TBusquedaTarjetas* busqueda = Primera_Tarjeta_Memoria(Funciones(), datos);
  if (!busqueda) return false;
  do {
    const char* tarjeta = datos.cFileName.c_str();
    const char* barra = std::strrchr(tarjeta, '\\');
    bool ya = std::strcmp(barra ? barra + 1 : tarjeta, kAlmacenInterno) == 0;
    // A card counts as known when its name occurs anywhere in a listed folder: "\Card\maps" keeps
    // "Card" from being added.
    for (int i = 0; i < Numero() && !ya; ++i) ya = std::strstr((*this)[i].c_str(), tarjeta) != nullptr;
    if (!ya) {
      DString carpeta("\\");
      carpeta << tarjeta;
      Inserta_En_VectorP(new DString(carpeta), -1);
      anyadida = true;
    }
  } while (Siguiente_Tarjeta_Memoria(Funciones(), busqueda, datos));
  Cierra_Tarjeta_Memoria(busqueda);
  return anyadida;
}
