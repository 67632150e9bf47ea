// Opening a map by its file kind: the reader chosen by extension (any letter
// case), hipermap folders, plug-in calibrations, ECW images with a
// calibration beside them, vector-only texts, the failure texts, the
// polygons completed after reading, and saving under a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>

#include "NombreFichero.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/RectCoord.hpp"
#include "base/MonitorProc.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "data/tracks/VolGPS.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// Builds a calibration whose three points put 10 m on a pixel: P1 lies 100 pixels and 1000 m east
// of P0, P2 lies 80 pixels and 800 m south. The tests below rely on these numbers (100 x 80
// pixels, three points, northing 4599200 for P2), so a change here moves their expected values.
// The image name goes in as given and no image file is written.
std::string Texto_IMP(const std::string& imagen) {
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=" + imagen + "\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T,400000,4600000\r\nP1=100,0,31T,401000,4600000\r\nP2=0,80,31T,400000,4599200\r\n</Calibration>\r\n";
}

// A plug-in that claims .xyz maps and answers with a calibration text.
class PlugInCalibracion : public TConsultaPlugInsMapas {
public:
  // Registers itself as the one plug-in query of the whole process, so merely declaring an object
  // of this class switches the plug-in on for the code under test.
  PlugInCalibracion() { Set_Consulta_PlugIns_Mapas(this); }
  // Clears the registration, since the global pointer would otherwise outlive the object and be
  // used by the next test that opens a map. It sets null and does not bring back a query
  // registered earlier.
  ~PlugInCalibracion() override { Set_Consulta_PlugIns_Mapas(nullptr); }
  bool EsFicheroTrack(const TStringNomFitx&) override { return false; }
  bool EsFicheroMapa(const TStringNomFitx& n) override { return n.es_extension("xyz"); }
  // Answers without touching the disk: the text is built in memory and the error string stays as
  // it was. The file asked for therefore need not exist.
  bool GetCalibracionMapa(const TStringNomFitx&, DString& texto, DString&) override {
    texto = Texto_IMP("tile.xyz").c_str();
    return true;
  }
};

// Base of the tests in this file. The test framework builds a new fixture object for every test,
// so `dir` is constructed afresh and each test writes the files it needs itself.
class MapaAbre : public kt_test::ConDatums {
protected:
  // The engine's language is read once for the suite. Expected messages are taken from
  // Idioma_Mapas inside the test bodies, which run after this; a table of them at namespace scope
  // would be filled before the texts are there.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  kt_test::TempDir dir;
};

TEST_F(MapaAbre, ReaderByExtension) {
  // Upper and mixed case in "a.IMP" and "h.Hmap" are deliberate: they check that the choice of
  // reader ignores letter case.
  kt_test::WriteFile(dir.file("a.IMP"), Texto_IMP("a.bmp"));
  std::filesystem::create_directory(dir.file("h.Hmap"));
  // A hipermap is a folder, and its calibration is the mainfile.imp inside it; without this file
  // the folder would have nothing to read.
  kt_test::WriteFile(dir.file("h.Hmap/mainfile.imp"), Texto_IMP("h.bmp"));
  // Names a vector map that is not written to the folder. Opening succeeds all the same, because
  // Lee only takes the name from the text and leaves reading the map to Carga.
  kt_test::WriteFile(dir.file("v.imp"),
                     "Kartovel MAP File\r\n<Header>\r\nDatum=WGS 84\r\n</Header>\r\n<Map>\r\nVectorMap=v.mpvf\r\n</Map>\r\n");
  // The four refused names are not created on disk, so "Format not supported" for the first three
  // comes from the extension and not from a failed read. The unknown extension gets another
  // message, with the full path where the others give the bare file name.
  struct Caso {
    const char* fichero;
    bool ok;
    std::string error;
  } casos[] = {
      {"a.IMP", true, ""},
      {"h.Hmap", true, ""},
      {"v.imp", true, ""},
      {"x.dbx", false, "Format not supported: x.dbx"},
      {"x.TXT", false, "Format not supported: x.TXT"},
      {"x.gml", false, "Format not supported: x.gml"},
      {"x.qqq", false, std::string(Idioma_Mapas[24]) + " " + Nombre(dir.file("x.qqq")).c_str()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    // A new map for each case, so that nothing read by one case can make the next one pass.
    TMapa m(nullptr);
    DString error;
    const TStringNomFitx n = Nombre(dir.file(c.fichero));
    ASSERT_EQ(m.Lee(n, error, nullptr), c.ok) << error.c_str();
    if (!c.ok) {
      EXPECT_STREQ(error.c_str(), c.error.c_str());
    }
  }
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(dir.file("a.IMP")), error, nullptr));
  // The corners go round the image starting from an origin at the top left, so index 2 is the one
  // opposite it: (BitmapWidth, BitmapHeight) = (100, 80).
  ASSERT_EQ(m.poligono_pixels.size(), 4u) << "the image corners";
  EXPECT_EQ(m.poligono_pixels[2].x, 100);
  EXPECT_EQ(m.poligono_pixels[2].y, 80);
  EXPECT_EQ(m.poligono_coords.Numero_Puntos(), 4) << "rebuilt from the pixel corners";
  TMapa v(nullptr);
  ASSERT_TRUE(v.Lee(Nombre(dir.file("v.imp")), error, nullptr));
  EXPECT_FALSE(v.Es_Vectorial()) << "no vector map reader installed";
  EXPECT_EQ(v.poligono_coords.Numero_Puntos(), 0) << "a vector map gets no polygon from pixels";
}

