/*
 * Runs file functions that take CP1252 backslash paths against a temporary folder whose names on
 * disk are UTF-8, then loads a shared library by a DLL name. Both tests turn the system path into
 * the eight-bit form first and use names whose case differs from the disk.
 */
#include "base/FicherosDstr.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

TEST(FicherosDstr, FileOperationsOnEightBitPaths) {
  kt_test::TempDir dir;
  const std::string f = kt_platform::FromSystemPath(dir.path());
  kt_test::WriteFile(dir.file("Caf\xC3\xA9.wpt"), "w");  // a UTF-8 name on disk
  const std::string cafe = f + "\\CAF\xC9.WPT";        // CP1252, other case
  EXPECT_EQ(GetFileAttributes_Dstr(cafe.c_str()) & kt_platform::kAttrDirectory, 0u);
  EXPECT_TRUE(CopyFile_Dstr(cafe.c_str(), (f + "\\copia.wpt").c_str(), true));
  // The target exists from the copy above, and the last argument true forbids replacing it.
  EXPECT_FALSE(CopyFile_Dstr(cafe.c_str(), (f + "\\copia.wpt").c_str(), true));
  EXPECT_TRUE(MoveFile_Dstr((f + "\\copia.wpt").c_str(), (f + "\\movida.wpt").c_str()));
  EXPECT_EQ(kt_test::ReadFile(dir.file("movida.wpt")), "w");
  EXPECT_TRUE(DeleteFile_Dstr((f + "\\MOVIDA.WPT").c_str()));
  EXPECT_EQ(GetFileAttributes_Dstr((f + "\\movida.wpt").c_str()), kt_platform::kInvalidAttributes);
  EXPECT_TRUE(CreateDirectory_Dstr((f + "\\Sub").c_str()));
  EXPECT_EQ(GetFileAttributes_Dstr((f + "\\sub").c_str()), kt_platform::kAttrDirectory);
}

TEST(FicherosDstr, LoadsModulesFromTheExecutableFolder) {
  void* z = dlopen("libz.so.1", RTLD_NOW);
  ASSERT_NE(z, nullptr);
  Dl_info info;
  ASSERT_NE(dladdr(dlsym(z, "uncompress"), &info), 0);
  kt_test::TempDir dir;
  // The copy is made before dlclose because dli_fname may point into data that goes away with the
  // library.
  kt_test::WriteFile(dir.file("zlibce.so"), kt_test::ReadFile(info.dli_fname));
  dlclose(z);

  // The last part stands for the program itself; modules are sought in the folder before it.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\pathmira").c_str());
  void* m = LoadLibrary_Dstr("ZLIBCE.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(dlsym(m, "uncompress"), nullptr);
  dlclose(m);
  EXPECT_EQ(LoadLibrary_Dstr("missing.dll"), nullptr);
  EXPECT_EQ(LoadLibrary_Dstr(""), nullptr);
}

}  // namespace
