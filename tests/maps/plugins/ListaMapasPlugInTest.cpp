// The plug-in list over real modules loaded from a temporary program
// folder: the loading errors of Init, the login, the type strings, the
// look-ups by extension, the file-dialog lists and the zone results.
#include "maps/plugins/ListaMapasPlugIn.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DatumsTest.hpp"
#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "base/vector2D.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/MensajesMotor.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Paths.hpp"

namespace {

namespace fs = std::filesystem;

using Guion = void (*)(int, const char*, const char*, int, int, const char*);

// The line Init reports for one refused library. Each ends in a line break, so the lines of
// several libraries simply follow one another.
std::string Linea(const std::string& fichero, const std::string& mensaje) {
  return "Error reading plugin: " + fichero + " " + mensaje + "\r\n";
}

// A refused library does not stop the loading: E loads after four refusals, and F is still tried
// after it. The letters in the names fix the order of the expected lines. G gives no line at all,
// since its name does not match the pattern.
TEST(ListaMapasPlugIn, InitRefusesEachFaultyLibraryWithItsLine) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("v3", "A_V3");
  prog.Anyade("sin_tipos", "B_SinTipos");
  prog.Anyade("sin_cierra", "C_SinCierra");
  prog.Anyade("login", "D_Login");
  prog.Anyade("guion", "E_Guion");
  kt_test::WriteFile(prog.prog() + "/VantoPlugIn_F_Basura.so", "not a library");
  kt_test::WriteFile(prog.prog() + "/OtherPlugIn_G.so", "not matched by the pattern");
  // The text goes to the plug-ins as login data; the login plug-in refuses "no" and accepts "yes".
  const std::string errores = prog.Init("no");
  EXPECT_EQ(errores,
            Linea("VantoPlugIn_A_V3.so", "Error: This PlugIn is compatible with an older version of Kartovel.") +
                Linea("VantoPlugIn_B_SinTipos.so", "Error: Function Ptr_VantoPlugIn_GetTipoArchivos not found.") +
                Linea("VantoPlugIn_C_SinCierra.so", "Error: Raster functions not found.") +
                Linea("VantoPlugIn_D_Login.so", "Login refused by the test plug-in") +
                Linea("VantoPlugIn_F_Basura.so", "Error in LoadLibrary"));
  // Refused libraries take no place in the list, so the one that loaded has index 0.
  ASSERT_EQ(Lista_Mapas_PlugIn.Numero(), 1);
  TFormatMapaPlugIn& p = *Lista_Mapas_PlugIn.PlugIn(0);
  EXPECT_STREQ(p.nombre_dll.c_str(), "VantoPlugIn_E_Guion.so");
  EXPECT_STREQ(p.version.c_str(), "test 1");
  auto temporal = prog.Funcion<const char* (*)()>(0, "Prueba_Carpeta_Temporal");
  ASSERT_NE(temporal, nullptr);
  // The path is compared in canonical form because the plug-in receives it with links resolved.
  EXPECT_STREQ(temporal(), fs::canonical(prog.temporal()).c_str()) << "the temporary folder as a host path";
  EXPECT_STREQ(Lista_Mapas_PlugIn.Descripcion().c_str(), "VantoPlugIn_E_Guion.so,\r\n");
}

TEST(ListaMapasPlugIn, AcceptedLoginLoadsAndANameFindsIt) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("login", "Login");
  EXPECT_EQ(prog.Init("yes"), "");
  ASSERT_EQ(Lista_Mapas_PlugIn.Numero(), 1);
  EXPECT_EQ(Lista_Mapas_PlugIn.BuscaPlugInNombre("VANTOPLUGIN_LOGIN.DLL"), 0) << "the .dll name is mapped first";
  EXPECT_EQ(Lista_Mapas_PlugIn.BuscaPlugInNombre("vantoplugin_login.so"), 0);
  EXPECT_EQ(Lista_Mapas_PlugIn.BuscaPlugInNombre("VantoPlugIn_Other.dll"), -1);
  Lista_Mapas_PlugIn.ReLogin("no", "", "");
  EXPECT_EQ(Lista_Mapas_PlugIn.Numero(), 1) << "a refused login again leaves the plug-in loaded";
  TGeoRectPlugInData rect{};
  DString r1, r2, error;
  // Two failures are told apart here: a loaded plug-in that lacks the download function, and below
  // a name that matches no loaded plug-in.
  EXPECT_FALSE(Lista_Mapas_PlugIn.Descarga_Mapa_PlugIn("VantoPlugIn_Login.dll", "a", rect, "b", r1, nullptr, error, r2));
  EXPECT_STREQ(error.c_str(), "This plugIn does not have a download function");
  EXPECT_FALSE(Lista_Mapas_PlugIn.Descarga_Mapa_PlugIn("VantoPlugIn_X.dll", "a", rect, "b", r1, nullptr, error, r2));
  EXPECT_STREQ(error.c_str(), "There is No plugIn for this...");
}

