// Skin files and the image cache over skin trees made in a temporary folder:
// the lookup order of text files, the fall-back to the skin "default",
// enlarging by the screen factor, image lists and their bad references.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MotorFalso.hpp"
#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

namespace fs = std::filesystem;
using kt_test::MotorFalso;
using kt_test::PantallaPrueba;

// Each instance has its own temporary skins folder, and the engine is pointed at it while it is
// still empty; a test then adds just the files its case needs. cache is built from the address of
// motor, so motor has to be declared before it.
struct ArbolSkins {
  ArbolSkins() { motor.CarpetaSkins(dir.path() + "/skins"); }
  // The content written is the file's own relative path, so the text that ReadSkinFile returns
  // names the file it picked.
  void Texto(const std::string& relativo) {
    fs::create_directories(fs::path(Ruta(relativo)).parent_path());
    kt_test::WriteFile(Ruta(relativo), relativo);
  }
  // Copies a picture of the fixture skin "default" into this tree under a name the test chooses,
  // so one fixture can play several parts. The folder is made first because copy_file does not
  // create it.
  void Imagen(const std::string& fixture, const std::string& relativo) {
    fs::create_directories(fs::path(Ruta(relativo)).parent_path());
    fs::copy_file(kt_test::DataPath("uiengine/skins/default/" + fixture), Ruta(relativo),
                  fs::copy_options::overwrite_existing);
  }
  std::string Ruta(const std::string& relativo) const { return dir.path() + "/skins/" + relativo; }
  kt_test::TempDir dir;
  MotorFalso motor;
  TPDAUIEngineResourceCache cache{&motor};
};

