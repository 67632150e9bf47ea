/*
 * Checks how module names written the Windows way reach shared objects on Linux: the name is
 * mapped, the file is found whatever its case, and its symbols are looked up. It also checks which
 * file permissions a module may have and whether a file really lies within a folder. The files are
 * made in temporary folders, and their paths go through FromSystemPath before the platform calls
 * see them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Modules.hpp"
#include "platform/Paths.hpp"

namespace {

TEST(Modules, DllNamesMapToSharedObjects) {
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("zlibce.dll"), "zlibce.so");
  // The extension is recognised in either case, and the rest of the name keeps its own.
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("VantoPlugIn_PNG.DLL"), "VantoPlugIn_PNG.so");
  EXPECT_EQ(kt_platform::Nombre_Modulo_Linux("plain"), "plain");
}

TEST(Modules, LoadsAModuleByItsDllNameIgnoringCase) {
  // A real shared object under a DLL-style name: the system's zlib.
  void* z = dlopen("libz.so.1", RTLD_NOW);
  ASSERT_NE(z, nullptr);
  Dl_info info;
  // dladdr names the file that holds the function's address, so the test need not know where this
  // system keeps zlib.
  ASSERT_NE(dladdr(dlsym(z, "uncompress"), &info), 0);
  kt_test::TempDir dir;
  // The copy is Zmod.so but is asked for as ZMOD.DLL, so loading it needs both the change of
  // extension and the search without regard to case. It is made before dlclose because dli_fname
  // points to the loader's own string.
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

// Write permission for others is what decides: the group-writable file is still accepted.
TEST(Modules, OnlyFilesNoOtherUserMayChangeAreTrusted) {
  namespace fs = std::filesystem;
  kt_test::TempDir dir;
  struct Caso {
    const char* legenda;
    fs::perms quita, anyade;
    bool confiable;
  } casos[] = {
      {"owner only", fs::perms::group_write | fs::perms::others_write, fs::perms::none, true},
      {"group-writable", fs::perms::others_write, fs::perms::group_write, true},
      {"world-writable", fs::perms::none, fs::perms::others_write, false},
  };
  const std::string f = dir.file("VantoPlugIn_X.so");
  kt_test::WriteFile(f, "x");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    // All rows change the same file, so bits stay set from one row to the next unless quita
    // removes them. The third row still has the group's write bit from the second.
    fs::permissions(f, c.quita, fs::perm_options::remove);
    fs::permissions(f, c.anyade, fs::perm_options::add);
    EXPECT_EQ(kt_platform::Modulo_Confiable(kt_platform::FromSystemPath(f)), c.confiable);
  }
  // A file that does not exist is refused too.
  EXPECT_FALSE(kt_platform::Modulo_Confiable(kt_platform::FromSystemPath(dir.file("none.so"))));
}

TEST(FileSystem, DentroDeCarpetaFollowsLinksAndDots) {
  namespace fs = std::filesystem;
  kt_test::TempDir dir;
  fs::create_directories(dir.file("temp/sub"));
  fs::create_directories(dir.file("tempo"));
  kt_test::WriteFile(dir.file("temp/sub/a.bmp"), "a");
  kt_test::WriteFile(dir.file("tempo/b.bmp"), "b");
  kt_test::WriteFile(dir.file("c.bmp"), "c");
  // The link lies inside temp but its target does not, and the target is what counts.
  fs::create_symlink(dir.file("c.bmp"), dir.file("temp/enlace.bmp"));
  const std::string temp = kt_platform::FromSystemPath(dir.file("temp"));
  auto dentro = [&](const std::string& f) {
    return kt_platform::DentroDeCarpeta(temp, kt_platform::FromSystemPath(dir.file(f)));
  };
  EXPECT_TRUE(dentro("temp/sub/a.bmp"));
  EXPECT_FALSE(dentro("tempo/b.bmp")) << "a folder whose name starts alike";
  // The text of this path begins with the folder's, yet it leads out of it once the dots are
  // resolved.
  EXPECT_FALSE(dentro("temp/../c.bmp"));
  EXPECT_FALSE(dentro("temp/enlace.bmp"));
  EXPECT_FALSE(dentro("temp/none.bmp"));
}

}  // namespace