TEST(ListaMapasPlugIn, FilesOthersMayChangeAreRefused) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("guion", "Abierto");
  prog.Anyade("otro", "Grupo");
  // The modes are changed after Anyade has put the files in place and before Init looks at them.
  // Write permission for others is what gets a file refused; for the group alone it does not.
  fs::permissions(prog.prog() + "/VantoPlugIn_Abierto.so", fs::perms::others_write, fs::perm_options::add);
  fs::permissions(prog.prog() + "/VantoPlugIn_Grupo.so", fs::perms::group_write, fs::perm_options::add);
  EXPECT_EQ(prog.Init(), Linea("VantoPlugIn_Abierto.so", "Error: The plugin file can be changed by other users."));
  ASSERT_EQ(Lista_Mapas_PlugIn.Numero(), 1) << "group-writable files pass";
  EXPECT_STREQ(Lista_Mapas_PlugIn.PlugIn(0)->nombre_dll.c_str(), "VantoPlugIn_Grupo.so");
}

TEST(ListaMapasPlugIn, TheFirstLoadedServesASharedExtension) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("otro", "A_Otro");   // "tst" raster, not listed
  prog.Anyade("guion", "B_Guion"); // "tst" raster, listed; "tmp" map
  ASSERT_EQ(prog.Init(), "");
  // The upper-case extension must still match the declared "tst".
  const TStringNomFitx tst("\\maps\\x.TST");
  // Both plug-ins claim "tst". Without the listed condition the first loaded wins, index 0; with
  // it A_Otro is passed over, because its entry is not listed, and index 1 answers.
  EXPECT_EQ(Lista_Mapas_PlugIn.Busca_PlugInRaster(tst, false), 0);
  EXPECT_EQ(Lista_Mapas_PlugIn.Busca_PlugInRaster(tst, true), 1) << "listed only: the first listed entry";
  EXPECT_TRUE(Lista_Mapas_PlugIn.EsFicheroMapa(TStringNomFitx("a.tmp")));
  EXPECT_FALSE(Lista_Mapas_PlugIn.EsFicheroRaster(TStringNomFitx("a.tmp"), false));
  EXPECT_TRUE(EsFicheroMapa_PlugIn(TStringNomFitx("a.tmp"))) << "the data tree asks the loaded list";
  EXPECT_FALSE(Lista_Mapas_PlugIn.PngOk());
}

TEST(ListaMapasPlugIn, PngOkWantsARasterFormat) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("png_mapa", "PngMapa");
  ASSERT_EQ(prog.Init(), "");
  // A plug-in that declares png as a map does not count for PngOk, which looks for a raster entry.
  EXPECT_TRUE(Lista_Mapas_PlugIn.EsFicheroMapa(TStringNomFitx("a.png")));
  EXPECT_FALSE(Lista_Mapas_PlugIn.PngOk());
  prog.Anyade_PNG();
  // Init has to run again before the library just added can be found.
  ASSERT_EQ(prog.Init(), "");
  EXPECT_TRUE(Lista_Mapas_PlugIn.PngOk());
}