TEST_F(MapaAbre, PlugInCalibration) {
  // Must be declared before the map is read, and being declared first it is also destroyed last,
  // so the registration outlives `m`.
  PlugInCalibracion plugin;
  TMapa m(nullptr);
  DString error;
  const TStringNomFitx n = Nombre(dir.file("tile.xyz"));
  // No tile.xyz exists in the folder; the reading succeeds from the plug-in's text alone. The map
  // keeps the name of the file that was asked for, and its three points are P0 to P2 of that text.
  ASSERT_TRUE(m.Lee(n, error, nullptr)) << error.c_str();
  EXPECT_STREQ(m.nombre.c_str(), n.c_str());
  EXPECT_EQ(m.puntos.Numero(), 3);
}

TEST_F(MapaAbre, EcwOpensOnlyWithACalibrationNamingIt) {
  struct Caso {
    const char* imagen_en_imp;
    bool ok;
  } casos[] = {{"img.ecw", true}, {"other.ecw", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.imagen_en_imp);
    // Each pass overwrites the same img.imp, so the two cases differ only in the image it names.
    // img.ecw itself is not written: in the first case the calibration is enough, in the second
    // the text names another image and the reader falls back to the header, which fails.
    kt_test::WriteFile(dir.file("img.imp"), Texto_IMP(c.imagen_en_imp));
    TMapa m(nullptr);
    DString error;
    EXPECT_EQ(m.Lee(Nombre(dir.file("img.ecw")), error, nullptr), c.ok) << error.c_str();
    // No calibration names it and the header cannot be read: the header
    // reader's text, which says why.
    if (!c.ok) {
      const std::string e = error.c_str();
      EXPECT_EQ(e.find("Could not open view for file: "), 0u) << e;
      EXPECT_NE(e.find(": ECW images are not supported on this system"), std::string::npos) << e;
    }
  }
}

TEST_F(MapaAbre, SavingUnderAName) {
  kt_test::WriteFile(dir.file("a.imp"), Texto_IMP("a.bmp"));
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(dir.file("a.imp")), error, nullptr)) << error.c_str();
  // The refused save comes first on purpose: the good save that follows uses the same map, which
  // shows that the refusal leaves it fit to be written.
  EXPECT_FALSE(m.GravateComo(Nombre(dir.file("b.map")), error, nullptr));
  EXPECT_STREQ(error.c_str(), Idioma_Mapas[50]);
  ASSERT_TRUE(m.GravateComo(Nombre(dir.file("b.imp")), error, nullptr)) << error.c_str();
  TMapa r(nullptr);
  ASSERT_TRUE(r.Lee(Nombre(dir.file("b.imp")), error, nullptr)) << error.c_str();
  EXPECT_EQ(r.puntos.Numero(), 3);
  // Reads the third point back as a projected northing in metres, 4600000 - 800 = 4599200, so the
  // saved text must keep the point's values and not only the count of points.
  EXPECT_NEAR(r.puntos[2].coord.Get_y(), 4599200, 1e-6);
}

}  // namespace

namespace {

TEST_F(MapaAbre, CalibrationNamingItselfStopsAtTheNestingLimit) {
  // The File line sends the reader to another calibration text. Here it points back at the same
  // file, so every reading starts another one, and only a depth limit ends it.
  kt_test::WriteFile(dir.file("self.imp"), "Kartovel MAP File\r\nFile=self.imp\r\n");
  kt_test::WriteFile(dir.file("one.imp"), "Kartovel MAP File\r\nFile=a.imp\r\n");
  kt_test::WriteFile(dir.file("a.imp"), Texto_IMP("a.bmp"));
  TMapa m(nullptr);
  DString error;
  EXPECT_FALSE(m.Lee(Nombre(dir.file("self.imp")), error, nullptr));
  const std::string e = error.c_str();
  EXPECT_EQ(e.rfind("Error reading submap: ", 0), 0u) << e;
  EXPECT_NE(e.find("calibration files nested too deep"), std::string::npos) << e;
  size_t niveles = 0;
  // Each level puts its own "Error reading submap: " before the message of the level below, so
  // counting the word gives the depth reached. The search goes on from p + 1, which cannot count a
  // word twice because "submap" does not overlap itself.
  for (size_t p = e.find("submap"); p != std::string::npos; p = e.find("submap", p + 1)) ++niveles;
  EXPECT_EQ(niveles, 9u) << "eight nested readings, then the refusal";
  TMapa n(nullptr);
  // `error` still holds the text of the failed reading above; success is judged by the returned
  // value, not by an empty string.
  ASSERT_TRUE(n.Lee(Nombre(dir.file("one.imp")), error, nullptr)) << error.c_str();
  EXPECT_EQ(n.puntos.Numero(), 3) << "a File line one level deep reads";
}

}  // namespace

