// Symbol look-up by name, the global symbol cache, the symbol list, and the
// authored waypoint symbols (every icon name has a readable 16 x 16 symbol
// whose bottom-right pixel is its background; a sheet of them is drawn).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "DibIGTestSupport.hpp"
#include "IDCTestSupport.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/VectorI.hpp"
#include "data/elements/GarminIcon.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/CacheDib.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Window.hpp"

using kt_dib_test::Nombre;

namespace {

// A 4 x 3 24-bit BMP with a magenta bottom-right pixel.
void EscribeSimbolo(const std::string& ruta) {
  TDibIG d;
  // The negative height makes row 0 the top one, so (3, 2) is the bottom-right pixel, whose colour
  // the cache takes as the transparent one. A failed ASSERT leaves this helper alone; the calling
  // test runs on.
  ASSERT_TRUE(d.Crea(4, -3, 24));
  d.SetAllPixels(TColorIG(0, 128, 0));
  d.SetPixel(3, 2, TColorIG(255, 0, 255));
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Nombre(ruta), FQ_WRITE | FQ_BINARY));
  ASSERT_TRUE(d.Save_BMP_FicheroQOR(f, true, nullptr));
}

// The symbols folder setting pointed at a temporary folder for one test.
class CarpetaSimbolos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is shared by the whole process, so its old text is kept for TearDown; otherwise
    // later tests would still look in this test's folder.
    antes_ = config_global.IconosBalizas_Combo_2.Copia();
    config_global.IconosBalizas_Combo_2 = Nombre(dir_.path()).c_str();
  }
  void TearDown() override { config_global.IconosBalizas_Combo_2 = antes_.c_str(); }
  std::string Ruta(const std::string& n) const { return dir_.file(n); }
  kt_test::TempDir dir_;
  DString antes_;
};