// Type strings parsed into a record that loaded no library.
TEST(ListaMapasPlugIn, TypeStrings) {
  // A type string is a row of triples, code|description|extension|. Empty fields are skipped
  // before the triples are formed, so "||1||R|||x|" reads as 1, R, x, while "1|R||" has just two
  // fields left and gives no entry. An incomplete triple at the end is dropped in the same way,
  // and the last bar may be missing.
  struct Caso {
    const char* legenda;
    const char* tipos;
    int rasters, mapas, otros;
  } casos[] = {
      {"one raster", "1001|D|png|", 1, 0, 0},
      {"raster and map of one extension", "1|R|x|2|M|x|", 1, 1, 0},
      {"four fields: one entry", "1|R|x|2|", 1, 0, 0},
      {"empty extension dropped", "1|R||", 0, 0, 0},
      {"empty fields between", "||1||R|||x|", 1, 0, 0},
      {"no trailing bar", "1|R|x", 1, 0, 0},
      {"unknown codes ignored", "4|A|a|5|B|b|10|C|c|", 0, 0, 0},
      {"every list", "3|D|d|6|V|v|7|T|t|8|K|k|9|W|w|1009|W2|w2|", 0, 0, 6},
      {"no digits: code 0", "raster|R|x|", 0, 0, 0},
      {"empty", "", 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    TFormatMapaPlugIn p;
    Lee_Tipos_PlugIn(c.tipos, p);
    EXPECT_EQ(p.rasters.Numero(), c.rasters);
    EXPECT_EQ(p.mapas.Numero(), c.mapas);
    // Codes 3, 6, 7, 8, 9 and 1009 spread over these five lists, so the "every list" case adds up
    // to 6.
    EXPECT_EQ(p.dems.Numero() + p.vectores.Numero() + p.pruebas.Numero() + p.tracks.Numero() + p.wpts.Numero(),
              c.otros);
  }
  TFormatMapaPlugIn p;
  // Adding 1000 to a code marks the entry as listed, and the stored type is the code without it:
  // 1001 becomes type 1, listed, and 1009 type 9, listed. The plain 2 stays unlisted.
  Lee_Tipos_PlugIn("1001|D|png|2|M|png|1009|W|wpx|", p);
  EXPECT_EQ(p.rasters[0].tipo, 1);
  EXPECT_TRUE(p.rasters[0].listado);
  EXPECT_STREQ(p.rasters[0].descripcion.c_str(), "D");
  EXPECT_STREQ(p.rasters[0].extension.c_str(), "png");
  EXPECT_FALSE(p.mapas[0].listado);
  EXPECT_EQ(p.wpts[0].tipo, 9);
  EXPECT_TRUE(p.wpts[0].listado);
}

TEST(ListaMapasPlugIn, FileDialogListsAndExtensionTests) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("otro", "A_Otro");
  prog.Anyade("guion", "B_Guion");
  ASSERT_EQ(prog.Init(), "");
  TVecDatosSubtipo formatos;
  DString filtro("");
  // The last argument limits the result to listed entries, which leaves out the "tst" entry of
  // A_Otro.
  Lista_Mapas_PlugIn.GetListaFormatosRaster(formatos, filtro, true);
  EXPECT_STREQ(filtro.c_str(), "Test raster (*.tst)|*.tst");
  ASSERT_EQ(formatos.Numero(), 1);
  EXPECT_EQ(formatos[0].codigo, 20000);
  ASSERT_EQ(formatos[0].extensiones.Numero(), 1);
  EXPECT_STREQ(formatos[0].extensiones[0].c_str(), "tst");
  // The call appends to both results and clears neither: the one format from before stays in front
  // and two more follow, which makes three. The bar goes between entries, not before the first.
  Lista_Mapas_PlugIn.GetListaFormatosRaster(formatos, filtro, false);
  EXPECT_STREQ(filtro.c_str(),
               "Test raster (*.tst)|*.tst|Other raster (*.tst)|*.tst|Test raster (*.tst)|*.tst");
  EXPECT_EQ(formatos.Numero(), 3);
  DString mapas("");
  Lista_Mapas_PlugIn.GetListaFormatosMapas(formatos, mapas);
  EXPECT_STREQ(mapas.c_str(), "Test map (*.tmp)|*.tmp");
  EXPECT_TRUE(Lista_Mapas_PlugIn.EsFicheroRaster(TStringNomFitx("x.tst"), true));
  EXPECT_FALSE(Lista_Mapas_PlugIn.EsFicheroTrack(TStringNomFitx("x.tst")));
  // This list has a form of its own, description|extension, without the pattern in brackets or the
  // asterisk.
  DString pruebas("");
  Lista_Mapas_PlugIn.GetListaPruebasVanto(pruebas);
  EXPECT_STREQ(pruebas.c_str(), "Contest task|tsk|Race|rce");
}