namespace {

// Calibrates a map from two opposite corners within a limit of 10000 pixels a side. Both
// rectangles measure one degree by one degree, so only the latitude differs and decides the
// projection: Mercator at 40 degrees, plain latitude/longitude at 73.
TEST_F(MapaAbre, RectangleCalibration) {
  struct Caso {
    double lat1, lat2;
    EProyeccion tipo;
  } casos[] = {{40.0, 41.0, PROY_MERCATOR}, {73.0, 74.0, PROY_LATLON}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lat1);
    TRectCoord r(TPuntoCoord(2.0, c.lat1), TPuntoCoord(3.0, c.lat2));
    TMapa m(nullptr);
    ASSERT_TRUE(m.Calibra_Dos_Esquinas(r, 10000, 10000, nullptr));
    EXPECT_EQ(m.proyeccion.GetTipo(), c.tipo);
    // The longer side takes the whole limit and the other follows the shape. At 40 to 41 degrees a
    // Mercator degree of latitude is about 1 / cos(40.5) = 1.3 times a degree of longitude, so the
    // height is 10000 and the width about 7600; in latitude/longitude both sides are 10000.
    EXPECT_TRUE(m.ancho == 10000 || m.alto == 10000);
    EXPECT_LE(std::max(m.ancho, m.alto), 10000);
    vector2D sw, ne;
    // Pixel rows grow downwards, so the south-west corner falls at y = alto and the north-east one
    // at y = 0. The sides that lie on the pixel origin are checked tightly, while the far sides
    // get a whole pixel because the sizes are integers.
    ASSERT_TRUE(m.Coords_a_Pixel(TPuntoCoordE(TPuntoCoord(2.0, c.lat1)), sw));
    ASSERT_TRUE(m.Coords_a_Pixel(TPuntoCoordE(TPuntoCoord(3.0, c.lat2)), ne));
    EXPECT_NEAR(sw.x, 0, 1e-3);
    EXPECT_NEAR(sw.y, m.alto, 1.0) << "the first corner at the lower left";
    EXPECT_NEAR(ne.x, m.ancho, 1.0);
    EXPECT_NEAR(ne.y, 0, 1e-3);
    // The shape is kept: one degree of longitude against one of latitude.
    if (c.tipo == PROY_LATLON) EXPECT_EQ(m.ancho, m.alto);
    else EXPECT_LT(m.ancho, m.alto) << "at 40 degrees a Mercator degree of latitude is taller than one of longitude";
  }
}

