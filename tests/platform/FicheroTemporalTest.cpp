/*
 * Checks that CreaFicheroTemporal makes distinct, empty files for the owner alone in the TMPDIR
 * folder, and that a failure gives an empty path with the reason in error.
 */
#include "platform/FicheroTemporal.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestSupport.hpp"
#include "platform/Paths.hpp"

TEST(FicheroTemporal, PrivateNewFilesKeepTheirExtension) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv tmpdir("TMPDIR", dir.path());
  std::string error;
  const std::string a = kt_platform::CreaFicheroTemporal(".gif", error);
  const std::string b = kt_platform::CreaFicheroTemporal(".gif", error);
  const std::string c = kt_platform::CreaFicheroTemporal("", error);
  ASSERT_FALSE(a.empty()) << error;
  ASSERT_FALSE(c.empty()) << error;
  // Both files still exist at this point and share an extension, so the names themselves must
  // differ.
  EXPECT_NE(a, b);
  for (const std::string& f : {a, b, c}) {
    // The path comes back in internal form and must be converted before stat can use it.
    const std::string ruta = kt_platform::ToSystemPath(f);
    EXPECT_EQ(std::filesystem::path(ruta).parent_path(), std::filesystem::path(dir.path()));
    struct stat st {};
    ASSERT_EQ(stat(ruta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(std::filesystem::path(kt_platform::ToSystemPath(a)).extension(), ".gif");
}

TEST(FicheroTemporal, MissingFolderGivesTheReason) {
  kt_test::TempDir dir;
  // The folder is named but never made, so creation must fail.
  kt_test::ScopedEnv tmpdir("TMPDIR", dir.file("no-such-folder"));
  std::string error;
  EXPECT_EQ(kt_platform::CreaFicheroTemporal(".gif", error), "");
  EXPECT_FALSE(error.empty());
}
