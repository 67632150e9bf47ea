// Entry of every test program. The C locale stays in force whatever the
// user's locale, as in the program.
//
// Test programs run at once (ctest -j), and many tests change a setting for
// their own scope, which writes the settings store. So that one program's
// temporary value is never read by another starting at that moment, each
// program works on its own copy of the store it was started with (the
// values read at load time come from the shared one, which no test writes).
//
// The tests of a program share its process (ctest runs a shard of them in
// one), and many put the program's folder where their own files are. Each
// test starts from the folder the program was started with, whichever test
// ran before it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"

namespace {

// The folder of the program's own store (the store and the lock and
// temporary files the store writes beside it), removed at exit.
std::string carpeta_registro;

void Borra_Copia() {
  std::error_code ec;
  std::filesystem::remove_all(carpeta_registro, ec);
}

void Registro_Propio() {
  const char* compartido = std::getenv("KARTOVEL_REGISTRY");
  if (!compartido || !*compartido) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/kt-test-registry-XXXXXX";
  if (!mkdtemp(plantilla.data())) return;
  carpeta_registro = plantilla;
  const std::string copia = carpeta_registro + "/registry";
  {
    std::ifstream in(compartido, std::ios::binary);
    std::ofstream out(copia, std::ios::binary | std::ios::trunc);
    if (in) out << in.rdbuf();
  }
  setenv("KARTOVEL_REGISTRY", copia.c_str(), 1);
  std::atexit(Borra_Copia);
}

// A death test's child started afresh ("threadsafe" style) works on its
// parent's store and ends without the exit handlers.
bool Hijo_De_Prueba_Muerte(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return true;
  }
  return false;
}

// Puts the program's folder back after each test.
class CarpetaProgramaPorPrueba : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    const DString carpeta = TStringNomFitx::Ret_Path_Exe();
    inicial_ = carpeta.c_str() ? carpeta.c_str() : "";
  }
  void OnTestEnd(const testing::TestInfo&) override {
    TStringNomFitx::Set_Path_Exe(inicial_.empty() ? "" : (inicial_ + "\\x").c_str());
  }

 private:
  std::string inicial_;
};

}  // namespace

// SDL keeps what its audio subsystem allocates until the process ends; the
// leak checker is told those blocks are not the program's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions();
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n";
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  const bool hijo = Hijo_De_Prueba_Muerte(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (!hijo) Registro_Propio();
  testing::UnitTest::GetInstance()->listeners().Append(new CarpetaProgramaPorPrueba);
  return RUN_ALL_TESTS();
}