TEST(ListaMapasPlugIn, DispatchersWithoutAPlugInOrEntry) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("otro", "Otro");
  ASSERT_EQ(prog.Init(), "");
  DString texto, error, cab, proy;
  // An extension that no plug-in declares and a plug-in without the needed function give different
  // messages.
  EXPECT_FALSE(Lista_Mapas_PlugIn.GetCalibracionMapa(TStringNomFitx("a.qqq"), texto, error));
  EXPECT_STREQ(error.c_str(), "There is No plugIn for this extension");
  EXPECT_FALSE(Lista_Mapas_PlugIn.GetCalibracionMapa(TStringNomFitx("a.tst"), texto, error));
  EXPECT_STREQ(error.c_str(), "VantoPlugIn_Lee_Calibracion not present") << "a raster's plug-in is asked too";
  // The elevation query does not fall back on raster entries, unlike the calibration query above:
  // "tst" is declared by the loaded plug-in, yet counts as unknown here.
  EXPECT_FALSE(Lista_Mapas_PlugIn.Lee_DEM(TStringNomFitx("a.tst"), cab, proy, nullptr, error, false, nullptr));
  EXPECT_STREQ(error.c_str(), "There is No plugIn for this extension");
  TDatosDibPlugIn cerrado{};
  // -1 marks a raster that is not open; the zero from the braces would name the first plug-in.
  cerrado.numero_plugin = -1;
  int w = 5, h = 5;
  double escala = 0;
  // Starts as true so that the reset to false on the failing path shows.
  bool guardado = true;
  TDibIG dib;
  error = "kept";
  EXPECT_FALSE(Lista_Mapas_PlugIn.AbreZona(cerrado, TRectIG(0, 0, 4, 4), w, h, &dib, false, nullptr, error, escala,
                                           nullptr, guardado));
  EXPECT_FALSE(guardado);
  EXPECT_STREQ(error.c_str(), "kept") << "an invalid plug-in number answers false with no message";
  EXPECT_FALSE(Lista_Mapas_PlugIn.Descarga_Nuevo_PlugIn("x", 0, nullptr, error, false));
  EXPECT_FALSE(Lista_Mapas_PlugIn.Descarga_Nuevo_PlugIn_Proc("x", 0, error)) << "the empty task reports failure";
}

