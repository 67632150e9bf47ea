// Reading a file of our own: regular files of this user only, no links
// followed, never blocking on a pipe; a longer file refused, or cut when
// the caller asks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestSupport.hpp"
#include "platform/CarpetaPrivada.hpp"

namespace {

using kt_platform::TLecturaPropia;

TEST(LecturaPropia, OwnRegularFilesOnlyAndLongerOnesRefusedOrCut) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("corto"), "12345");
  kt_test::WriteFile(dir.file("largo"), std::string(70000, 'x') + "fin");
  ASSERT_EQ(symlink(dir.file("corto").c_str(), dir.file("enlace").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("tubo").c_str(), 0600), 0);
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
    std::string bytes = "old";
    EXPECT_EQ(kt_platform::LeeFicheroPropio(dir.file(c.nombre), bytes, c.maximo, c.cortar), c.resultado);
    EXPECT_EQ(bytes.size(), c.largo);
  }
}

}  // namespace
