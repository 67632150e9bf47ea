// A waypoint library for the tests, copied into a temporary program folder
// as "dlldlg.so". By compile definition it rewrites the description of the
// "W" line (default), answers no change after scribbling on the text
// (PRUEBA_CERO), or fills the whole buffer and one byte past the room it is
// given without a terminator (PRUEBA_LLENA). It keeps what it was handed
// for the tests to look at.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int ediciones = 0, eliminaciones = 0;
std::string eliminado, fichero_al_editar, recibido;

// The file named by DLLDLG_PRUEBA_FICHERO as it is on disk now.
std::string Lee_Fichero() {
  const char* nombre = std::getenv("DLLDLG_PRUEBA_FICHERO");
  if (!nombre) return "";
  std::FILE* f = std::fopen(nombre, "rb");
  if (!f) return "";
  std::string s;
  char b[4096];
  size_t n;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
  std::fclose(f);
  return s;
}
}  // namespace

// The entry points the engine finds by name, and those the tests read.
extern "C" {
__attribute__((visibility("default"))) int Func_Edit_Waypoint(void*, void*, char* texto);
__attribute__((visibility("default"))) int Func_Del_Waypoint(char* texto);
__attribute__((visibility("default"))) int Prueba_Ediciones();
__attribute__((visibility("default"))) int Prueba_Eliminaciones();
__attribute__((visibility("default"))) const char* Prueba_Eliminado();
__attribute__((visibility("default"))) const char* Prueba_Recibido();
__attribute__((visibility("default"))) const char* Prueba_Fichero_Al_Editar();
}

extern "C" {

__attribute__((visibility("default"))) int Func_Edit_Waypoint(void*, void*, char* texto) {
  ediciones++;
  recibido = texto;
  fichero_al_editar = Lee_Fichero();
#if defined(PRUEBA_LLENA)
  std::memset(texto, 'x', 10011);
  return 1;
#else
  // The "W" line: W, name, three coordinate words, date, time, altitude,
  // then the description up to the line end.
  std::string t(texto);
  size_t p = 1;
  for (int campo = 0; campo < 7 && p != std::string::npos; campo++) {
    p = t.find_first_not_of(' ', p);
    if (p != std::string::npos) p = t.find(' ', p);
  }
  const size_t fin = t.find("\r\n");
  if (p == std::string::npos || fin == std::string::npos || p > fin) return 0;
  t = t.substr(0, p + 1) + "Edited in GIS" + t.substr(fin);
  std::memcpy(texto, t.c_str(), t.size() + 1);
#if defined(PRUEBA_CERO)
  return 0;
#else
  return 1;
#endif
#endif
}

__attribute__((visibility("default"))) int Func_Del_Waypoint(char* texto) {
  eliminaciones++;
  eliminado = texto;
  return 1;
}

__attribute__((visibility("default"))) int Prueba_Ediciones() { return ediciones; }
__attribute__((visibility("default"))) int Prueba_Eliminaciones() { return eliminaciones; }
__attribute__((visibility("default"))) const char* Prueba_Eliminado() { return eliminado.c_str(); }
__attribute__((visibility("default"))) const char* Prueba_Recibido() { return recibido.c_str(); }
__attribute__((visibility("default"))) const char* Prueba_Fichero_Al_Editar() { return fichero_al_editar.c_str(); }
}