// Loading the image a calibration text names: a BMP beside the text loads
// (with and without a progress monitor); a file whose folder is missing sets
// the file-missing flag and never reaches the reader; a file missing from a
// folder that exists reaches the reader; kinds no reader serves are refused.
// An own tiled raster file opens with the calibration text of its extra
// data, and its image is the file itself.
TEST_F(MapaAbre, OwnRasterFile) {
  // Copied under an upper-case extension to check that this kind is recognised in any letter case
  // too. The second file is one without extra data and serves the failure at the end.
  std::filesystem::copy_file(kt_test::DataPath("rmap/bits24.rmap"), dir.file("mapa.RMAP"));
  std::filesystem::copy_file(kt_test::DataPath("rmap/colores.rmap"), dir.file("sin.rmap"));
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(dir.file("mapa.RMAP")), error, nullptr)) << error.c_str();
  EXPECT_STREQ(m.nombre.c_str(), Nombre(dir.file("mapa.RMAP")).c_str());
  EXPECT_STREQ(m.nombre_imagen.c_str(), Nombre(dir.file("mapa.RMAP")).c_str());
  EXPECT_EQ(m.ancho, 40);
  EXPECT_EQ(m.alto, 30);
  // The same calibration text read from a file beside it calibrates alike.
  TVisorKartovelFormat v;
  DString texto;
  // The file has to be open before its extra data can be read; the && keeps that order and skips
  // the read when opening fails.
  ASSERT_TRUE(v.Abre(Nombre(dir.file("mapa.RMAP")), error, nullptr) && v.Lee_Datos_Extra(texto, error));
  kt_test::WriteFile(dir.file("mapa.imp"), texto.c_str());
  TMapa imp(nullptr);
  ASSERT_TRUE(imp.Lee(Nombre(dir.file("mapa.imp")), error, nullptr)) << error.c_str();
  // Two corners and one inner point that is off both axes, so that a swapped or mirrored axis
  // would show. Both maps are calibrated from the same text, hence the comparison as equal doubles
  // and not with a tolerance.
  for (const vector2D& px : {vector2D(0, 0), vector2D(40, 0), vector2D(17, 23)}) {
    TPuntoCoord a, b;
    ASSERT_TRUE(m.Pixel_a_Coords(px, a));
    ASSERT_TRUE(imp.Pixel_a_Coords(px, b));
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
  }
  unsigned char falta = 0;
  TMonitorProc monitor;
  ASSERT_TRUE(m.Carga(0, error, falta, false, &monitor)) << error.c_str();
  ASSERT_NE(m.imagen, nullptr);
  EXPECT_EQ(m.imagen->Width(), 40);
  TMapa sin(nullptr);
  EXPECT_FALSE(sin.Lee(Nombre(dir.file("sin.rmap")), error, nullptr));
  EXPECT_STREQ(error.c_str(), "This image has no exta data section");
  // The same map object is used again after a failure, and the message must now be that of the
  // missing file. Only its beginning is compared, as the rest depends on the temporary folder.
  EXPECT_FALSE(sin.Lee(Nombre(dir.file("none.rmap")), error, nullptr));
  EXPECT_EQ(std::string(error.c_str()).rfind("File Not Found: ", 0), 0u);
}

TEST_F(MapaAbre, LoadingTheImage) {
  std::filesystem::copy_file(kt_test::DataPath("ozimap/utm.bmp"), dir.file("utm.bmp"));
  // An empty folder, which separates two of the cases: "sub\none.bmp" lacks only the file, while
  // "nodir\none.bmp" lacks its folder as well. Only the second sets the flag.
  std::filesystem::create_directory(dir.file("sub"));
  struct Caso {
    std::string imagen;
    bool monitor;
    bool ok;
    unsigned char falta;
    std::string error;  // expected prefix
  } casos[] = {
      {"utm.bmp", true, true, 0, ""},
      {"utm.bmp", false, true, 0, ""},
      {"nodir\\none.bmp", true, false, 1, "The XML file nodir/none.bmp cannot be opened for reading."},
      {"sub\\none.bmp", false, false, 0, "Error loading the image sub/none.bmp: "},
      {"utm.jpg", true, false, 0, Idioma_Mapas[138]},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.imagen + (c.monitor ? " with monitor" : " without monitor"));
    // Every calibration text opens, even when its image is missing or of a refused kind, because
    // Lee does not look at the image. The differences between the cases show only in Carga.
    kt_test::WriteFile(dir.file("m.imp"), Texto_IMP(c.imagen));
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee(Nombre(dir.file("m.imp")), error, nullptr)) << error.c_str();
    TMonitorProc monitor;
    // Starts at a value that is neither 0 nor 1, so the check after Carga proves that the flag is
    // written in every case, on success as well as on failure.
    unsigned char falta = 7;
    EXPECT_EQ(m.Carga(4, error, falta, true, c.monitor ? &monitor : nullptr), c.ok) << error.c_str();
    EXPECT_EQ(falta, c.falta);
    EXPECT_EQ(m.Tiene_Imagen(), c.ok);
    EXPECT_EQ(m.capas_cargadas, c.ok ? 1 : 0);
    if (c.ok) {
      EXPECT_EQ(m.imagen->Width(), 100);
      EXPECT_EQ(m.imagen->Height(), 80);
    } else {
      // Looking for the text backwards from position 0 can match only at the start, so this is a
      // prefix test; the remainder of the message is left free.
      EXPECT_EQ(std::string(error.c_str()).rfind(c.error, 0), 0u) << error.c_str();
    }
    if (c.monitor && c.ok) {
      EXPECT_STREQ(monitor.texto_proceso.c_str(), "Loading utm.bmp");
    }
  }
}

// A vector map whose extent, scale, datum and no-file flag the test sets.
struct ConfigVectorial {
  double lado_m = 10.0;       // extent side at the equator [m]; 0: empty extent
  double escala = 0.0;        // own scale [m/pixel]; 0: none
  bool sin_fichero = false;
  int datum = -1;             // -1: the configured datum
  int lecturas = 0;
} config_vectorial;

