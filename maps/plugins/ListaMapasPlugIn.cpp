// The plug-in list: discovery, login, look-ups by extension and the format
// lists of the file dialogs.
#include "maps/plugins/ListaMapasPlugIn.hpp"

#include <string>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "services/ProcesosLentos.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "platform/FileSystem.hpp"

namespace {

// The extension of a loaded plug-in's files, by the platform's name map.
const std::string kPatronPlugIns = kt_platform::Nombre_Modulo_Linux("VantoPlugIn_*.dll");

bool Tarea_Vacia(void*, DString&, TMonitorProc*) { return false; }

}  // namespace

// The latest list built becomes the registered one, replacing an earlier registration.
TListaMapasPlugIn::TListaMapasPlugIn() : TElementoGPS(TIPO_NINGUNO, nullptr) { Set_Consulta_PlugIns_Mapas(this); }

// Clears the registration only if it still points here, so destroying an older list does not
// unregister a newer one.
TListaMapasPlugIn::~TListaMapasPlugIn() {
  if (Consulta_PlugIns_Mapas() == this) Set_Consulta_PlugIns_Mapas(nullptr);
}

// Accepts the -1 of a failed look-up and answers null, so a search result can be passed in
// directly.
TFormatMapaPlugIn* TListaMapasPlugIn::PlugIn(int n) { return n >= 0 && n < plugins.Numero() ? &plugins[n] : nullptr; }

// Can be called again to reload the plug-ins; numbers obtained earlier then no longer hold. A
// refused file does not stop the others, and its line is added to whatever `errores` already
// contains.
void TListaMapasPlugIn::Init(const char* login1, const char* login2, const char* login3, DString& errores) {
  plugins.Borra_Todo(true);
  // Stored before the loop because Registra_DLL hands these members to each plug-in. A null text
  // becomes an empty one.
  login1_ = login1 ? login1 : "";
  login2_ = login2 ? login2 : "";
  login3_ = login3 ? login3 : "";
  const std::string carpeta = TStringNomFitx::Ret_Path_Exe().c_str();
  for (const kt_platform::DirEntry& e : kt_platform::ListDirectory(carpeta + "\\" + kPatronPlugIns)) {
    // A folder whose name fits the pattern is not a library.
    if (e.info.is_directory) continue;
    TStringNomFitx path;
    path.Set_Path_y_Fitx(carpeta.c_str(), e.name.c_str());
    DString error;
    // A refused file leaves no gap in the numbering: if the second of three files fails, the third
    // becomes number 1 in an emptied list.
    if (Registra_DLL(path, error) < 0) {
      errores += "Error reading plugin: ";
      errores += e.name.c_str();
      errores += " ";
      errores += error;
      errores += "\r\n";
    }
  }
}

// The record is made on the heap and goes to the list only once fully loaded, so look-ups never
// see a half-loaded plug-in. On failure, deleting it also frees the library.
int TListaMapasPlugIn::Registra_DLL(const TStringNomFitx& path, DString& error) {
  TFormatMapaPlugIn* plugin = new TFormatMapaPlugIn;
  if (!plugin->Carga(path, login1_, login2_, login3_, error)) {
    delete plugin;
    return -1;
  }
  return plugins.Inserta_En_VectorP(plugin, -1);
}

// Repeats only the login on the libraries already loaded, without a new Init or type string. A
// plug-in that refuses keeps its place and formats, so the numbers do not shift. The new texts
// also serve later Registra_DLL calls.
void TListaMapasPlugIn::ReLogin(const char* login1, const char* login2, const char* login3) {
  login1_ = login1 ? login1 : "";
  login2_ = login2 ? login2 : "";
  login3_ = login3 ? login3 : "";
  for (int i = 0; i < plugins.Numero(); ++i) {
    DString error;
    plugins[i].Login_PlugIn(login1_, login2_, login3_, error);
  }
}