// Each row lists the files that exist and the one that has to be read, so the order is proved by
// taking the preferred files away one at a time.
TEST(PDAUIEngineResource, SkinTextFileLookupOrder) {
  struct Caso {
    const char* legend;
    bool apaisada;
    std::vector<std::string> ficheros;
    const char* esperado;  // the file read, "" for none
  };
  // The rows below pick from this list by index: 0 and 1 are the landscape and plain file of
  // "night", 2 and 3 those of "default".
  const std::vector<std::string> todos = {"night/pageMenuLandscape.xml", "night/pageMenu.xml",
                                          "default/pageMenuLandscape.xml", "default/pageMenu.xml"};
  const Caso casos[] = {
      {"portrait: the skin's own file", false, todos, "night/pageMenu.xml"},
      {"landscape: the skin's landscape file first", true, todos, "night/pageMenuLandscape.xml"},
      {"landscape: then the skin's plain file", true, {todos[1], todos[2], todos[3]}, "night/pageMenu.xml"},
      {"landscape: then the landscape file of default", true, {todos[2], todos[3]}, "default/pageMenuLandscape.xml"},
      {"landscape: last the plain file of default", true, {todos[3]}, "default/pageMenu.xml"},
      {"portrait: never a landscape file", false, {todos[0], todos[2]}, ""},
      {"portrait: default completes the skin", false, {todos[0], todos[3]}, "default/pageMenu.xml"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    PantallaPrueba pantalla(1, c.apaisada);
    // A new tree for each row, since files left from an earlier row would take part in the lookup.
    ArbolSkins a;
    a.motor.skinName = "night";
    for (const std::string& f : c.ficheros) a.Texto(f);
    EXPECT_STREQ(ReadSkinFile(a.cache, "pageMenu.xml").c_str(), c.esperado);
  }
}

TEST(PDAUIEngineResource, AMissingPageFileLoadsAnEmptyPage) {
  PantallaPrueba pantalla(1);
  ArbolSkins a;
  const DString texto = ReadSkinFile(a.cache, "pageNothing.xml");
  EXPECT_TRUE(texto.is_null());
  TPDAUIEngineXml xml;
  EXPECT_FALSE(ParseXml(xml, texto.c_str()));
  TPDAUIEngineElementPage pagina(&a.motor);
  // The document is handed on although parsing failed: loading it has to leave a usable page
  // without children.
  pagina.LoadFromXml(&a.motor, nullptr, nullptr, &xml);
  EXPECT_EQ(pagina.children.Numero(), 0);
  EXPECT_EQ(pagina.layout, TPDAUIEngineLayout::Vertical);
  EXPECT_EQ(pagina.background.kind, TPDAUIEngineFill::Color) << "the page keeps its own white";
}

// The pictures are told apart by their width: commonIcon is 16 pixels wide and commonStripes 24,
// so a width of 24 for icon.bmp means the copy in "night" was read.
TEST(PDAUIEngineResource, ImagesFallBackToDefault) {
  PantallaPrueba pantalla(1);
  ArbolSkins a;
  a.Imagen("commonIcon.bmp", "default/icon.bmp");
  a.Imagen("commonStripes.bmp", "night/icon.bmp");
  a.Imagen("commonIcon.bmp", "default/sub/abs.bmp");

  a.motor.skinName = "night";
  TDibIG* propia = LoadImageResource(&a.cache, "icon.bmp");
  ASSERT_NE(propia, nullptr);
  EXPECT_EQ(propia->Width(), 24) << "the skin's own image first";
  EXPECT_EQ(LoadImageResource(&a.cache, "icon.bmp"), propia) << "cached by name";

  // A "\" name is read from that path, else after the skins folder and
  // "\default".
  const std::string absoluta = kt_platform::FromSystemPath(a.Ruta("default/icon.bmp"));
  TDibIG* abs = LoadImageResource(&a.cache, absoluta.c_str());
  ASSERT_NE(abs, nullptr);
  EXPECT_EQ(abs->Width(), 16);
  // The skin is still "night" here, and the picture exists only as default/sub/abs.bmp, so finding
  // it proves the step through "\default".
  TDibIG* sub = LoadImageResource(&a.cache, "\\sub\\abs.bmp");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Width(), 16);

  // With the skin "default" the folder is not looked in a second time.
  TPDAUIEngineResourceCache otra(&a.motor);
  // The first cache already holds pictures under these names; the new one makes both lookups run
  // again under the changed skin.
  a.motor.skinName = "default";
  EXPECT_EQ(LoadImageResource(&otra, "\\sub\\abs.bmp"), nullptr);
  TDibIG* defecto = LoadImageResource(&otra, "icon.bmp");
  ASSERT_NE(defecto, nullptr);
  EXPECT_EQ(defecto->Width(), 16);

  // Failures are not cached: a file that appears later is read.
  EXPECT_EQ(LoadImageResource(&otra, "late.bmp"), nullptr);
  EXPECT_EQ(LoadImageResource(&otra, ""), nullptr);
  a.Imagen("commonIcon.bmp", "default/late.bmp");
  EXPECT_NE(LoadImageResource(&otra, "late.bmp"), nullptr);
  // A null cache is an accepted argument: it yields no image even though late.bmp exists by now.
  EXPECT_EQ(LoadImageResource(nullptr, "late.bmp"), nullptr);
}

TEST(PDAUIEngineResource, EnlargedByTheScreenFactor) {
  // A 24-bit image and a 4-bit one with a colour table.
  for (const char* fichero : {"commonIcon.bmp", "commonIcon8.bmp"}) {
    SCOPED_TRACE(fichero);
    ArbolSkins a;
    a.Imagen(fichero, std::string("default/") + fichero);
    // One cache for each factor, so that the second load cannot be answered with the picture made
    // for the first.
    TPDAUIEngineResourceCache otra(&a.motor);
    TDibIG* normal;
    TDibIG* doble;
    {
      // The braces end one screen before the next begins, so each load sees a single factor. The
      // pictures are compared after both screens are gone.
      PantallaPrueba pantalla(1);
      normal = LoadImageResource(&a.cache, fichero);
    }
    {
      PantallaPrueba pantalla(2);
      doble = LoadImageResource(&otra, fichero);
    }
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(doble, nullptr);
    EXPECT_EQ(doble->Width(), 32);
    EXPECT_EQ(doble->AHeight(), 32);
    EXPECT_EQ(doble->Bits_Per_Pixel(), normal->Bits_Per_Pixel());
    for (int y = 0; y < 16; y++) {
      for (int x = 0; x < 16; x++) {
        // Each source pixel becomes a 2 x 2 block, and its lower right pixel is compared: source
        // (3, 5) is looked up at (7, 11).
        ASSERT_EQ(doble->GetPixel(2 * x + 1, 2 * y + 1).color, normal->GetPixel(x, y).color) << x << "," << y;
      }
    }
    // Fixed colours at the corner and near the centre, because two pictures that were both blank
    // or wrongly decoded would still match each other.
    EXPECT_EQ(normal->GetPixel(0, 0).color, TColorIG(255, 0, 255).color);
    EXPECT_EQ(normal->GetPixel(8, 8).color, TColorIG(255, 220, 0).color);
  }
}

