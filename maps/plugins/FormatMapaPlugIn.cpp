// Loading one plug-in library: version, initialisation, login, the type
// string and the entry points.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/PlugInInternal.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

// Fields of a type string: split at "|", empty fields dropped.
std::vector<std::string> Campos(const char* tipos) {
  std::vector<std::string> campos;
  std::string campo;
  for (const char* p = tipos; *p; ++p) {
    if (*p == '|') {
      // An empty field does not keep its place, so later fields move up: "1|A||b|" gives "1", "A",
      // "b", as "1|A|b" does.
      if (!campo.empty()) campos.push_back(campo);
      campo.clear();
    } else {
      campo += *p;
    }
  }
  // The last field has no "|" after it to push it; text that ends in "|" leaves campo empty here
  // and adds nothing.
  if (!campo.empty()) campos.push_back(campo);
  return campos;
}

// The integer value of the leading digits (and sign); 0 when none.
int Entero(const std::string& s) {
  // The base is fixed at 10, so leading zeros do not turn a code into octal: "0010" gives 10.
  return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

// Looks an entry point up by its exported name and stores it with the signature of the member
// passed in. The cast hides a mismatch from the compiler, so name and member must be paired by
// hand. A null result means that the library lacks the function.
template <class F>
void Resuelve(kt_platform::Modulo modulo, const char* nombre, F& ptr) {
  ptr = reinterpret_cast<F>(kt_platform::Busca_Simbolo(modulo, nombre));
}

}  // namespace

// Reads the fields in groups of three: code, description, extension. "1002|Tiles|abc|2|Grid|xyz"
// gives two entries of type 2: 1002 is listed (1002 / 1000 == 1), 2 is not. A null text counts as
// an empty one and adds nothing.
void Lee_Tipos_PlugIn(const char* tipos, TFormatMapaPlugIn& plugin) {
  const std::vector<std::string> campos = Campos(tipos ? tipos : "");
  // Adding 3 on the left avoids size() - 3, which is unsigned and would wrap for fewer than three
  // fields. With seven fields the loop runs at 0 and 3, and the seventh is ignored.
  for (size_t i = 0; i + 3 <= campos.size(); i += 3) {
    const int codigo = Entero(campos[i]);
    TTipotFitxPlugIn t;
    // The thousands only carry the listing mark, so 1002 and 2002 both give type 2, but 2002 is
    // not listed because 2002 / 1000 is 2.
    t.tipo = codigo % 1000;
    t.listado = codigo / 1000 == 1;
    t.descripcion = campos[i + 1].c_str();
    t.extension = campos[i + 2].c_str();
    // An unknown code, or a field without digits (read as 0), has no list; that entry is dropped
    // and the rest of the text is still read.
    Vector<TTipotFitxPlugIn>* lista = plugin.Lista(t.tipo);
    if (lista) lista->Inserta(&t);
  }
}

TFormatMapaPlugIn::TFormatMapaPlugIn() : TElementoGPS(TIPO_NINGUNO, nullptr) {}

// Also runs for a record whose Carga failed, at whatever step that was. Once the library is freed,
// the Ptr_ functions must not be called, so no call into the plug-in may still be running.
TFormatMapaPlugIn::~TFormatMapaPlugIn() { kt_platform::Libera_Modulo(modulo); }

// The result points at a member of this record and lives no longer than it does. Busca and
// GetListaFormatos dereference it without a test, so a code they pass must have a case here.
Vector<TTipotFitxPlugIn>* TFormatMapaPlugIn::Lista(int codigo) {
  switch (codigo) {
    case VANTOPLUGIN_TIPO_RASTER: return &rasters;
    case VANTOPLUGIN_TIPO_MAPA: return &mapas;
    case VANTOPLUGIN_TIPO_DEM: return &dems;
    case VANTOPLUGIN_TIPO_VECTOR: return &vectores;
    case VANTOPLUGIN_TIPO_PRUEBA: return &pruebas;
    case VANTOPLUGIN_TIPO_TRACK: return &tracks;
    case VANTOPLUGIN_TIPO_WPTS: return &wpts;
    default: return nullptr;
  }
}

void TFormatMapaPlugIn::Lee_Tipos(const char* tipos) { Lee_Tipos_PlugIn(tipos, *this); }

