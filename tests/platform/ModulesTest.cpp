#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "platform/Modules.hpp"
#include "platform/Paths.hpp"

namespace {

TEST(Modules, DllNamesMapToSharedObjects) {
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("zlibce.dll"), "zlibce.so");
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("VantoPlugIn_PNG.DLL"), "VantoPlugIn_PNG.so");
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("plain"), "plain");
}

TEST(Modules, LoadsAModuleByItsDllNameIgnoringCase) {
  // A real shared object under a DLL-style name: the system's zlib.
  void* z = dlopen("libz.so.1", RTLD_NOW);
  ASSERT_NE(z, nullptr);
  Dl_info info;
  ASSERT_NE(dladdr(dlsym(z, "uncompress"), &info), 0);
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("Zmod.so"), kt_test::ReadFile(info.dli_fname));
  dlclose(z);

  const std::string name = kt_platform::FromSystemPath(dir.path()) + "\\ZMOD.DLL";
  kt_platform::Modulo m = kt_platform::Carga_Modulo(name);
  ASSERT_NE(m, nullptr) << dlerror();
  EXPECT_NE(kt_platform::Busca_Simbolo(m, "uncompress"), nullptr);
  EXPECT_EQ(kt_platform::Busca_Simbolo(m, "no_such_function"), nullptr);
  kt_platform::Libera_Modulo(m);

  EXPECT_EQ(kt_platform::Carga_Modulo(kt_platform::FromSystemPath(dir.path()) + "\\none.dll"), nullptr);
  EXPECT_EQ(kt_platform::Carga_Modulo("not_beside_the_program.dll"), nullptr);
}

}  // namespace
