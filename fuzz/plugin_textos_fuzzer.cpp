// The texts a map plug-in hands the engine: its type string, the option
// words of a raster, and a zone file that is not an image (the HTML page
// check). The input is split at its first two NUL bytes.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/PlugInInternal.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string todo(reinterpret_cast<const char*>(data), size);
  const size_t a = std::min(todo.find('\0'), todo.size());
  const size_t b = a < todo.size() ? std::min(todo.find('\0', a + 1), todo.size()) : todo.size();
  const std::string tipos = todo.substr(0, a);
  const std::string opciones = a < todo.size() ? todo.substr(a + 1, b - a - 1) : "";
  const std::string zona = b < todo.size() ? todo.substr(b + 1) : todo;
  kt_fuzz::SinError([&] {
    TFormatMapaPlugIn p;
    Lee_Tipos_PlugIn(tipos.c_str(), p);
    TAdvancedDatosDibPlugIn d;
    Lee_Opciones_Raster_PlugIn(opciones.c_str(), d);
    DString error;
    const std::string f = kt_fuzz::Escribe("zona.bmp", reinterpret_cast<const uint8_t*>(zona.data()), zona.size());
    kt_plugins::Es_Pagina_HTML(kt_fuzz::Nombre(f).c_str(), error);
  });
  return 0;
}
