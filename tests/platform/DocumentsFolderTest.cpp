// The user's documents folder from xdg-user-dirs' user-dirs.dirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.hpp"
#include "platform/Paths.hpp"

namespace {

// Both variables are set for the test only, so the settings of the user running it play no part.
// The home folder is never created, which shows that the answer does not depend on the folder
// existing.
TEST(DocumentsFolder, FromTheUserDirsFileElseHomeDocuments) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv home("HOME", dir.file("home"));
  kt_test::ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config"));
  std::filesystem::create_directories(dir.file("config"));
  // Expected paths are in the internal form with backslashes, so /srv/docs/ comes out as
  // \srv\docs.
  const std::string h = kt_platform::FromSystemPath(dir.file("home"));
  struct {
    const char* legend;
    const char* file;  // null: no file
    std::string expected;
  } cases[] = {
      {"no file", nullptr, h + "\\Documents"},
      {"the form xdg-user-dirs writes", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       h + "\\Dokumente"},
      {"absolute, trailing slash", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "\\srv\\docs"},
      {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", h},
      {"blanks, no quotes, CR LF", "  XDG_DOCUMENTS_DIR=$HOME/Docs\r\n", h + "\\Docs"},
      {"relative: not allowed", "XDG_DOCUMENTS_DIR=\"Docs\"\n", h + "\\Documents"},
      {"commented out", "# XDG_DOCUMENTS_DIR=\"/x\"\n", h + "\\Documents"},
      {"empty value", "XDG_DOCUMENTS_DIR=\"\"\n", h + "\\Documents"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Clears the file of the previous case, which a case with a null file would otherwise read.
    // Removing a file that is not there is no error, as on the first pass.
    std::filesystem::remove(dir.file("config/user-dirs.dirs"));
    if (c.file) kt_test::WriteFile(dir.file("config/user-dirs.dirs"), c.file);
    EXPECT_EQ(c.expected, kt_platform::DocumentsFolder());
  }
}

}  // namespace