TEST(ListaMapasPlugIn, OptionWords) {
  struct Caso {
    const char* legenda;
    const char* texto;
    bool cache_it;
    int concurrent;
    double calidad;
    int escalas;
  } casos[] = {
      {"empty text keeps everything", "", true, 7, 0.25, 1},
      {"two scales", "layer_scales=1.5,3000\r\n", true, 7, 0.25, 2},
      {"empty cache_it gives 0", "cache_it=\n", false, 7, 0.25, 0},
      {"last wins, scales append", "concurrent=1\nconcurrent=2\r\nlayer_scales=1\nlayer_scales=2,,3\n", true, 2, 0.25,
       3},
      {"no key or no = skipped", "=5\nconcurrent\ncache_quality=0.75\n", true, 7, 0.75, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    TAdvancedDatosDibPlugIn d;
    // The first text sets a baseline, so each case shows what the second one changes. Options
    // missing from the second text keep their value, except the scales: a text that is not empty
    // drops the earlier ones, then each layer_scales line appends its own. In the "last wins" case
    // the 10 goes, 1 and then 2 and 3 come in, and the empty item between the commas is skipped,
    // which leaves 3.
    Lee_Opciones_Raster_PlugIn("cache_it=1\nconcurrent=7\ncache_quality=0.25\nlayer_scales=10", d);
    Lee_Opciones_Raster_PlugIn(c.texto, d);
    EXPECT_EQ(d.cache_it, c.cache_it);
    EXPECT_EQ(d.concurrent, c.concurrent);
    EXPECT_DOUBLE_EQ(d.cache_quality, c.calidad);
    EXPECT_EQ(d.layer_scales.Numero(), c.escalas);
  }
  TAdvancedDatosDibPlugIn d;
  // barritas is on by default, so the 0 in the text below has something to change.
  EXPECT_TRUE(d.barritas);
  Lee_Opciones_Raster_PlugIn("layer_scales=1.5,3000\nbarritas=0\ncache_dx=256\ncache_disk=x", d);
  ASSERT_EQ(d.layer_scales.Numero(), 2);
  EXPECT_DOUBLE_EQ(d.layer_scales[0], 1.5);
  EXPECT_DOUBLE_EQ(d.layer_scales[1], 3000);
  EXPECT_FALSE(d.barritas);
  EXPECT_EQ(d.cache_dx, 256);
  EXPECT_FALSE(d.cache_disk) << "a value without digits is 0";
}

// --- zones --------------------------------------------------------------

class Zonas : public testing::Test {
protected:
  // Each zone test needs the scripted plug-in loaded and one raster open. The test then calls
  // guion to fix what the plug-in does next, and Zona to ask for the zone.
  void SetUp() override {
    prog.Anyade("guion", "Guion");
    ASSERT_EQ(prog.Init(), "");
    // The script function is taken from the loaded library itself. Its first argument selects the
    // plug-in's behaviour, the second names a zone file, the fourth is the height word and the
    // last is an error text.
    guion = prog.Funcion<Guion>(0, "Prueba_Guion");
    ASSERT_NE(guion, nullptr);
    raster.tamanyo = sizeof raster;
    // Starts at -1 because the braces left it at 0, which is also the index expected after
    // opening; otherwise the check below would prove nothing.
    raster.numero_plugin = -1;
    TAdvancedDatosDibPlugIn avanzados;
    DString error;
    ASSERT_TRUE(Lista_Mapas_PlugIn.AbreRaster(TStringNomFitx("\\maps\\a.tst"), raster, avanzados, error));
    EXPECT_EQ(raster.numero_plugin, 0);
    EXPECT_EQ(raster.opciones, nullptr) << "the option callback lives only during the call";
  }
  void TearDown() override {
    // Closing must also accept a raster that is already closed, as one test closes it itself.
    Lista_Mapas_PlugIn.CierraRaster(raster);
    EXPECT_EQ(raster.numero_plugin, -1);
  }

  // A file in the temporary folder (host path).
  std::string Temporal(const std::string& nombre, const std::string& bytes) {
    // Zone files have to lie in this folder; ZoneFiles shows that others are refused.
    const std::string f = prog.temporal() + "/" + nombre;
    kt_test::WriteFile(f, bytes);
    return f;
  }

  bool Zona(TDibIG& dib, DString& error, double& escala, bool& guardado, const TStringNomFitx* guarda = nullptr) {
    // Right and bottom are inclusive here: columns 10 to 13 make 4, rows 20 to 22 make 3. The size
    // is set again on each call because AbreZona may change it through the references.
    w = 4, h = 3;
    return Lista_Mapas_PlugIn.AbreZona(raster, TRectIG(10, 20, 13, 22), w, h, &dib, false, nullptr, error, escala,
                                       guarda, guardado);
  }

  kt_test::ProgramaPlugIns prog;
  Guion guion = nullptr;
  TDatosDibPlugIn raster{};
  int w = 0, h = 0;
};

// Without a file name in the script the plug-in draws straight into the bitmap's memory. Pixel (3,
// 2) of a zone that starts at (10, 20) is zone point (13, 22), which gives blue 13 and green 22.
TEST_F(Zonas, DrawnByThePlugIn) {
  guion(1, "", "", 0, 0, "");
  TDibIG dib;
  DString error;
  double escala = 0;
  // Starts as true: with no name to keep the zone under, the call must set it to false.
  bool guardado = true;
  ASSERT_TRUE(Zona(dib, error, escala, guardado)) << error.c_str();
  EXPECT_FALSE(guardado);
  EXPECT_DOUBLE_EQ(escala, 2.5);
  ASSERT_EQ(dib.Width(), 4);
  ASSERT_EQ(dib.AHeight(), 3);
  EXPECT_EQ(dib.Bits_Per_Pixel(), 24);
  // The plug-in wrote blue = zone x, green = zone y into memory rows.
  EXPECT_EQ(dib.GetPixel(3, 2), TColorIG(200, 22, 13));
}

TEST_F(Zonas, ResultTwoIsALightGreyTile) {
  guion(2, "", "", 0, 0, "");
  TDibIG dib;
  DString error;
  double escala = 0;
  bool guardado = false;
  ASSERT_TRUE(Zona(dib, error, escala, guardado));
  // The 4 x 3 that was asked for is replaced: the caller gets 10 x 10 back in w and h, and must
  // use these for the tile.
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(dib.Width(), 10);
  EXPECT_EQ(dib.AHeight(), 10);
  EXPECT_EQ(dib.Bits_Per_Pixel(), 24);
  EXPECT_EQ(dib.GetPixel(9, 9), TColoresIG::F_LtGray());
  EXPECT_DOUBLE_EQ(escala, -1.0);
}

TEST_F(Zonas, ResultZeroPassesThePlugInsText) {
  guion(0, "", "", 0, 0, "no tiles here");
  TDibIG dib;
  // The old text must be replaced by the plug-in's, not added to.
  DString error("old");
  double escala = 0;
  bool guardado = false;
  EXPECT_FALSE(Zona(dib, error, escala, guardado));
  EXPECT_STREQ(error.c_str(), "no tiles here");
  guion(7, "", "", 0, 0, "");
  EXPECT_FALSE(Zona(dib, error, escala, guardado)) << "any other result";
}

TEST_F(Zonas, ZoneFiles) {
  const std::string bmp = kt_test::ReadFile(kt_test::DataPath("plugins/cuadros.bmp"));
  ASSERT_FALSE(bmp.empty());
  // The message quotes 40 characters from position 14, just after the two tags and two spaces:
  // "<TITLE>Service unavailable: try again la". The page is recognised by its tag in either case.
  const std::string html = "<HTML><HEAD>  <TITLE>Service unavailable: try again later, please</TITLE>";
  fs::create_directories(prog.dir.file("fuera"));
  const std::string fuera = prog.dir.file("fuera/z.bmp");
  // The "<html>abcd" case has 10 bytes and so ends before position 14; its quote is empty. In each
  // of the four cases the zone file is gone afterwards, whether or not it could be read.
  struct Caso {
    const char* legenda;
    std::string nombre, bytes;
    bool ok;
    std::string error;      // its start
    bool queda;             // the zone file is still there
  } casos[] = {
      {"image file: read, then gone", "z1.bmp", bmp, true, "", false},
      {"HTML page: quoted, then gone", "z2.bmp", html, false, "html error: " + html.substr(14, 40), false},
      {"10-byte page: no over-read", "z3.bmp", "<html>abcd", false, "html error: ", false},
      {"not a page: the reader's error", "z4.bmp", "garbage of a zone", false, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    const std::string f = Temporal(c.nombre, c.bytes);
    guion(1, f.c_str(), "", 0, 0, "");
    TDibIG dib;
    DString error;
    // 7 is a marker: it survives because a zone delivered as a file brings no scale.
    double escala = 7;
    bool guardado = true;
    EXPECT_EQ(Zona(dib, error, escala, guardado), c.ok) << error.c_str();
    EXPECT_FALSE(guardado);
    EXPECT_DOUBLE_EQ(escala, 7.0) << "a file result sets no scale";
    // An empty expected text leaves the message unchecked, as for the reader's own error.
    if (!c.error.empty()) {
      EXPECT_STREQ(error.c_str(), c.error.c_str());
    }
    if (c.ok) {
      // The width comes from the image file, not from the 4 that was asked for.
      EXPECT_EQ(dib.Width(), 8);
    }
    EXPECT_EQ(fs::exists(f), c.queda);
  }
  // Outside the temporary folder: refused and left alone.
  kt_test::WriteFile(fuera, bmp);
  // A zone file is deleted after use, so a path outside the temporary folder must be refused
  // before it is touched. Otherwise a plug-in's answer could remove a file elsewhere.
  guion(1, fuera.c_str(), "", 0, 0, "");
  TDibIG dib;
  DString error;
  double escala = 0;
  bool guardado = false;
  EXPECT_FALSE(Zona(dib, error, escala, guardado));
  // Position 0 means that the message starts with this text; what follows it is left open.
  EXPECT_EQ(std::string(error.c_str()).find("Zone file outside the temporary folder"), 0u) << error.c_str();
  EXPECT_TRUE(fs::exists(fuera));
  // A link inside the temporary folder to a file outside is outside too.
  fs::create_symlink(fuera, prog.temporal() + "/enlace.bmp");
  // The link's own path lies inside the folder, so the check has to follow it to its target.
  guion(1, (prog.temporal() + "/enlace.bmp").c_str(), "", 0, 0, "");
  EXPECT_FALSE(Zona(dib, error, escala, guardado));
  EXPECT_TRUE(fs::exists(fuera));
}

TEST_F(Zonas, AReadZoneIsKeptUnderTheAskedName) {
  const std::string f = Temporal("descarga.bmp", kt_test::ReadFile(kt_test::DataPath("plugins/cuadros.bmp")));
  // The -1 is the height word, which makes the resulting bitmap's height negative.
  guion(1, f.c_str(), "", -1, 0, "");
  // The name to keep is given as a program path, so the host path is converted first.
  const TStringNomFitx guarda(kt_platform::FromSystemPath(prog.dir.file("kept.tile")).c_str());
  TDibIG dib;
  DString error;
  double escala = 0;
  bool guardado = false;
  ASSERT_TRUE(Zona(dib, error, escala, guardado, &guarda)) << error.c_str();
  // The file moves from the temporary folder to the asked name: descarga.bmp is gone, and
  // kept.tile has become kept.bmp.
  EXPECT_TRUE(guardado);
  EXPECT_FALSE(fs::exists(f));
  EXPECT_TRUE(fs::exists(prog.dir.file("kept.bmp"))) << "the keep-as name takes the file's extension";
  EXPECT_LT(dib.Height(), 0) << "height word -1: rows in the other order";
}

TEST_F(Zonas, ExceptionsInsideThePlugInAreCaught) {
  // Script 99 throws while a zone is opened and 98 while the raster is closed. Opening reports
  // through the error text; closing has none, so its failure goes to the message callback.
  guion(99, "", "", 0, 0, "");
  TDibIG dib;
  DString error;
  double escala = 0;
  bool guardado = false;
  EXPECT_FALSE(Zona(dib, error, escala, guardado));
  EXPECT_STREQ(error.c_str(), "Exception in AbreZona");
  // The callback is a plain function with a context pointer, so it is static and reaches the
  // string through c.
  struct Registro {
    static void Llega(void* c, int codigo, const char* texto, int tipo) {
      *static_cast<std::string*>(c) += std::to_string(codigo) + " " + texto + " " + std::to_string(tipo);
    }
  };
  std::string mensajes;
  // Set before the close, because the message arrives during that call.
  SetCallbackMensajesMotor(Registro::Llega, &mensajes);
  guion(98, "", "", 0, 0, "");
  Lista_Mapas_PlugIn.CierraRaster(raster);
  // The string is local to the test, so the callback must be taken off before it goes out of
  // scope.
  SetCallbackMensajesMotor(nullptr, nullptr);
  // The raster counts as closed even though the plug-in threw.
  EXPECT_EQ(raster.numero_plugin, -1);
  EXPECT_EQ(mensajes, "9001 Exception in VantoPlugIn_Guion.so VantoPlugIn_Cierra_Raster 1");
}

TEST_F(Zonas, PlacesAndRoutesOfAnOpenRaster) {
  DString texto;
  EXPECT_TRUE(Lista_Mapas_PlugIn.Coords_a_Geocode(&raster, TPuntoCoord(2.5, 41.25), 0, texto, 0));
  EXPECT_STREQ(texto.c_str(), "Place at 2.50 41.25");
  // As with the options callback, the pointer is cleared once the call is over.
  EXPECT_EQ(raster.localizacion, nullptr);
  // The script's plug-in fails for a negative x. Its error text comes back in the same string as a
  // place name would, so the return value has to be looked at first.
  EXPECT_FALSE(Lista_Mapas_PlugIn.Coords_a_Geocode(&raster, TPuntoCoord(-2.5, 41.25), 0, texto, 0));
  EXPECT_STREQ(texto.c_str(), "Err1 west of here is nothing");
  // Without a raster there is no plug-in to ask, and the answer is false.
  EXPECT_FALSE(Lista_Mapas_PlugIn.Coords_a_Geocode(nullptr, TPuntoCoord(2.5, 41.25), 0, texto, 0));
  DString ruta("old");
  EXPECT_TRUE(Lista_Mapas_PlugIn.CalculaRuta(raster, vector2D(1, 2), vector2D(3, 4), ruta));
  EXPECT_STREQ(ruta.c_str(), "1 2 -> 3 4");
}

class Ficheros : public kt_test::ConDatums {
protected:
  void SetUp() override {
    // This override replaces the base version, so the base set-up has to be called by name; it
    // runs before the plug-ins are loaded.
    kt_test::ConDatums::SetUp();
    prog.Anyade("guion", "Guion");
    ASSERT_EQ(prog.Init(), "");
  }
  kt_test::ProgramaPlugIns prog;
};

TEST_F(Ficheros, MapCalibrationTexts) {
  DString texto, error;
  // The plug-in builds the calibration text from the map's name: Sierra.tmp refers to the bitmap
  // Sierra.tst.
  ASSERT_TRUE(Lista_Mapas_PlugIn.GetCalibracionMapa(TStringNomFitx("\\maps\\Sierra.tmp"), texto, error));
  EXPECT_NE(std::string(texto.c_str()).find("Bitmap=Sierra.tst\r\n"), std::string::npos) << texto.c_str();
  EXPECT_TRUE(error.is_null());
  EXPECT_TRUE(GetCalibracionMapa_PlugIn(TStringNomFitx("\\maps\\Sierra.tst"), texto, error))
      << "a raster extension is asked too, through the data tree's hook";
  // On failure the plug-in's own message is passed on, not a general one.
  EXPECT_FALSE(Lista_Mapas_PlugIn.GetCalibracionMapa(TStringNomFitx("\\maps\\bad.tmp"), texto, error));
  EXPECT_STREQ(error.c_str(), "This map is damaged");
}

TEST_F(Ficheros, WaypointFilesThroughTheDataTree) {
  TBalizas b;
  DString error;
  const TStringNomFitx nombre(kt_platform::FromSystemPath(prog.dir.file("cims.tpw")).c_str());
  // LeeEx is the ordinary waypoint reader; the "tpw" extension leads it to the plug-in, which
  // supplies both points.
  ASSERT_TRUE(b.LeeEx(nombre, error, nullptr, false)) << error.c_str();
  ASSERT_EQ(b.Numero(), 2);
  EXPECT_STREQ(b[0].nom.c_str(), "Cim");
  EXPECT_STREQ(b[0].icono.c_str(), "Summit");
  EXPECT_DOUBLE_EQ(b[1].pos.x, 2.5);
  EXPECT_DOUBLE_EQ(b[1].pos.y, 41.75);
}

TEST_F(Ficheros, ElevationModelsWithAndWithoutTheGrid) {
  DString cab, proy, error;
  char* grid = nullptr;
  TMonitorProc monitor;
  // The grid is handed over to the caller, who frees it with delete[]. Two columns by one row at
  // two bytes each make the 4 bytes compared below.
  ASSERT_TRUE(Lista_Mapas_PlugIn.Lee_DEM(TStringNomFitx("a.tdm"), cab, proy, &grid, error, true, &monitor));
  EXPECT_STREQ(cab.c_str(), "ncols 2\r\nnrows 1\r\n");
  EXPECT_STREQ(proy.c_str(), "UTM 31");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(std::string(grid, 4), "\x01\x02\x03\x04");
  delete[] grid;
  // Progress reported inside the plug-in reaches the caller's monitor.
  EXPECT_EQ(monitor.total, 10);
  EXPECT_EQ(monitor.pos, 4);
  grid = nullptr;
  // Without the grid only the two texts are filled in, and the pointer stays null.
  ASSERT_TRUE(Lista_Mapas_PlugIn.Lee_DEM(TStringNomFitx("a.tdm"), cab, proy, &grid, error, false, nullptr));
  EXPECT_EQ(grid, nullptr);
  // The query the elevation model uses also gives the bytes reserved for
  // the grid.
  int64_t bytes = -1;
  // Going through the base type selects the form of Lee_DEM that also returns the byte count. The
  // count starts at -1, and a call without the grid must set it to 0.
  TConsultaPlugInsMapas& consulta = Lista_Mapas_PlugIn;
  ASSERT_TRUE(consulta.Lee_DEM(TStringNomFitx("a.tdm"), cab, proy, &grid, bytes, error, true, nullptr));
  EXPECT_EQ(bytes, 4);
  // Freed and set to null before the next call, so that the null check after it tells that no new
  // grid was made.
  delete[] grid;
  grid = nullptr;
  ASSERT_TRUE(consulta.Lee_DEM(TStringNomFitx("a.tdm"), cab, proy, &grid, bytes, error, false, nullptr));
  EXPECT_EQ(bytes, 0);
  EXPECT_EQ(grid, nullptr);
  // The stop is set before the call, so this comes after the reads that must succeed.
  monitor.Cancelar();
  EXPECT_FALSE(Lista_Mapas_PlugIn.Lee_DEM(TStringNomFitx("a.tdm"), cab, proy, &grid, error, true, &monitor))
      << "the plug-in sees the stop";
  TTrackLoaderPlugIn loader{};
  // The track extension is declared but the function is absent, hence this message and not the one
  // for an unknown extension.
  EXPECT_FALSE(Lista_Mapas_PlugIn.Lee_Track(TStringNomFitx("a.ttk"), cab, error, loader));
  EXPECT_STREQ(error.c_str(), "VantoPlugIn_Read_Track not present");
}

}  // namespace