// A vector map that reads nothing from disk and takes its answers from config_vectorial. The
// settings are global because the factory that creates it receives only a parent element. The flag
// and the datum are fixed in the constructor, while the extent and the scale are looked up at each
// call.
class VectorialConfigurable : public TMapaVectorialBase {
public:
  // Runs when the map under test asks the factory for its vector map, so a test has to fill
  // config_vectorial before calling Lee or Carga; a later change of the flag or the datum has no
  // effect on this object.
  VectorialConfigurable() : TMapaVectorialBase(nullptr) {
    if (config_vectorial.sin_fichero) Pon_Flag(ELEM_SIN_FICHERO);
    datum = config_vectorial.datum < 0 ? TListaDatums::Indice_Configurado() : config_vectorial.datum;
  }
  void Hint_Elemento(DString&, int) override {}
  // Returns false and leaves `rect` alone for an empty extent, which is how the tests bring about
  // the "no elements" failures.
  bool Incre_Extremos(TRectCoord& rect) override {
    if (config_vectorial.lado_m <= 0) return false;
    // Converts metres to degrees at the equator, where one degree is about 111319.49 m: 200 m give
    // about 0.0018 degrees. The extent starts at latitude 0 so that equal degrees are nearly equal
    // lengths and the map comes out square.
    const double grados = config_vectorial.lado_m / 111319.49;
    rect.Incre_Punto(TPuntoCoord(10.0, 0.0), 0.0, true);
    rect.Incre_Punto(TPuntoCoord(10.0 + grados, grados), 0.0, true);
    return true;
  }
  bool Campo_Global_Editable(TEnumCampo) const override { return false; }
  // Writes `m` even when it returns false; the returned value is what tells a real scale from the
  // 0 that stands for none.
  bool ScaleMpix(double& m) const override {
    m = config_vectorial.escala;
    return m > 0;
  }
  void Nombre_Datum(DString& n) const override { n = "WGS 84"; }
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override { return true; }
  void Pinta_Mapa(IDC&) override {}
  TCapasPolilineas* Capas() override { return nullptr; }
  double Resolucion() override { return 0.0; }
  const TProyeccion* Proyeccion() const override { return nullptr; }
  int Memoria_Usada() override { return 0; }
  bool Admite_Datum(int) override { return false; }
  using TElementoGPS::Lee;
  // Succeeds for any name and only remembers it, so the .mpvf and .VMAP files of the tests need
  // not exist and a failure must come from the extent or the datum. The using line above keeps the
  // inherited overloads of Lee visible beside this one.
  bool Lee(const TStringNomFitx& f, const TProyeccion&, int, DString&, TMonitorProc*) override {
    ++config_vectorial.lecturas;
    leido = f.c_str();
    return true;
  }
  TStringNomFitx Nombre_Fichero() override { return TStringNomFitx(leido.c_str()); }
  // Keeps the pair of datums so that a test can see whether the owning map passed the change on;
  // {-1, -1} means it was not called.
  void Cambia_Datums_Todo(int de, int a) override { cambio = {de, a}; }
  std::string leido;
  std::pair<int, int> cambio{-1, -1};
};

TMapaVectorialBase* Fabrica_Configurable(TElementoGPS*) { return new VectorialConfigurable(); }

class MapaAbreVectorial : public MapaAbre {
protected:
  // Resets the settings before each test, as they are global and would carry over from the one
  // before. The previous factory is kept to be put back in TearDown, so that tests of the plain
  // fixture still run without a vector reader of this class.
  void SetUp() override {
    MapaAbre::SetUp();
    config_vectorial = ConfigVectorial();
    anterior_ = Pon_Fabrica_Mapa_Vectorial(Fabrica_Configurable);
  }
  void TearDown() override {
    Pon_Fabrica_Mapa_Vectorial(anterior_);
    MapaAbre::TearDown();
  }
  TFabricaMapaVectorial anterior_ = nullptr;
};

