// The wavelet-image calls of the engine library: each goes to the module
// ecw_gdal.so (LibreriaECWProceso.cc), loaded from the engine library's own
// folder by the first call that needs it, so that GDAL is loaded only when
// an image is opened. Until then the cache size is kept here and handed on
// at the load. Without the module every call answers kNCSErrorAbrir.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/LibreriaECWTabla.hpp"

namespace {

std::mutex g_mutex;  // guards the three values below
const TablaECW* g_tabla = nullptr;
bool g_cargado = false;  // the load was tried
bool g_cache_pendiente = false;
int64_t g_cache = 0;     // [bytes] the pending cache size, 0 GDAL's own

// The folder of the object holding this code (the engine library), with
// its final '/'.
std::string Carpeta_Propia() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&Carpeta_Propia), &info) || !info.dli_fname) return "";
  const std::string f = info.dli_fname;
  const size_t barra = f.find_last_of('/');
  return barra == std::string::npos ? "" : f.substr(0, barra + 1);
}

const TablaECW* Carga_Locked() {
  if (g_cargado) return g_tabla;
  g_cargado = true;
  if (kt_tabla_ecw) {
    g_tabla = kt_tabla_ecw();
  } else if (void* m = dlopen((Carpeta_Propia() + kModuloECW).c_str(), RTLD_NOW | RTLD_LOCAL)) {
    using Tabla = const TablaECW* (*)();
    if (auto f = reinterpret_cast<Tabla>(dlsym(m, "kt_tabla_ecw"))) g_tabla = f();
  }
  if (g_tabla && g_cache_pendiente) g_tabla->SetConfig(kNCSCfgCacheMaxMem, g_cache);
  return g_tabla;
}

const TablaECW* Tabla() {
  std::lock_guard<std::mutex> l(g_mutex);
  return Carga_Locked();
}

}  // namespace

NCSError NCSecwSetIOCallbacks(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
                              NCSBuscaCallback busca, NCSPosicionCallback posicion) {
  const TablaECW* t = Tabla();
  return t ? t->SetIOCallbacks(abre, cierra, lee, busca, posicion) : kNCSErrorAbrir;
}

NCSError NCScbmOpenFileView(const char* nombre, NCSFileView** vista, void* refresco) {
  const TablaECW* t = Tabla();
  return t ? t->OpenFileView(nombre, vista, refresco) : kNCSErrorAbrir;
}

NCSError NCScbmGetViewFileInfo(NCSFileView* vista, NCSFileViewFileInfo** info) {
  const TablaECW* t = Tabla();
  return t ? t->GetViewFileInfo(vista, info) : kNCSErrorAbrir;
}

NCSError NCScbmGetViewInfo(NCSFileView* vista, NCSFileViewSetInfo** info) {
  const TablaECW* t = Tabla();
  return t ? t->GetViewInfo(vista, info) : kNCSErrorAbrir;
}

NCSError NCScbmSetFileView(NCSFileView* vista, uint32_t bandas, const uint32_t* lista_bandas, uint32_t izquierda,
                           uint32_t arriba, uint32_t derecha, uint32_t abajo, uint32_t ancho, uint32_t alto) {
  const TablaECW* t = Tabla();
  return t ? t->SetFileView(vista, bandas, lista_bandas, izquierda, arriba, derecha, abajo, ancho, alto)
           : kNCSErrorAbrir;
}

NCSError NCScbmReadViewLineBGR(NCSFileView* vista, uint8_t* linea) {
  const TablaECW* t = Tabla();
  return t ? t->ReadViewLineBGR(vista, linea) : kNCSErrorAbrir;
}

NCSError NCScbmReadViewLineBIL(NCSFileView* vista, uint8_t** lineas) {
  const TablaECW* t = Tabla();
  return t ? t->ReadViewLineBIL(vista, lineas) : kNCSErrorAbrir;
}

NCSError NCScbmCloseFileViewEx(NCSFileView* vista, bool libera_cache) {
  const TablaECW* t = Tabla();
  return t ? t->CloseFileViewEx(vista, libera_cache) : kNCSErrorAbrir;
}

// Before the module is loaded the size waits for it.
NCSError NCSecwSetConfig(int item, int64_t valor) {
  if (item != kNCSCfgCacheMaxMem) return kNCSConfigDesconocida;
  std::lock_guard<std::mutex> l(g_mutex);
  if (g_tabla) return g_tabla->SetConfig(item, valor);
  g_cache_pendiente = true;
  g_cache = valor > 0 ? valor : 0;
  return kNCSExito;
}

// A size set before the load is answered as it is; GDAL's own default
// needs the module.
NCSError NCSecwGetConfig(int item, int64_t* valor) {
  if (item != kNCSCfgCacheMaxMem || !valor) return kNCSConfigDesconocida;
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_tabla && g_cache_pendiente && g_cache > 0) {
    *valor = g_cache;
    return kNCSExito;
  }
  const TablaECW* t = Carga_Locked();
  return t ? t->GetConfig(item, valor) : kNCSErrorAbrir;
}
