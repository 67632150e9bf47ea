// A library for the opening tests: its function writes the parameter it
// was called with to the file named by KT_PRUEBA_DLL_SALIDA.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void Apunta(const char* parametro);

extern "C" __attribute__((visibility("default"))) void Apunta(const char* parametro) {
  const char* salida = std::getenv("KT_PRUEBA_DLL_SALIDA");
  if (!salida) return;
  if (FILE* f = std::fopen(salida, "wb")) {
    std::fputs(parametro ? parametro : "(null)", f);
    std::fclose(f);
  }
}