// The name is only a carrier for the extension; no such file is opened or needs to exist. With
// false, a PNG type that is declared but not listed counts too.
bool TListaMapasPlugIn::PngOk() { return EsFicheroRaster(TStringNomFitx("a.png"), false); }

// Load order decides between plug-ins that declare the same extension: the lowest number wins.
// `codigo` must be one that Lista knows, since its result is dereferenced directly.
int TListaMapasPlugIn::Busca(const TStringNomFitx& fichero, int codigo, bool solo_listados) {
  for (int i = 0; i < plugins.Numero(); ++i) {
    Vector<TTipotFitxPlugIn>& lista = *plugins[i].Lista(codigo);
    for (int j = 0; j < lista.Numero(); ++j) {
      if (!fichero.es_extension(lista[j].extension.c_str())) continue;
      if (!solo_listados || lista[j].listado) return i;
      // The first entry with this extension settles the matter for the plug-in. If it is unlisted
      // and only listed ones are wanted, the search moves on to the next plug-in, even if a later
      // entry here repeats the extension as listed.
      break;
    }
  }
  return -1;
}

// These look-ups pass false, so a type declared without the listing mark is still found by its
// extension. Only the raster look-up leaves that choice to the caller.
int TListaMapasPlugIn::Busca_PlugInMapa(const TStringNomFitx& n) { return Busca(n, VANTOPLUGIN_TIPO_MAPA, false); }
int TListaMapasPlugIn::Busca_PlugInDEM(const TStringNomFitx& n) { return Busca(n, VANTOPLUGIN_TIPO_DEM, false); }
int TListaMapasPlugIn::Busca_PlugInTrack(const TStringNomFitx& n) { return Busca(n, VANTOPLUGIN_TIPO_TRACK, false); }
int TListaMapasPlugIn::Busca_PlugInWpts(const TStringNomFitx& n) { return Busca(n, VANTOPLUGIN_TIPO_WPTS, false); }
int TListaMapasPlugIn::Busca_PlugInVecImport(const TStringNomFitx& n) {
  return Busca(n, VANTOPLUGIN_TIPO_VECTOR, false);
}
int TListaMapasPlugIn::Busca_PlugInRaster(const TStringNomFitx& n, bool solo_listados) {
  return Busca(n, VANTOPLUGIN_TIPO_RASTER, solo_listados);
}

int TListaMapasPlugIn::BuscaPlugInNombre(const char* nombre_dll) {
  // nombre_dll holds the name of the file that was loaded, so the wanted name is brought to the
  // same form first: "VantoPlugIn_A.dll" is sought as "VantoPlugIn_A.so". Comparing as
  // TStringNomFitx, not as plain strings, is what ignores case.
  const std::string buscado = kt_platform::Nombre_Modulo_Linux(nombre_dll ? nombre_dll : "");
  for (int i = 0; i < plugins.Numero(); ++i)
    if (TStringNomFitx(plugins[i].nombre_dll.c_str()) == buscado.c_str()) return i;
  return -1;
}

bool TListaMapasPlugIn::EsFicheroMapa(const TStringNomFitx& n) { return Busca_PlugInMapa(n) >= 0; }
bool TListaMapasPlugIn::EsFicheroDEM(const TStringNomFitx& n) { return Busca_PlugInDEM(n) >= 0; }
bool TListaMapasPlugIn::EsFicheroTrack(const TStringNomFitx& n) { return Busca_PlugInTrack(n) >= 0; }
bool TListaMapasPlugIn::EsFicheroWpts(const TStringNomFitx& n) { return Busca_PlugInWpts(n) >= 0; }
bool TListaMapasPlugIn::EsFicheroVectImport(const TStringNomFitx& n) { return Busca_PlugInVecImport(n) >= 0; }
bool TListaMapasPlugIn::EsFicheroRaster(const TStringNomFitx& n, bool solo_listados) {
  return Busca_PlugInRaster(n, solo_listados) >= 0;
}