// Opening a vector map file: the virtual image over its extent (a 10 m
// extent grows to about 110 m; without an own scale the longer side gets
// 1000 pixels), the no-file flag, the datum check and the empty extent.
TEST_F(MapaAbreVectorial, OpeningAVectorMapFile) {
  // The expected widths follow from side / scale: 200 m at 1 m per pixel give about 200, and 10 m
  // grown to about 110 m give 105 to 118. Datum 1 differs from the one in use and is refused. The
  // "a.mpv" row has valid settings, so its extension alone causes the failure.
  struct Caso {
    const char* fichero;
    double lado_m, escala;
    bool sin_fichero;
    int datum;
    bool ok;
    int ancho_min, ancho_max;
    std::string error;
  } casos[] = {
      {"a.mpvf", 10.0, 1.0, true, -1, true, 105, 118, ""},
      {"a.mpvf", 200.0, 1.0, false, -1, true, 198, 202, ""},
      {"a.VMAP", 200.0, 0.0, false, -1, true, 999, 1000, ""},
      {"a.mpvf", 0.0, 1.0, false, -1, false, 0, 0, "Error 1 opening the MPV file"},
      {"a.mpvf", 200.0, 1.0, false, 1, false, 0, 0, std::string(Idioma_Mapas[200]) + ": "},
      {"a.mpv", 200.0, 1.0, false, -1, false, 0, 0, "Format not supported: a.mpv"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fichero) + " side " + std::to_string(c.lado_m));
    // All four settings have to be in place before Lee, which creates the vector map and so runs
    // its constructor.
    config_vectorial.lado_m = c.lado_m;
    config_vectorial.escala = c.escala;
    config_vectorial.sin_fichero = c.sin_fichero;
    config_vectorial.datum = c.datum;
    TMapa m(nullptr);
    DString error;
    const TStringNomFitx n = Nombre(dir.file(c.fichero));
    ASSERT_EQ(m.Lee(n, error, nullptr), c.ok) << error.c_str();
    if (!c.ok) {
      EXPECT_EQ(std::string(error.c_str()).rfind(c.error, 0), 0u) << error.c_str();
      continue;
    }
    EXPECT_TRUE(m.Tiene_Flag(ELEM_SIN_FICHERO)) << "every vector kind but MPV has no file of its own";
    EXPECT_GE(m.ancho, c.ancho_min);
    EXPECT_LE(m.ancho, c.ancho_max);
    EXPECT_NEAR(m.alto, m.ancho, 0.02 * m.ancho) << "a square extent keeps its shape";
    EXPECT_STREQ(m.nombre.c_str(), n.c_str());
    EXPECT_STREQ(m.nombre_vectorial.c_str(), n.c_str());
    // A vector map opened directly is complete after Lee and needs no call of Carga, unlike one
    // that is named by a calibration text.
    EXPECT_EQ(m.no_cargado, 0);
    m.Cambia_Datums_Todo(0, 1);
    // The cast holds only because the fixture installed Fabrica_Configurable; with another factory
    // `vectorial` would point to a different class.
    EXPECT_EQ(static_cast<VectorialConfigurable*>(m.vectorial)->cambio, std::make_pair(0, 1))
        << "the vector map changes its datums with the map";
  }
}

// Loading the vector map a calibration text names: read beside the text,
// calibrated from its extent; an empty extent after reading fails.
TEST_F(MapaAbreVectorial, LoadingTheVectorMapOfACalibrationText) {
  // Only the text is written. Lee opens it for both sides, 200 m and 0, since the extent is first
  // looked at when Carga reads the vector map.
  kt_test::WriteFile(dir.file("v.imp"),
                     "Kartovel MAP File\r\n<Header>\r\nDatum=WGS 84\r\n</Header>\r\n<Map>\r\nVectorMap=v.mpvf\r\n</Map>\r\n");
  for (const double lado : {200.0, 0.0}) {
    SCOPED_TRACE(lado);
    config_vectorial.lado_m = lado;
    config_vectorial.escala = 2.0;
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee(Nombre(dir.file("v.imp")), error, nullptr)) << error.c_str();
    TMonitorProc monitor;
    unsigned char falta = 0;
    const bool ok = m.Carga(0, error, falta, true, &monitor);
    EXPECT_EQ(ok, lado > 0) << error.c_str();
    // Checked for the failing case too: the progress text is set before the empty extent is found.
    EXPECT_STREQ(monitor.texto_proceso.c_str(), "Loading v.mpvf");
    if (ok) {
      // 200 m at 2 m per pixel make 100 pixels, give or take the rounding of the extent.
      EXPECT_NEAR(m.ancho, 100, 2);
      EXPECT_STREQ(m.nombre_vectorial.c_str(), Nombre(dir.file("v.mpvf")).c_str()) << "read beside the text";
      EXPECT_STREQ(m.Nombre_Fichero().c_str(), Nombre(dir.file("v.imp")).c_str());
    } else {
      EXPECT_STREQ(error.c_str(), "Error, the vector map has no elements");
    }
  }
}

// A calibration text whose image lies 1 km east per step of `este`.
std::string Texto_IMP_En(const std::string& imagen, int este) {
  // The image is 1 km wide, so este = 0 covers eastings 400000 to 401000 and este = 3 covers
  // 403000 to 404000, leaving a gap of 2 km between the two.
  const std::string x0 = std::to_string(400000 + 1000 * este), x1 = std::to_string(401000 + 1000 * este);
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=" + imagen + "\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T," + x0 + ",4600000\r\nP1=100,0,31T," + x1 + ",4600000\r\nP2=0,80,31T," + x0 +
         ",4599200\r\n</Calibration>\r\n";
}

// The layers are inserted as they come, so the caller ends each HLayer line with its own line
// break.
std::string Texto_Hipermapa(const std::string& capas) {
  return "Kartovel MAP File\r\n<Header>\r\nDatum=WGS 84\r\n</Header>\r\n<HiperMapLayers>\r\n" + capas +
         "</HiperMapLayers>\r\n";
}

