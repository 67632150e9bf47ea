// Entry of every test program. The C locale stays in force whatever the
// user's locale, as in the program.
//
// Test programs run at once (ctest -j), and many tests change a setting for
// their own scope, which writes the settings store. So that one program's
// temporary value is never read by another starting at that moment, each
// program works on its own copy of the store it was started with (the
// values read at load time come from the shared one, which no test writes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string copia_registro;

void Borra_Copia() { std::remove(copia_registro.c_str()); }

void Registro_Propio() {
  const char* compartido = std::getenv("KARTOVEL_REGISTRY");
  if (!compartido || !*compartido) return;
  char nombre[] = "/tmp/kt-test-registry-XXXXXX";
  const int fd = mkstemp(nombre);
  if (fd < 0) return;
  close(fd);
  copia_registro = nombre;
  {
    std::ifstream in(compartido, std::ios::binary);
    std::ofstream out(copia_registro, std::ios::binary | std::ios::trunc);
    if (in) out << in.rdbuf();
  }
  setenv("KARTOVEL_REGISTRY", copia_registro.c_str(), 1);
  std::atexit(Borra_Copia);
}

}  // namespace

// SDL keeps what its audio subsystem allocates until the process ends; the
// leak checker is told those blocks are not the program's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n";
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  testing::InitGoogleTest(&argc, argv);
  Registro_Propio();
  return RUN_ALL_TESTS();
}