TEST_F(CarpetaSimbolos, NamesResolveToBmpFilesOfTheSymbolsFolder) {
  std::filesystem::create_directories(Ruta("sub"));
  std::filesystem::create_directories(Ruta("beside"));
  EscribeSimbolo(Ruta("flag.bmp"));
  EscribeSimbolo(Ruta("sub/x.BMP"));
  EscribeSimbolo(Ruta("beside/near.bmp"));
  kt_test::WriteFile(Ruta("photo.jpg"), "not looked into");
  // list.wpt itself is not written: the folder part of the name is enough to search beside it.
  const TStringNomFitx junto = Nombre(Ruta("beside/list.wpt"));
  struct Caso {
    const char* legend;
    std::string nombre;
    const TStringNomFitx* junto;
    bool encontrado;
    // A resolved name keeps the spelling asked for and takes the extension BMP. "Flag" gives
    // Flag.BMP although the file on disk is flag.bmp, and Verifica_Existencia_Archivo must still
    // find it.
    std::string esperado;  // the resolved name, in the system's form
  } casos[] = {
      {"bare name, other letter case", "Flag", nullptr, true, Ruta("Flag.BMP")},
      {"relative name with another extension", "sub\\x.gif", nullptr, true, Ruta("sub/x.BMP")},
      {"absolute name of an existing file, any extension", Nombre(Ruta("photo.jpg")).c_str(), nullptr, true,
       Ruta("photo.jpg")},
      {"absolute name of a missing file: its file part in the folder", "\\nowhere\\FLAG.gif", nullptr, true,
       Ruta("FLAG.BMP")},
      {"absolute missing name found beside the given file", "\\nowhere\\near.png", &junto, true,
       Ruta("beside/near.BMP")},
      {"beside-file not given", "near", nullptr, false, ""},
      {"missing everywhere", "none", &junto, false, ""},
      {"empty name", "", nullptr, false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The mark shows that a failed look-up leaves the output name as it was.
    TStringNomFitx salida("untouched");
    EXPECT_EQ(Busca_Archivo_Imagen(c.nombre.c_str(), salida, c.junto), c.encontrado);
    if (c.encontrado) {
      EXPECT_STREQ(salida.c_str(), Nombre(c.esperado).c_str());
      EXPECT_TRUE(salida.Verifica_Existencia_Archivo());
    } else {
      EXPECT_STREQ(salida.c_str(), "untouched");
    }
  }
  TStringNomFitx salida;
  EXPECT_FALSE(Busca_Archivo_Imagen(nullptr, salida, nullptr));
}

TEST_F(CarpetaSimbolos, CacheReadsEachSymbolOnceWhateverTheLetterCase) {
  EscribeSimbolo(Ruta("flag.bmp"));
  VectorP<TElemDibCache> cache(4, 4, true);
  TStringNomFitx nombre;
  ASSERT_TRUE(Busca_Archivo_Imagen("Flag", nombre, nullptr));
  EXPECT_EQ(Busca_En_Cache_Dib(cache, "Flag"), nullptr);  // never reads

  // A miss reads the file and adds an entry; a later hit must return this same pointer, which the
  // checks below compare.
  TDibIGyMask* primero = Busca_Dib_Cache(cache, nombre);
  ASSERT_NE(primero, nullptr);
  EXPECT_EQ(cache.Numero(), 1);
  EXPECT_EQ(primero->Dib().Bits_Per_Pixel(), 16);
  EXPECT_LT(primero->Dib().Height(), 0);  // top-down
  // Read back from the 16-bit image, magenta would be 248, 0, 248, so the full 255 shows that the
  // key comes from the 24-bit pixels.
  EXPECT_EQ(primero->color_transparente(), TColorIG(255, 0, 255));
  // The short name follows the name passed in, without folder and extension, and not the spelling
  // of flag.bmp on disk.
  EXPECT_STREQ(cache[0].nombre_corto.c_str(), "Flag");

  // The full name in other letter case hits without reading again.
  std::filesystem::remove(Ruta("flag.bmp"));
  DString otro(nombre.c_str());
  // Raises the whole path, folders included, without changing its length.
  for (char* p = const_cast<char*>(otro.c_str()); *p; ++p) *p = static_cast<char>(std::toupper(*p));
  EXPECT_EQ(Busca_Dib_Cache(cache, TStringNomFitx(otro.c_str())), primero);
  EXPECT_EQ(cache.Numero(), 1);

  // The short name compares with case.
  EXPECT_EQ(Busca_En_Cache_Dib(cache, "Flag"), primero);
  EXPECT_EQ(Busca_En_Cache_Dib(cache, "flag"), nullptr);

  // A file that cannot be read is not kept.
  kt_test::WriteFile(Ruta("bad.bmp"), "BMnot a bitmap");
  EXPECT_EQ(Busca_Dib_Cache(cache, Nombre(Ruta("bad.bmp"))), nullptr);
  EXPECT_EQ(cache.Numero(), 1);
}

// Entry 0 stands for no symbol, with a language text and no image; the files follow, numbered from
// 1 and without extension. Letter case is ignored in the order: by character code "Zoo" would come
// before "anchor".
TEST_F(CarpetaSimbolos, SymbolListHasNoneThenTheBmpFilesInOrder) {
  DString error;
  ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  {
    SCOPED_TRACE("a folder without BMP files");
    // The text file stays in the folder for the second listing too, which must still count three
    // entries: none and two bitmaps.
    kt_test::WriteFile(Ruta("readme.txt"), "x");
    VectorP<TValCampo> lista(4, 4, true);
    Lista_Iconos_BMP(lista);
    ASSERT_EQ(lista.Numero(), 1);
    EXPECT_EQ(lista[0].numero, 0);
    EXPECT_STREQ(lista[0].texto.c_str(), Idioma_Balizas[26]);
    EXPECT_EQ(lista[0].dib, nullptr);
  }
  EscribeSimbolo(Ruta("Zoo.bmp"));
  EscribeSimbolo(Ruta("anchor.BMP"));
  VectorP<TValCampo> lista(4, 4, true);
  Lista_Iconos_BMP(lista);
  ASSERT_EQ(lista.Numero(), 3);
  EXPECT_EQ(lista[1].numero, 1);
  EXPECT_STREQ(lista[1].texto.c_str(), "anchor");
  EXPECT_EQ(lista[2].numero, 2);
  EXPECT_STREQ(lista[2].texto.c_str(), "Zoo");
}

// Holds as long as no test run earlier in the same process has put a symbol into the global cache.
// The Busca_Dib_Cache calls of this file work on local caches.
TEST(CacheDib, GlobalCacheStartsEmpty) { EXPECT_EQ(Cache_Dib_Global().Numero(), 0); }

// Distinct icon names of the symbol table, ignoring case, without the
// placeholders.
std::set<std::string> NombresIconos() {
  std::set<std::string> vistos, nombres;
  const auto& tabla = Tabla_Iconos_Garmin();
  for (int i = 0; i < tabla.Numero(); ++i) {
    std::string n = tabla[i].nombre;
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    if (n.rfind("__", 0) == 0) continue;
    std::string clave = n;
    for (char& ch : clave) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The lower-case key decides whether a name is new, and the first spelling met is the one
    // kept: after "Car", a later "car" is dropped.
    if (vistos.insert(clave).second) nombres.insert(n);
  }
  return nombres;
}

TEST(SimbolosGarmin, EveryIconNameHasAKeyedSixteenPixelSymbol) {
  const std::set<std::string> nombres = NombresIconos();
  // Without a lower bound an empty table would let the loop below pass with nothing checked.
  ASSERT_GT(nombres.size(), 200u);
  VectorP<TElemDibCache> cache(8, 64, true);
  // These pointers come from the cache, so the cache has to live until the sheet has been drawn.
  std::vector<TDibIGyMask*> simbolos;
  for (const std::string& n : nombres) {
    SCOPED_TRACE(n);
    const TStringNomFitx ruta = Nombre(kt_test::ResourcePath("symbols/garmin/" + n + ".bmp"));
    TDibIGyMask* s = Busca_Dib_Cache(cache, ruta);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 16);
    EXPECT_EQ(s->AHeight(), 16);
    // Taken before the image became 16 bits; the kit keys its RGB565 form.
    EXPECT_EQ(s->color_transparente(), TColorIG(255, 0, 255));
    int visibles = 0;
    // Counts the pixels that differ from the key in 16-bit form, 0xF81F for magenta. Fewer than 21
    // would mean a nearly empty symbol, which is accepted for the two names excepted below.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) visibles += s->Dib().GetPixelIndex(x, y) != s->color_transparente().Col16bits();
    if (n != "Transparent" && n != "Null Symbol") {
      EXPECT_GT(visibles, 20);
    }
    simbolos.push_back(s);
  }

  // The sheet: every symbol keyed onto grey through a double-buffered paint.
  const int por_fila = 16, paso = 20;
  // Rounds up so that a part-filled last row gets its place: 201 symbols need (201 + 15) / 16 = 13
  // rows.
  const int filas = static_cast<int>((simbolos.size() + por_fila - 1) / por_fila);
  kt_platform::VentanaHeadless win(por_fila * paso, filas * paso);
  IDC dc;
  dc.Set_hDC_WIN(&win);
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  dc.Borra_Fondo(TColorIG(170, 170, 170));
  for (size_t i = 0; i < simbolos.size(); ++i) {
    // A cell is 20 pixels wide with a margin of 2 around the 16 x 16 symbol. Symbol 17 falls in
    // column 1 of row 1, so its corner is at (22, 22).
    const int x = static_cast<int>(i % por_fila) * paso + 2, y = static_cast<int>(i / por_fila) * paso + 2;
    EXPECT_TRUE(dc.StretchDIBits_Mask(TRectIG(x, y, x + 16, y + 16), TRectIG(0, 0, 16, 16), *simbolos[i]));
  }
  dc.EndPaintDBuffer(nullptr);
  // The bottom-right pixel of the first symbol is background: grey shows.
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 2 + 15, 2 + 15), kt_platform::RGBref(168, 168, 168));
  kt_test::GuardaPNG565("simbolos_garmin.png", win.FrameBuffer());
}

}  // namespace