// Slice sizes are given in enlarged pixels, so at factor 2 a slice measures 44 x 44.
TEST(PDAUIEngineResource, ImageListSlices) {
  PantallaPrueba pantalla(2);
  ArbolSkins a;
  a.Imagen("commonList.bmp", "default/list.bmp");
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    TDibIG* s = GetImageListItem(&a.cache, "list.bmp", i, 44, 44);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 44);
    EXPECT_EQ(s->AHeight(), 44);
    EXPECT_EQ(GetImageListItem(&a.cache, "list.bmp", i, 44, 44), s) << "one object per slice";
  }
  // Slice 3 would begin at x = 3 x 44 = 132, where the three slices of the picture end.
  EXPECT_EQ(GetImageListItem(&a.cache, "list.bmp", 3, 44, 44), nullptr) << "outside the image";
  // The text form is name[index,width,height]. It leads to the same cached object as the call with
  // separate arguments, so the pointers are equal.
  EXPECT_EQ(LoadImageResource(&a.cache, "list.bmp[1,44,44]"), GetImageListItem(&a.cache, "list.bmp", 1, 44, 44));

  // Centre pixels of the three slices: red square, green disc, blue bar.
  const TColorIG esperado[] = {TColorIG(220, 30, 30), TColorIG(30, 180, 30), TColorIG(30, 30, 220)};
  for (int i = 0; i < 3; i++) {
    TDibIG* s = GetImageListItem(&a.cache, "list.bmp", i, 44, 44);
    EXPECT_EQ(s->GetPixel(22, 22).color, esperado[i].color) << i;
    EXPECT_EQ(s->GetPixel(0, 0).color, TColorIG(255, 0, 255).color) << i;
  }

  // The key holds the index only: a second size of a cut slice gives the
  // first cut.
  EXPECT_EQ(LoadImageResource(&a.cache, "list.bmp[1,20,20]"), GetImageListItem(&a.cache, "list.bmp", 1, 44, 44));

  // Bad references (the last character is taken to be the "]").
  const char* malas[] = {"list.bmp[1,44]",     "list.bmp[a,b,c]", "list.bmp[1,0,44]",    "list.bmp[1,44,0]",
                         "list.bmp[-1,44,44]", "list.bmp[1,44",   "list.bmp[]",          "list.bmp[1,44,44,4]",
                         "list.bmp[0,44,99]",  "[0,1,1]",         "missing.bmp[0,1,1]",  "list.bmp[9999999999,1,1]",
                         "list.bmp[1,-44,44]", "list.bmp[2,45,44]"};
  for (const char* m : malas) {
    SCOPED_TRACE(m);
    // A fresh cache is needed because slices are found by index alone: in a.cache the reference
    // "list.bmp[2,45,44]" would be answered with slice 2 already cut at 44. Here it has to be cut,
    // and columns 90 to 134 reach past the picture.
    TPDAUIEngineResourceCache nueva(&a.motor);
    EXPECT_EQ(LoadImageResource(&nueva, m), nullptr);
  }
}

}  // namespace