// A hipermap folder: its layers are read from the calibration text (zoom
// limits only after a map layer), loaded, and the hipermap is calibrated
// over their joint extent as 10000 x 10000 pixels keeping its shape.
TEST_F(MapaAbre, HipermapLayers) {
  std::filesystem::create_directory(dir.file("h.Hmap"));
  std::filesystem::copy_file(kt_test::DataPath("ozimap/utm.bmp"), dir.file("h.Hmap/utm.bmp"));
  kt_test::WriteFile(dir.file("h.Hmap/a.imp"), Texto_IMP_En("utm.bmp", 0));
  kt_test::WriteFile(dir.file("h.Hmap/b.imp"), Texto_IMP_En("utm.bmp", 3));
  // The first layer carries a limit of 9 before its File and 50 after it; reading 50 back shows
  // that the early one was dropped and did not just get overwritten by chance of order. The second
  // layer has no limits and must keep the default of -1.
  kt_test::WriteFile(dir.file("h.Hmap/mainfile.imp"),
                     Texto_Hipermapa("<HLayer><MaxZoomLevel>9</MaxZoomLevel><File>a.imp</File>"
                                     "<MaxZoomLevel>50</MaxZoomLevel><MinZoomLevel>0.5</MinZoomLevel></HLayer>\r\n"
                                     "<HLayer><File>b.imp</File></HLayer>\r\n"));
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(dir.file("h.Hmap")), error, nullptr)) << error.c_str();
  ASSERT_NE(m.capas, nullptr);
  ASSERT_EQ(m.capas->mapas.Numero(), 2);
  TMapa& a = m.capas->mapas[0];
  EXPECT_FLOAT_EQ(a.zoom_max, 50.0f) << "a zoom limit before the layer is ignored";
  EXPECT_FLOAT_EQ(a.zoom_min, 0.5f);
  EXPECT_FLOAT_EQ(m.capas->mapas[1].zoom_max, -1.0f);
  EXPECT_TRUE(a.Tiene_Flag(ELEM_BIT_4));
  EXPECT_EQ(m.Busca_Submapa(&a), &a);

  TMonitorProc monitor;
  unsigned char falta = 1;
  ASSERT_TRUE(m.Carga(0, error, falta, true, &monitor)) << error.c_str();
  EXPECT_TRUE(a.Tiene_Imagen());
  EXPECT_TRUE(m.capas->mapas[1].Tiene_Imagen());
  // The layers cover 4 km east-west and 0.8 km north-south.
  EXPECT_EQ(m.ancho, 10000);
  // The longer side gets 10000 pixels for 4 km, so 0.8 km come to 10000 * 0.8 / 4 = 2000. The
  // margin of 40 allows for the joint extent being slightly larger than the images.
  EXPECT_NEAR(m.alto, 2000, 40);
  EXPECT_EQ(m.no_cargado, 0);
  TPuntoCoord esquina;
  ASSERT_TRUE(m.Pixel_a_Coords(vector2D(0, 0), esquina));
  TPuntoCoord esperado;
  ASSERT_TRUE(a.Pixel_a_Coords(vector2D(0, 0), esperado));
  // The joint extent is a latitude/longitude rectangle around UTM-aligned
  // images, so its corner lies a few metres outside the first layer's.
  EXPECT_NEAR(esquina.x, esperado.x, 3e-4);
  // 3e-4 degrees are about 33 m in latitude and about 25 m in longitude here, some three pixels of
  // the layer images.
  EXPECT_NEAR(esquina.y, esperado.y, 3e-4);
}

