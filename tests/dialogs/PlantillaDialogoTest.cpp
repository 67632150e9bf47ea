// Dialog templates: the fixture and the shipped templates read whole; bad
// files name the file and line of the fault.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "dialogs/toolkit/PlantillaDialogo.hpp"

namespace kd = kt_dialogos;

namespace {



// Templates are loaded by folder and number through CargaPlantilla, or parsed from a string by
// LeePlantilla under a made-up file name, so faulty texts need no files. Both return false on a
// fault and describe it in the error string.
TEST(PlantillaDialogo, ReadsEveryControlOfTheFixture) {
  kd::PlantillaDialogo p;
  std::string error;
  ASSERT_TRUE(kd::CargaPlantilla(kt_test::DataPath("dialogos"), 900, p, error)) << error;
  EXPECT_EQ(p.ancho, 140);
  EXPECT_EQ(p.fuente, "MS Shell Dlg");
  EXPECT_EQ(p.titulo, "All controls");
  EXPECT_TRUE(p.TieneEstilo("ok"));
  // Has to stop the test on a mismatch, since controles[7] and back() are read next.
  ASSERT_EQ(p.controles.size(), 15u);
  const kd::ControlPlantilla& e = p.controles[7];
  EXPECT_EQ(e.id, 120);
  EXPECT_EQ(e.tipo, kd::TipoControl::Edicion);
  EXPECT_TRUE(e.TieneEstilo("limit=8"));
  EXPECT_EQ(p.controles.back().texto, "Cancel");
  for (int n : {108, 113, 150}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(kd::CargaPlantilla(kt_test::ResourcePath("VantoResources"), n, p, error))
        << error;
  }
}

TEST(PlantillaDialogo, BadFilesNameFileAndLine) {
  struct Caso {
    const char* texto;
    const char* error;
  } casos[] = {
      {"control 1 static 0 0 1 1 \"a\"\n", "t.dlg line 1: the first statement must be \"dialog\""},
      {"dialog 1 10 10\ndialog 2 10 10\n", "t.dlg line 2: a second \"dialog\" statement"},
      {"dialog 1 10 99999\n", "t.dlg line 1: height \"99999\" is not a number from 1 to 2000"},
      {"dialog 1 10 10\n\ncontrol 1 slider 0 0 1 1 \"\"\n", "t.dlg line 3: unknown control kind \"slider\""},
      {"dialog 1 10 10\ncontrol 1 edit 0 0 1 1 \"open\n", "t.dlg line 2: text without its closing quote"},
      {"dialog 1 10 10\ncontrol 1 edit 0 0 1 \"\"\n", "t.dlg line 2: \"control\" takes an id"},
      {"dialog 1 10 10\ncontrol 70000 edit 0 0 1 1 \"\"\n", "t.dlg line 2: control id \"70000\""},
      {"dialog 1 10 10\ncaption \"a\" b\n", "t.dlg line 2: words after the text"},
      {"dialog 1 10 10\nfont 8 \"\"\n", "t.dlg line 2: empty font face"},
      {"# nothing\n", "t.dlg: no \"dialog\" statement"},
      {"  # a \"quoted\" word in a comment\n", "t.dlg: no \"dialog\" statement"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    kd::PlantillaDialogo p;
    // A marker value: a refused text must leave the caller's template as it was.
    p.numero = 77;
    std::string error;
    EXPECT_FALSE(kd::LeePlantilla(c.texto, "t.dlg", p, error));
    // Tests for a prefix only, so an expected text may stop before the end of the message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(p.numero, 77);
  }
  std::string largo = "dialog 1 10 10\n";
  for (int i = 0; i <= kd::kMaxControles; i++) largo += "control 1 static 0 0 1 1 \"\"\n";
  kd::PlantillaDialogo p;
  std::string error;
  EXPECT_FALSE(kd::LeePlantilla(largo, "t.dlg", p, error));
  EXPECT_EQ(error, "t.dlg line 202: more than 200 controls");
  // 1025 characters is one byte over the limit.
  EXPECT_FALSE(kd::LeePlantilla("dialog 1 10 10\ncaption \"" + std::string(1025, 'x') + "\"\n", "t.dlg", p, error));
  EXPECT_EQ(error, "t.dlg line 2: text longer than 1024 bytes");
}

}  // namespace