// Adds one filter pair and one record per type, in the same order, so the two outputs stay in
// step; a type must be skipped before either is touched. Both are appended to what the caller
// passed. Two plug-ins with the same extension give two entries.
void TListaMapasPlugIn::GetListaFormatos(int codigo, bool solo_listados, TVecDatosSubtipo& formatos, DString& filtro) {
  for (int i = 0; i < plugins.Numero(); ++i) {
    Vector<TTipotFitxPlugIn>& lista = *plugins[i].Lista(codigo);
    for (int j = 0; j < lista.Numero(); ++j) {
      const TTipotFitxPlugIn& t = lista[j];
      if (solo_listados && !t.listado) continue;
      // The separator goes before an entry, and only if there is text already, so the filter
      // neither starts nor ends with "|". Description "Tiles" with extension "abc" adds "Tiles
      // (*.abc)|*.abc". The null test must precede the look at the first character.
      if (!filtro.is_null() && filtro.c_str()[0]) filtro += "|";
      filtro += t.descripcion;
      filtro += " (*.";
      filtro += t.extension;
      filtro += ")|*.";
      filtro += t.extension;
      TDatosSubtipo* d = new TDatosSubtipo;
      d->extensiones.Inserta_En_VectorP(new DString(t.extension), -1);
      // The code is the same for each entry added here, so it does not tell one plug-in or format
      // from another; the extension does.
      d->codigo = 20000;
      formatos.Inserta_En_VectorP(d, -1);
    }
  }
}

void TListaMapasPlugIn::GetListaFormatosMapas(TVecDatosSubtipo& f, DString& filtro) {
  GetListaFormatos(VANTOPLUGIN_TIPO_MAPA, false, f, filtro);
}
void TListaMapasPlugIn::GetListaFormatosDEM(TVecDatosSubtipo& f, DString& filtro) {
  GetListaFormatos(VANTOPLUGIN_TIPO_DEM, false, f, filtro);
}
void TListaMapasPlugIn::GetListaFormatosTrack(TVecDatosSubtipo& f, DString& filtro) {
  GetListaFormatos(VANTOPLUGIN_TIPO_TRACK, false, f, filtro);
}
void TListaMapasPlugIn::GetListaFormatosWpts(TVecDatosSubtipo& f, DString& filtro) {
  GetListaFormatos(VANTOPLUGIN_TIPO_WPTS, false, f, filtro);
}
void TListaMapasPlugIn::GetListaFormatosMapasVectImport(TVecDatosSubtipo& f, DString& filtro) {
  GetListaFormatos(VANTOPLUGIN_TIPO_VECTOR, false, f, filtro);
}
void TListaMapasPlugIn::GetListaFormatosRaster(TVecDatosSubtipo& f, DString& filtro, bool solo_listados) {
  GetListaFormatos(VANTOPLUGIN_TIPO_RASTER, solo_listados, f, filtro);
}

// Writes plain pairs, without the "(*.ext)" part of the dialog filters: entries A/x and B/y give
// "A|x|B|y". A reader has to take the fields two at a time. The listing mark plays no part.
void TListaMapasPlugIn::GetListaPruebasVanto(DString& texto) {
  for (int i = 0; i < plugins.Numero(); ++i) {
    for (int j = 0; j < plugins[i].pruebas.Numero(); ++j) {
      const TTipotFitxPlugIn& t = plugins[i].pruebas[j];
      if (!texto.is_null() && texto.c_str()[0]) texto += "|";
      texto += t.descripcion;
      texto += "|";
      texto += t.extension;
    }
  }
}

// Each name is followed by a comma and a line break, the last one included; with no plug-ins
// loaded the text is empty.
DString TListaMapasPlugIn::Descripcion() {
  DString texto("");
  for (int i = 0; i < plugins.Numero(); ++i) {
    texto += plugins[i].nombre_dll;
    texto += ",\r\n";
  }
  return texto;
}

bool TListaMapasPlugIn::Descarga_Nuevo_PlugIn_Proc(const char*, int, DString& error) {
  return Ejecuta_Proceso_Lento(Tarea_Vacia, this, error, "Downloading PlugIn", "");
}
