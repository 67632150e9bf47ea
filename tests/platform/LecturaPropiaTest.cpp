// The private folder: the runtime folder's own when that is a private
// folder of this user, else the one under /tmp. Reading a file of our own:
// regular files of this user only, no links followed, never blocking on a
// pipe; a longer file refused, or cut when the caller asks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestSupport.hpp"
#include "platform/CarpetaPrivada.hpp"

namespace {

using kt_platform::TLecturaPropia;

TEST(CarpetaPrivada, RuntimeFolderWhenPrivateElseTheOneUnderTmp) {
  kt_test::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("privada").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file("compartida").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.file("privada").c_str(), dir.file("enlace").c_str()), 0);
  kt_test::WriteFile(dir.file("fichero"), "x");
  ASSERT_EQ(mkdir(dir.file("ocupada").c_str(), 0700), 0);
  // The runtime folder itself is private here, but a plain file holds the name its subfolder would
  // need.
  kt_test::WriteFile(dir.file("ocupada/kartovel"), "x");
  const std::string tmp = "/tmp/kartovel-" + std::to_string(static_cast<unsigned long>(geteuid()));
  const struct {
    const char* legend;
    std::string xdg;
    std::string carpeta;
  } casos[] = {
      {"private", dir.file("privada"), dir.file("privada") + "/kartovel"},
      {"a link to a private one", dir.file("enlace"), dir.file("enlace") + "/kartovel"},
      {"missing", dir.file("falta"), tmp},
      {"others may enter", dir.file("compartida"), tmp},
      {"a file", dir.file("fichero"), tmp},
      {"its subfolder's name taken by a file", dir.file("ocupada"), tmp},
      {"relative", "run", tmp},
      {"empty", "", tmp},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdg);
    std::string carpeta, error;
    // The call must succeed in every row: a runtime folder that cannot be used leads to the one
    // under /tmp, not to an error.
    ASSERT_TRUE(kt_platform::CarpetaPrivada(carpeta, error)) << error;
    EXPECT_EQ(carpeta, c.carpeta);
    struct stat st;
    // lstat does not follow a link in the last part of the path, so the result itself must be a
    // real folder. In the row with the link, the link stands earlier in the path and is followed.
    ASSERT_EQ(lstat(carpeta.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  struct stat st;
  EXPECT_EQ(stat(dir.file("falta").c_str(), &st), -1) << "a missing runtime folder is not made";
}

TEST(LecturaPropia, OwnRegularFilesOnlyAndLongerOnesRefusedOrCut) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("corto"), "12345");
  // 70003 bytes in all, so the table can ask for exactly the whole, for one byte less and for a
  // cut well inside it.
  kt_test::WriteFile(dir.file("largo"), std::string(70000, 'x') + "fin");
  // The target is a file that can be read by its own name, so the refusal comes from the link
  // alone.
  ASSERT_EQ(symlink(dir.file("corto").c_str(), dir.file("enlace").c_str()), 0);
  // Nothing ever opens the writing end, so an ordinary blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo(dir.file("tubo").c_str(), 0600), 0);
  // The limit is inclusive: 5 bytes pass a maximum of 5, while a maximum of 4 refuses them or,
  // with cortar, gives the first 4. A file that is too long and one that is missing both give
  // NoAbre; a link and a pipe give Ajeno.
  const struct {
    const char* nombre;
    size_t maximo;
    bool cortar;
    TLecturaPropia resultado;
    size_t largo;
  } casos[] = {
      {"corto", 5, false, TLecturaPropia::Leido, 5},
      {"corto", 4, false, TLecturaPropia::NoAbre, 0},
      {"corto", 4, true, TLecturaPropia::Leido, 4},
      {"largo", 70003, false, TLecturaPropia::Leido, 70003},
      {"largo", 70002, false, TLecturaPropia::NoAbre, 0},
      {"largo", 66000, true, TLecturaPropia::Leido, 66000},
      {"enlace", 100, true, TLecturaPropia::Ajeno, 0},
      {"tubo", 100, true, TLecturaPropia::Ajeno, 0},
      {"falta", 100, false, TLecturaPropia::NoAbre, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(c.maximo) + (c.cortar ? " cut" : ""));
    // Starts with text so that a refusal is seen to empty the string: the size expected then is 0,
    // not 3.
    std::string bytes = "old";
    EXPECT_EQ(kt_platform::LeeFicheroPropio(dir.file(c.nombre), bytes, c.maximo, c.cortar), c.resultado);
    EXPECT_EQ(bytes.size(), c.largo);
  }
}

}  // namespace