// Prefers InitLogin2, which takes three texts and can refuse with a message. A plug-in with just
// InitLogin gets two texts and counts as accepted, and one with neither needs no login. Carga must
// have resolved both pointers before this runs.
bool TFormatMapaPlugIn::Login_PlugIn(const DString& login1, const DString& login2, const DString& login3,
                                     DString& error) {
  if (Ptr_VantoPlugIn_InitLogin2) {
    // The record holds bare pointers into the caller's strings, so these must outlive the call.
    // Its size goes in the first step so that the plug-in can tell which layout it received.
    TLoginPlugIn login{};
    login.tamanyo = sizeof login;
    login.texto1 = login1.c_str();
    login.texto2 = login2.c_str();
    login.texto3 = login3.c_str();
    login.cero = 0;
    // Collects the text that the plug-in sends through registro during the call; it is used only
    // on refusal.
    kt_plugins::TextoCallback e;
    if (!Ptr_VantoPlugIn_InitLogin2(&login, &e.registro)) {
      error = e.texto;
      return false;
    }
    return true;
  }
  if (Ptr_VantoPlugIn_InitLogin) Ptr_VantoPlugIn_InitLogin(login1.c_str(), login2.c_str());
  return true;
}

// The steps depend on their order, and the first failure ends the load. Nothing is undone here:
// the library stays in modulo until the record is destroyed, as Registra_DLL does at once on
// failure.
bool TFormatMapaPlugIn::Carga(const TStringNomFitx& path, const DString& login1, const DString& login2,
                              const DString& login3, DString& error) {
  nombre_dll = path.nom_fitx_ext();
  // Must come before Carga_Modulo, because loading a library already runs its start-up code.
  if (!kt_platform::Modulo_Confiable(path.c_str())) {
    error = "Error: The plugin file can be changed by other users.";
    return false;
  }
  modulo = kt_platform::Carga_Modulo(path.c_str());
  if (!modulo) {
    error = "Error in LoadLibrary";
    return false;
  }
  Resuelve(modulo, "VantoPlugIn_Version", Ptr_VantoPlugIn_Version);
  if (!Ptr_VantoPlugIn_Version) {
    error = "Error: Function Ptr_VantoPlugIn_Version not found.";
    return false;
  }
  // The test is for equality, so a higher number is refused just as a lower one is. It comes
  // before the other calls because their signatures rest on this version.
  if (Ptr_VantoPlugIn_Version() != VANTOPLUGIN_VERSION) {
    error = "Error: This PlugIn is compatible with an older version of Kartovel.";
    return false;
  }
  Resuelve(modulo, "VantoPlugIn_VersionStr", Ptr_VantoPlugIn_VersionStr);
  if (Ptr_VantoPlugIn_VersionStr) {
    const char* v = Ptr_VantoPlugIn_VersionStr();
    version = v ? v : "";
  }
  Resuelve(modulo, "VantoPlugIn_VersionPriv", Ptr_VantoPlugIn_VersionPriv);
  if (Ptr_VantoPlugIn_VersionPriv) version_priv = Ptr_VantoPlugIn_VersionPriv();
  // Given before Init, so the plug-in knows its temporary folder when it starts. The resolved path
  // is a temporary that dies at the end of the statement, so the plug-in cannot keep the pointer.
  Resuelve(modulo, "VantoPlugIn_SetTempFolder", Ptr_VantoPlugIn_SetTempFolder);
  if (Ptr_VantoPlugIn_SetTempFolder)
    Ptr_VantoPlugIn_SetTempFolder(kt_platform::ResolvePath(config_global.Temporal.c_str()).c_str());
  Resuelve(modulo, "VantoPlugIn_Init", Ptr_VantoPlugIn_Init);
  Resuelve(modulo, "VantoPlugIn_InitLogin", Ptr_VantoPlugIn_InitLogin);
  Resuelve(modulo, "VantoPlugIn_InitLogin2", Ptr_VantoPlugIn_InitLogin2);
  if (!Ptr_VantoPlugIn_Init) {
    error = "Error: Function Ptr_VantoPlugIn_Init not found.";
    return false;
  }
  // Receives the address of a member, which stays valid as long as this record does; the record
  // cannot be copied.
  if (!Ptr_VantoPlugIn_Init(&palabra_init)) {
    error = "Error Initializing.";
    return false;
  }
  // The plug-in is asked for its types only after Init and the login have succeeded.
  if (!Login_PlugIn(login1, login2, login3, error)) return false;
  Resuelve(modulo, "VantoPlugIn_GetTipoArchivos", Ptr_VantoPlugIn_GetTipoArchivos);
  if (!Ptr_VantoPlugIn_GetTipoArchivos) {
    error = "Error: Function Ptr_VantoPlugIn_GetTipoArchivos not found.";
    return false;
  }
  const char* tipos = Ptr_VantoPlugIn_GetTipoArchivos();
  if (!tipos) {
    error = "Error in function Ptr_VantoPlugIn_GetTipoArchivos.";
    return false;
  }
  // Fills the format lists, which the raster test below reads, so it must come first.
  Lee_Tipos(tipos);
  Resuelve(modulo, "VantoPlugIn_Abre_Raster", Ptr_VantoPlugIn_Abre_Raster);
  Resuelve(modulo, "VantoPlugIn_Abre_Zona", Ptr_VantoPlugIn_Abre_Zona);
  Resuelve(modulo, "VantoPlugIn_Cierra_Raster", Ptr_VantoPlugIn_Cierra_Raster);
  Resuelve(modulo, "VantoPlugIn_GetLocalizacion", Ptr_VantoPlugIn_GetLocalizacion);
  Resuelve(modulo, "VantoPlugIn_GetCoordsLocalizacion", Ptr_VantoPlugIn_GetCoordsLocalizacion);
  Resuelve(modulo, "VantoPlugIn_CalculaRuta", Ptr_VantoPlugIn_CalculaRuta);
  // The three raster functions are required only if a raster type was declared; a plug-in with
  // just elevation files loads without them. The place and route functions stay optional in both
  // cases.
  if (rasters.Numero() > 0 &&
      (!Ptr_VantoPlugIn_Abre_Raster || !Ptr_VantoPlugIn_Abre_Zona || !Ptr_VantoPlugIn_Cierra_Raster)) {
    error = "Error: Raster functions not found.";
    return false;
  }
  // From here on a missing function is no error: its pointer stays null, and a caller has to test
  // it before the call.
  Resuelve(modulo, "VantoPlugIn_Lee_Calibracion", Ptr_VantoPlugIn_Lee_Calibracion);
  Resuelve(modulo, "VantoPlugIn_Lee_DEM", Ptr_VantoPlugIn_Lee_DEM);
  Resuelve(modulo, "VantoPlugIn_Read_Track", Ptr_VantoPlugIn_Read_Track);
  Resuelve(modulo, "VantoPlugIn_Read_Track2", Ptr_VantoPlugIn_Read_Track2);
  Resuelve(modulo, "VantoPlugIn_Read_Wpts", Ptr_VantoPlugIn_Read_Wpts);
  Resuelve(modulo, "VantoPlugIn_Read_Wpts2", Ptr_VantoPlugIn_Read_Wpts2);
  Resuelve(modulo, "VantoPlugIn_Read_Vector_Map3", Ptr_VantoPlugIn_Read_Vector_Map3);
  Resuelve(modulo, "VantoPlugIn_Open_Vector_Map", Ptr_VantoPlugIn_Open_Vector_Map);
  Resuelve(modulo, "VantoPlugIn_Add_Layer", Ptr_VantoPlugIn_Add_Layer);
  Resuelve(modulo, "VantoPlugIn_Add_Poliline_Vector_Map", Ptr_VantoPlugIn_Add_Poliline_Vector_Map);
  Resuelve(modulo, "VantoPlugIn_Delete_Poliline_Vector_Map", Ptr_VantoPlugIn_Delete_Poliline_Vector_Map);
  Resuelve(modulo, "VantoPlugIn_Close_Vector_Map", Ptr_VantoPlugIn_Close_Vector_Map);
  Resuelve(modulo, "VantoPlugIn_Configure_Task", Ptr_VantoPlugIn_Configure_Task);
  Resuelve(modulo, "VantoPlugIn_Validate_Track", Ptr_VantoPlugIn_Validate_Track);
  Resuelve(modulo, "VantoPlugIn_Download_Map", Ptr_VantoPlugIn_Download_Map);
  Resuelve(modulo, "VantoPlugIn_Save_Raster_Create", Ptr_VantoPlugIn_Save_Raster_Create);
  Resuelve(modulo, "VantoPlugIn_Save_Raster_AddLines", Ptr_VantoPlugIn_Save_Raster_AddLines);
  Resuelve(modulo, "VantoPlugIn_Save_Raster_Close", Ptr_VantoPlugIn_Save_Raster_Close);
  return true;
}
