// TConfig::Crea_Carpetas: the data folders of the settings object.
#include <string>

#include "base/ErrorQOR.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

// The folder of the user's data files under the documents folder.
const char kCarpetaDatos[] = "\\vanto-data";
const char kCarpetaMapas[] = "\\maps";

// Creates a folder and the missing folders above it (a fresh account may
// have no documents folder yet); true when it exists afterwards.
bool Crea_Carpeta_Completa(const DString& carpeta) {
  std::string ruta = carpeta.c_str();
  while (ruta.size() > 1 && ruta.back() == '\\') ruta.pop_back();
  if (ruta.empty()) return false;
  if (kt_platform::DirectoryExists(ruta)) return true;
  const size_t corte = ruta.find_last_of('\\');
  if (corte != std::string::npos && corte > 0 && !Crea_Carpeta_Completa(DString(ruta.substr(0, corte).c_str())))
    return false;
  return kt_platform::CreateDirectory(ruta) || kt_platform::DirectoryExists(ruta);
}

// A setting that still holds a relative default (it begins with ".")
// becomes the folder: `nombre` itself when `completa`, else
// "<executable folder>\<nombre>\". Left empty when the folder can be
// neither found nor made.
void Resuelve_Carpeta(TstringConfig& ajuste, const char* nombre, bool completa) {
  if (ajuste.c_str()[0] != '.') return;
  DString destino;
  if (completa) {
    destino = nombre;
  } else {
    destino = TStringNomFitx::Ret_Path_Exe();
    destino << "\\" << nombre << "\\";
  }
  ajuste = Crea_Carpeta_Completa(destino) ? destino.c_str() : "";
}

}  // namespace

void TConfig::Crea_Carpetas() {
  int paso = 0;
  try {
    Crea_Carpetas_Pasos(paso);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString texto("CreaCarpetaPuntos tr=");
    texto << paso;
    Muestra_Mensaje(nullptr, texto.c_str(), "catch(...) ", 0);
  }
}

void TConfig::Crea_Carpetas_Pasos(int& paso) {
  paso = 1;
  Resuelve_Carpeta(dir_icons__movingmap_2, "symbols\\movingmap", false);
  Resuelve_Carpeta(IconosBalizas_Tot_2, "symbols", false);
  Resuelve_Carpeta(IconosBalizas_Combo_2, "symbols\\garmin", false);

  paso = 2;
  const DString documentos(kt_platform::DocumentsFolder().c_str());
  TStringNomFitx::Set_Path_Docs(documentos.c_str());
  if (Dir_Mapas.Numero() == 0) {
    Dir_Mapas.Busca_CF_SD_Mapas();
    DString mapas(documentos);
    mapas << kCarpetaMapas;
    Dir_Mapas.Inserta_En_VectorP(new DString(mapas), -1);
    Dir_Mapas.Guarda();
  }
  DString datos(documentos);
  datos << kCarpetaDatos;
  Resuelve_Carpeta(Vuelos, datos.c_str(), true);
  Resuelve_Carpeta(Balizas, datos.c_str(), true);
  Resuelve_Carpeta(Rutas, datos.c_str(), true);

  paso = 3;
  Relieves = Dir_Mapas.Numero() > 0 ? Dir_Mapas[0].c_str() : "";
  // From here on the moving map's track folder is the track folder itself:
  // an assignment to it writes key "Vuelos".
  Vuelos_moving_map = Vuelos;

  paso = 5;
  Resuelve_Carpeta(Temporal, "temp", false);
  paso = 6;
  const bool existe = kt_platform::DirectoryExists(Temporal.c_str());
  paso = 7;
  if (!existe) {
    paso = 8;
    Temporal = ".";
    Resuelve_Carpeta(Temporal, "temp", false);
  }
  paso = 20;
}