// A hipermap's children: its map layers change places by a step (the
// drawing order), and a track layer is taken out without being deleted.
TEST_F(MapaAbre, HipermapLayersMoveAndATrackLayerIsTakenOut) {
  std::filesystem::create_directory(dir.file("h.Hmap"));
  std::filesystem::copy_file(kt_test::DataPath("ozimap/utm.bmp"), dir.file("h.Hmap/utm.bmp"));
  std::filesystem::copy_file(kt_test::DataPath("ozi/gpsbabel-track.plt"), dir.file("h.Hmap/t.plt"));
  kt_test::WriteFile(dir.file("h.Hmap/a.imp"), Texto_IMP_En("utm.bmp", 0));
  kt_test::WriteFile(dir.file("h.Hmap/b.imp"), Texto_IMP_En("utm.bmp", 3));
  kt_test::WriteFile(dir.file("h.Hmap/mainfile.imp"),
                     Texto_Hipermapa("<HLayer><File>a.imp</File></HLayer>\r\n<HLayer><File>b.imp</File></HLayer>\r\n"
                                     "<HLayer><File>t.plt</File></HLayer>\r\n"));
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(dir.file("h.Hmap")), error, nullptr)) << error.c_str();
  ASSERT_NE(m.capas, nullptr);
  ASSERT_EQ(m.capas->mapas.Numero(), 2);
  ASSERT_EQ(m.capas->elementos.Numero(), 1);
  // The layers are held by address and not by index, because the moves below change the indexes.
  // The later checks compare addresses, which shows that the same objects changed places and were
  // not copied.
  TMapa* a = &m.capas->mapas[0];
  TMapa* b = &m.capas->mapas[1];
  EXPECT_TRUE(m.Desplaza_Orden_hijo(a, 0)) << "step 0: whether there is an order to change";
  EXPECT_FALSE(m.Desplaza_Orden_hijo(a, -1)) << "already first";
  EXPECT_FALSE(m.Desplaza_Orden_hijo(b, 1)) << "already last";
  TMapa ajeno(nullptr);
  EXPECT_FALSE(m.Desplaza_Orden_hijo(&ajeno, 1));
  // The one move that can be made here: b goes from place 1 to place 0 and a takes its place, with
  // the count unchanged.
  EXPECT_TRUE(m.Desplaza_Orden_hijo(b, -1));
  EXPECT_EQ(&m.capas->mapas[0], b);
  EXPECT_EQ(&m.capas->mapas[1], a);
  EXPECT_EQ(m.capas->mapas.Numero(), 2);

  TElementoGPS* track = &m.capas->elementos[0];
  EXPECT_FALSE(m.Saca_Hijo(ajeno)) << "not a layer";
  EXPECT_FALSE(m.Saca_Hijo(*a)) << "map layers are not taken out this way";
  // Has to be an ASSERT: if the layer stayed in the list, going on to the unique_ptr below would
  // have it deleted twice. The checks between here and that pointer are EXPECTs, because leaving
  // the test there would leak the track.
  ASSERT_TRUE(m.Saca_Hijo(*track));
  EXPECT_EQ(m.capas->elementos.Numero(), 0);
  EXPECT_FALSE(m.Saca_Hijo(*track));
  std::unique_ptr<TElementoGPS> suelto(track);  // taken out, not deleted: ours now
  EXPECT_GT(static_cast<TVolGPS*>(track)->Numero_Puntos(), 0);
}

TEST_F(MapaAbre, HipermapLayerErrors) {
  std::filesystem::create_directory(dir.file("h.Hmap"));
  // The image's folder "gone" does not exist, so this layer opens and fails only when it is
  // loaded.
  kt_test::WriteFile(dir.file("h.Hmap/a.imp"), Texto_IMP_En("gone\\utm.bmp", 0));
  kt_test::WriteFile(dir.file("h.Hmap/r.hdr"), "x");
  struct Caso {
    std::string capas;
    // An empty text also serves as the mark that opening must succeed, except in the second row,
    // which the loop treats apart.
    std::string error;  // of opening; empty: opens, its load fails
  } casos[] = {
      {"<HLayer><File>r.qqq</File></HLayer>\r\n", "Hipermap layer cannot be created: "},
      {"<HLayer><File>none.imp</File></HLayer>\r\n", ""},
      {"<HLayer><File>a.imp</File></HLayer>\r\n", ""},
      {"<HLayer><File>mainfile.imp</File></HLayer>\r\n", "Error reading submap: "},
      // A relief layer reads its model: this header is not one.
      {"<HLayer><File>r.hdr</File></HLayer>\r\n", "Error 1 in DEM HDR"},
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.capas);
    kt_test::WriteFile(dir.file("h.Hmap/mainfile.imp"), Texto_Hipermapa(c.capas));
    TMapa m(nullptr);
    DString error;
    const bool abre = m.Lee(Nombre(dir.file("h.Hmap")), error, nullptr);
    // Tied to the position of the none.imp row: it has no expected text but does not open, so it
    // must leave the loop before the check that follows. A row added above it would need this
    // index changed.
    if (i == 1) {
      EXPECT_FALSE(abre) << "a layer that cannot be read fails the reading";
      continue;
    }
    ASSERT_EQ(abre, c.error.empty()) << error.c_str();
    if (!abre) {
      EXPECT_EQ(std::string(error.c_str()).find(c.error), 0u) << error.c_str();
      continue;
    }
    TMonitorProc monitor;
    // Starts at 1 so that the 0 afterwards proves it was cleared. A map opened by itself reports a
    // missing image folder with 1; inside a hipermap the same fault gives 0. Only the a.imp row
    // gets this far.
    unsigned char falta = 1;
    EXPECT_FALSE(m.Carga(0, error, falta, true, &monitor));
    EXPECT_EQ(falta, 0) << "a failed layer clears the flag";
  }
}

}  // namespace
