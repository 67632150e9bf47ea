// The map index over a temporary tree of calibration texts whose dates the
// test sets: the version-7 file written and read back, other versions not
// read, the 60-second date tolerance, the folder rules (a listed folder
// starting with "0", sub-folders starting with ".", a link loop), hipermap
// folders, images of indexed maps, the best-map modes, the chooser filter,
// an empty tree that writes nothing, and our file read by a Python script.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../data/elements/ComandasFalsas.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "platform/Paths.hpp"

namespace fs = std::filesystem;

namespace {

// The standard output of a command ("" when it cannot run).
std::string Salida(const std::string& orden) {
  std::string out;
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// A UTM map of 100 x 80 pixels at `escala` pixels per metre, top-left
// corner at (400000, 4600000), image `imagen`.
std::string Texto(double escala, const std::string& imagen) {
  const int e = 400000 + static_cast<int>(100 / escala), s = 4600000 - static_cast<int>(80 / escala);
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=" + imagen + "\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T,400000,4600000\r\nP1=100,0,31T," + std::to_string(e) + ",4600000\r\nP2=0,80,31T,400000," +
         std::to_string(s) + "\r\n</Calibration>\r\n";
}

class IndiceMapas : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    exe_ = TStringNomFitx::Ret_Path_Exe();
    fs::create_directories(dir.file("prog"));
    fs::create_directories(dir.file("mapas"));
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.file("prog")) + "\\x").c_str());
    carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(dir.file("mapas")).c_str()), -1);
  }
  void TearDown() override {
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    kt_test::ConDatums::TearDown();
  }
  void Mapa(const std::string& nombre, double escala, const std::string& imagen = "i.bmp") {
    fs::create_directories(fs::path(dir.file("mapas/" + nombre)).parent_path());
    kt_test::WriteFile(dir.file("mapas/" + nombre), Texto(escala, imagen));
  }
  void Construye(TIndiceMapas& ix, bool forzar = true) {
    ix.carpetas_prueba = &carpetas;
    ix.Crea_Indice(nullptr, forzar);
  }
  std::string Indice() const { return dir.file("prog/indexmap.dat"); }
  static std::string Nombre(const TMapa& m) { return m.nombre.nom_fitx_ext(); }
  TStringNomFitx Interno(const std::string& f) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir.file(f)).c_str());
  }

  kt_test::TempDir dir;
  VectorP<DString> carpetas{4, 4, true};
  DString exe_;
};

TEST_F(IndiceMapas, ScanWritesVersion7AndReadsItBack) {
  Mapa("b.imp", 5);
  Mapa("a.imp", 2);
  Mapa("sub/c.imp", 10);
  Mapa(".oculta/d.imp", 10);
  kt_test::WriteFile(dir.file("mapas/notas.txt"), "no map");
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.mapas.Numero(), 3);
  EXPECT_EQ(Nombre(ix.mapas[0]), "a.imp");
  EXPECT_EQ(Nombre(ix.mapas[2]), "c.imp");
  EXPECT_TRUE(ix.mapas[0].Es_Chart_Index());
  const std::string bytes = kt_test::ReadFile(Indice());
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes[0], 7);
  // Read back without a scan.
  config_global.Scan_forMaps_NextTime = false;
  config_global.Scan_forMaps_Interval = TDifTemps(86400.0);
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
  fs::remove(dir.file("mapas/b.imp"));
  TIndiceMapas otra;
  Construye(otra, false);
  ASSERT_EQ(otra.mapas.Numero(), 3) << "the file, not the folders";
  EXPECT_NEAR(otra.mapas[1].Escala(), ix.mapas[1].Escala(), 1e-9);
  // A forced build drops the orphan.
  TIndiceMapas tercera;
  Construye(tercera);
  EXPECT_EQ(tercera.mapas.Numero(), 2);
}

TEST_F(IndiceMapas, OtherVersionsAreNotRead) {
  Mapa("a.imp", 2);
  kt_test::WriteFile(Indice(), std::string("\x06\0\0\0\0\0\0\0\0\0\0\0", 12));
  TIndiceMapas ix;
  Construye(ix);
  EXPECT_EQ(ix.mapas.Numero(), 1);
  EXPECT_EQ(kt_test::ReadFile(Indice())[0], 7);
}

// The file is rewritten with another scale and its date moved: within 60 s
// the entry of the index file stays, past it the file is read again.
TEST_F(IndiceMapas, DateTolerance) {
  struct Caso {
    int segundos;
    double escala;
  } casos[] = {{60, 2.0}, {61, 5.0}, {-61, 5.0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.segundos);
    Mapa("a.imp", 2);
    const fs::path f = dir.file("mapas/a.imp");
    const auto t0 = fs::last_write_time(f);
    TIndiceMapas ix;
    Construye(ix);
    ASSERT_EQ(ix.mapas.Numero(), 1);
    Mapa("a.imp", 5);
    fs::last_write_time(f, t0 + std::chrono::seconds(c.segundos));
    TIndiceMapas otra;
    Construye(otra);
    ASSERT_EQ(otra.mapas.Numero(), 1);
    EXPECT_NEAR(otra.mapas[0].Escala(), c.escala, 1e-6);
    Construye(otra);
    EXPECT_EQ(otra.mapas.Numero(), 1) << "a second build reads the file into empty lists";
  }
}

TEST_F(IndiceMapas, FolderRules) {
  Mapa("h.hmap/mainfile.imp", 2);
  Mapa("x.imp", 5, "x.tif");
  kt_test::WriteFile(dir.file("mapas/x.tif"), "not read as a map");
  fs::create_directories(dir.file("cero"));
  kt_test::WriteFile(dir.file("cero/z.imp"), Texto(2, "z.bmp"));
  carpetas.Inserta_En_VectorP(new DString(("0" + kt_platform::FromSystemPath(dir.file("cero"))).c_str()), -1);
  fs::create_directory_symlink(dir.file("mapas"), dir.file("mapas/bucle"));
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.mapas.Numero(), 2) << "the loop is entered once, x.tif and the 0 folder are not read";
  EXPECT_STREQ(ix.mapas[0].nombre.c_str(), kt_platform::FromSystemPath(dir.file("mapas/h.hmap")).c_str());
  EXPECT_EQ(Nombre(ix.mapas[1]), "x.imp");
  // The chooser: X.MAP-like x.imp, then its image x.tif: the image is starred.
  VectorP<TStringNomFitx> ficheros(4, 4, true);
  ficheros.Inserta_En_VectorP(new TStringNomFitx(Interno("mapas/x.imp")), -1);
  ficheros.Inserta_En_VectorP(new TStringNomFitx(Interno("mapas/x.tif")), -1);
  ix.FiltraArchivosDlgAbrir(ficheros);
  EXPECT_NE(ficheros[0].c_str()[0], '*');
  EXPECT_EQ(ficheros[1].c_str()[0], '*');
  TStringNomFitx buscado("X.TIF");
  EXPECT_TRUE(ix.Busca_Mapa_ConNombre(buscado));
  EXPECT_STREQ(buscado.c_str(), Interno("mapas/x.imp").c_str());
}

// Maps of 2, 5 and 10 pixels per metre at one point, target 4.
TEST_F(IndiceMapas, BestMapModes) {
  Mapa("m02.imp", 2);
  Mapa("m05.imp", 5);
  Mapa("m10.imp", 10);
  Mapa("m10b.imp", 10);
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.mapas.Numero(), 4);
  TPuntoCoord p;
  ASSERT_TRUE(ix.mapas[2].Pixel_a_Coords(vector2D(30, 30), p));
  struct Caso {
    int modo;
    const char* mapa;
  } casos[] = {{1, "m10.imp"}, {2, "m05.imp"}, {3, "m10.imp"}, {4, "m02.imp"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    const int i = ix.Busca_Mejor_Mapa_En(p, false, 4.0, c.modo, 0xFFFFFFFFu);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Nombre(ix.mapas[i]), c.mapa);
  }
  EXPECT_EQ(ix.Busca_Mejor_Mapa_En(p, false, 4.0, 5, 0xFFFFFFFFu), -1);
  VectorP<TMapa> lista(4, 4, false);
  ix.Busca_Lista_Mapas_En(p, lista, false, nullptr, false);
  ASSERT_EQ(lista.Numero(), 4);
  EXPECT_EQ(Nombre(lista[0]), "m10.imp");
  EXPECT_EQ(Nombre(lista[1]), "m10b.imp") << "equal scales keep name order";
  EXPECT_EQ(Nombre(lista[3]), "m02.imp");
  // A remote map is never the best.
  for (int i = 0; i < ix.mapas.Numero(); ++i)
    if (Nombre(ix.mapas[i]).rfind("m10", 0) == 0) ix.mapas[i].remoto = 1;
  EXPECT_EQ(Nombre(ix.mapas[ix.Busca_Mejor_Mapa_En(p, false, 4.0, 1, 0xFFFFFFFFu)]), "m05.imp");
  VectorP<TMapa> sin_remotos(4, 4, false), con_remotos(4, 4, false);
  ix.Busca_Lista_Mapas_En(p, sin_remotos, false, nullptr, false);
  ix.Busca_Lista_Mapas_En(p, con_remotos, true, "m1", false);
  EXPECT_EQ(sin_remotos.Numero(), 2);
  EXPECT_EQ(con_remotos.Numero(), 2);
}

// A file written field by field by a Python struct script reads without a
// scan: maps in name order, objects with their extents and kinds.
TEST_F(IndiceMapas, ReadsAFileWrittenByAnotherProgram) {
  fs::copy_file(kt_test::DataPath("indexmap/indexmap.dat"), Indice());
  config_global.Scan_forMaps_NextTime = false;
  config_global.Scan_forMaps_Interval = TDifTemps(86400.0);
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
  TIndiceMapas ix;
  Construye(ix, false);
  ASSERT_EQ(ix.mapas.Numero(), 2);
  EXPECT_STREQ(ix.mapas[0].nombre.c_str(), "C:\\maps\\a.imp");
  EXPECT_STREQ(ix.mapas[1].nombre.c_str(), "C:\\maps\\b.imp");
  EXPECT_EQ(ix.mapas[1].fecha_chart.anyo, 2025);
  EXPECT_EQ(ix.mapas[1].remoto, 1);
  ASSERT_EQ(ix.objetos.Numero(), 2);
  EXPECT_EQ(ix.objetos[1].tipo, 3);
  double x1, y1, x2, y2;
  ix.objetos[0].extension.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_DOUBLE_EQ(x1, 1.5);
  EXPECT_DOUBLE_EQ(y2, 42.0);
  VectorP<TIndexElemRect> en(2, 2, false);
  TPuntoCoord dentro(2.0, 41.5);
  ix.Busca_Lista_Objetos_EnK(dentro, "T.T", en);
  ASSERT_EQ(en.Numero(), 1);
  EXPECT_STREQ(en[0].nombre.c_str(), "C:\\tracks\\t.trk");
}

// The progress text of the scan: "Mapas" 54, count/total and the file.
TEST_F(IndiceMapas, ProgressText) {
  Mapa("a.imp", 2);
  TIndiceMapas ix;
  ix.carpetas_prueba = &carpetas;
  TMonitorProc monitor;
  ix.Crea_Indice(&monitor, true);
  EXPECT_STREQ(Idioma_Mapas[54], "Indexing maps ");
  EXPECT_STREQ(monitor.Texto_Proceso().c_str(), "Indexing maps 0/0 a.imp");
  EXPECT_STREQ(Idioma_GPS[186], "Indexing tracks and waypoints");
  EXPECT_STREQ(Idioma_Mapas[50], "The map can only be saved as an IMP calibration file.");
}

// The object scan: an IGC track is read for its extent; met again unchanged
// it is only marked found.
TEST_F(IndiceMapas, ObjectScan) {
  fs::create_directories(dir.file("objs/sub"));
  fs::copy_file(kt_test::DataPath("igc/20180427.igc"), dir.file("objs/sub/v.igc"));
  kt_test::WriteFile(dir.file("objs/notas.txt"), "not an object");
  TIndiceMapas ix;
  bool cambiado = false;
  const DString carpeta(kt_platform::FromSystemPath(dir.file("objs")).c_str());
  ix.Lee_Todos_Objs2(carpeta, cambiado, nullptr);
  EXPECT_TRUE(cambiado);
  ASSERT_EQ(ix.objetos.Numero(), 1);
  EXPECT_EQ(ix.objetos[0].tipo, 0);
  EXPECT_GT(ix.objetos[0].extension.Lado_Mayor(), 0.0);
  ix.objetos[0].encontrado = 0;
  cambiado = false;
  ix.Lee_Todos_Objs2(carpeta, cambiado, nullptr);
  EXPECT_FALSE(cambiado);
  EXPECT_EQ(ix.objetos[0].encontrado, 1);
}

// An index entry offers to open its file, then 367 and 329; its hint is
// the file name.
TEST_F(IndiceMapas, EntryPopupAndHint) {
  TChartIndex e;
  e.nombre = "C:\\maps\\town.imp";
  EXPECT_EQ(static_cast<int>(e.tipo), 21);
  kt_test::ComandasFalsas menu;
  EXPECT_TRUE(e.SetMenuPopup(menu, false, false, -1));
  const auto entradas = menu.Entradas();
  ASSERT_EQ(entradas.size(), 3u);
  EXPECT_EQ(entradas[0].id, 361);
  EXPECT_EQ(entradas[0].texto, std::string(Idioma_Mapas[104]) + ": \"town.imp\"");
  EXPECT_EQ(entradas[1].id, 367);
  EXPECT_EQ(entradas[2].id, 329);
  DString hint;
  e.Hint_Elemento(hint, 0);
  EXPECT_STREQ(hint.c_str(), "town.imp");
}

// An entry's outline on a map view, in the frame colour (light red when
// flagged); the picture is written as indice_contorno.png to be looked at.
TEST_F(IndiceMapas, EntryOutline) {
  for (int resalte : {0, 1}) {
    SCOPED_TRACE(resalte);
    kt_test::LienzoMapa lienzo(300, 240, 0.1);
    TChartIndex e;
    TPuntoCoord* p = e.poligono_coords.puntos.Empaqueta_Nuevo(4);
    p[0] = lienzo.Posicion(50, 40);
    p[1] = lienzo.Posicion(250, 40);
    p[2] = lienzo.Posicion(250, 200);
    p[3] = lienzo.Posicion(50, 200);
    lienzo.Pinta([&](IDC_Kartovel& dc) { e.Pinta_Elemento(dc, resalte, 0, nullptr); });
    if (resalte == 0) lienzo.GuardaPNG("indice_contorno.png");
    const uint32_t color = resalte ? TColoresIG::F_LtRed().color : static_cast<uint32_t>(config_global.Color_Marco_Mapas);
    EXPECT_TRUE(lienzo.Es(150, 40, color));
    EXPECT_TRUE(lienzo.Es(250, 120, color));
    EXPECT_TRUE(lienzo.Es(50, 120, color));
    EXPECT_TRUE(lienzo.Blanco(150, 120));
    EXPECT_TRUE(lienzo.Blanco(20, 20));
  }
}

TEST_F(IndiceMapas, NothingFoundWritesNothing) {
  TIndiceMapas ix;
  Construye(ix);
  EXPECT_EQ(ix.mapas.Numero(), 0);
  EXPECT_FALSE(fs::exists(Indice()));
}

}  // namespace

namespace {

// Elevation models in the index: own elevation files found by the scan,
// their records in indexmap.dat read back, hand-added BIL models, and the
// choice of the best model.
TEST_F(IndiceMapas, ElevationModelsAreScannedWrittenAndReadBack) {
  Mapa("a.imp", 2);
  fs::copy_file(kt_test::DataPath("dem/modelo.vdem"), dir.file("mapas/modelo.vdem"));
  fs::copy_file(kt_test::DataPath("dem/sinbarra.vdem"), dir.file("mapas/sinbarra.vdem"));  // not a model
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.dems.Numero(), 1);
  EXPECT_EQ(std::string(ix.dems[0].nombre.nom_fitx_ext()), "modelo.vdem");
  EXPECT_EQ(ix.dems[0].filas, 5);
  const TPuntoCoord dentro(2.03, 41.97);
  EXPECT_EQ(ix.Busca_Mejor_DEM(dentro), 0);
  EXPECT_EQ(ix.Busca_Mejor_DEM(TPuntoCoord(20.0, 41.97)), -1);
  EXPECT_EQ(ix.Busca_Mejor_DEM(TRectCoord()), -1);  // no centre
  EXPECT_TRUE(ix.Busca_Elemento_GPS(ix.dems[0]));

  config_global.Scan_forMaps_NextTime = false;
  config_global.Scan_forMaps_Interval = TDifTemps(86400.0);
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
  TIndiceMapas leida;
  Construye(leida, false);
  ASSERT_EQ(leida.mapas.Numero(), 1);
  ASSERT_EQ(leida.dems.Numero(), 1) << "the model's record in the file";
  const Tdem& d = leida.dems[0];
  EXPECT_EQ(d.columnas, 7);
  EXPECT_NEAR(d.Celdas_Por_Metro(), ix.dems[0].Celdas_Por_Metro(), 1e-12);
  EXPECT_NEAR(d.extension.p2.Get_y(), ix.dems[0].extension.p2.Get_y(), 1e-12);
  VectorP<TItemElemRectRet> cosas(4, 4, true);
  leida.Busca_Lista_Objetos_En(dentro, nullptr, cosas);
  ASSERT_EQ(cosas.Numero(), 1);  // the map lies elsewhere
  EXPECT_EQ(cosas[0].tipo, TIPO_DEM);
  EXPECT_NEAR(cosas[0].escala, d.Celdas_Por_Metro(), 1e-12);

  // A BIL model added by hand is loaded whole; the filter picks by name.
  for (const char* f : {"grid.hdr", "grid.bil", "grid.prj"}) {
    fs::copy_file(kt_test::DataPath(std::string("dem/") + f), dir.file(std::string("mapas/") + f));
  }
  leida.Anyade_Chart_Lista_Marcos(Interno("mapas/grid.hdr"));
  ASSERT_EQ(leida.dems.Numero(), 2);
  EXPECT_TRUE(config_global.Scan_forMaps_NextTime);
  VectorP<Tdem> lista(4, 4, false);
  leida.Busca_Lista_Dems_En(dentro, lista, "grid");
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(std::string(lista[0].nombre.nom_fitx_ext()), "grid.hdr");
  lista.Borra_Todo(false);
  leida.Busca_Lista_Dems_En(dentro, lista, nullptr);
  EXPECT_EQ(lista.Numero(), 2);
}

// The same Python script that wrote the other program's file reads ours
// back field by field (read-index.py): every map with its record version,
// size, datum, points and date, the model with its grid and datum, and no
// byte left over.
TEST_F(IndiceMapas, OurFileReadsBackInAnotherProgram) {
  Mapa("b.imp", 5);
  Mapa("a.imp", 2);
  Mapa("sub/c.imp", 10);
  fs::copy_file(kt_test::DataPath("dem/modelo.vdem"), dir.file("mapas/modelo.vdem"));
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.mapas.Numero(), 3);
  ASSERT_EQ(ix.dems.Numero(), 1);
  auto fecha = [](const TTemps& t) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d", t.anyo, t.mes, t.dia, t.hora, t.minuto);
    return std::string(b);
  };
  auto datum = [](int d) {
    DString n;
    Lista_Datums().Obten_Str(n, d);
    return std::string(n.c_str());
  };
  std::string esperado;
  for (int i = 0; i < ix.mapas.Numero(); ++i) {
    const TMapa& m = ix.mapas[i];
    TTemps f;
    m.nombre.Obten_Fecha(f);
    esperado += "map|" + std::string(m.nombre.c_str()) + "|8|" + std::to_string(m.ancho) + "|" +
                std::to_string(m.alto) + "|" + datum(m.datum) + "|" + std::to_string(m.puntos.Numero()) + "|0|" +
                fecha(f) + "\n";
  }
  const Tdem& d = ix.dems[0];
  TTemps f;
  d.nombre.Obten_Fecha(f);
  esperado += "dem|" + std::string(d.nombre.c_str()) + "|5|7|" + datum(d.datum) + "|" + fecha(f) + "\n";
  esperado += "end|0\n";
  const std::string orden = "python3 '" + kt_test::DataPath("indexmap/read-index.py") + "' '" + Indice() + "' 2>&1";
  EXPECT_EQ(Salida(orden), esperado);
  // The script reads the file it was checked against too.
  const std::string otro = Salida("python3 '" + kt_test::DataPath("indexmap/read-index.py") + "' '" +
                                  kt_test::DataPath("indexmap/indexmap.dat") + "' 2>&1");
  EXPECT_NE(otro.find("object|C:\\tracks\\t.trk|0|1.5|41|2.5|42\n"), std::string::npos) << otro;
  EXPECT_NE(otro.find("end|0"), std::string::npos) << otro;
}

TEST_F(IndiceMapas, BestElevationModel) {
  // Models over the same square, in name order; mean cell size [m] and
  // grid bytes.
  struct Modelo {
    const char* nombre;
    double celda;
    int bytes_fila;
  };
  const struct {
    const char* legend;
    std::vector<Modelo> modelos;
    int mejor;
  } casos[] = {
      {"one model", {{"a", 100, 1000}}, 0},
      {"95 m after 100 m with a smaller grid", {{"a", 100, 1000}, {"b", 95, 900}}, 1},
      {"95 m after 100 m with a larger grid", {{"a", 100, 1000}, {"b", 95, 1100}}, 0},
      {"85 m after 100 m with a larger grid", {{"a", 100, 1000}, {"b", 85, 5000}}, 1},
      {"a first model of 4800 m", {{"a", 4800, 10}}, -1},
      {"a first model of 4400 m", {{"a", 4400, 10}}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TIndiceMapas ix;
    for (const Modelo& m : c.modelos) {
      auto* d = new Tdem(nullptr, nullptr);
      d->nombre = m.nombre;
      d->extension = TRectCoord(TPuntoCoord(1.0, 40.0), TPuntoCoord(2.0, 41.0));
      d->tam_medio_celda = m.celda;
      d->bytes_fila = m.bytes_fila;
      d->filas = 1;
      ix.dems.Inserta_En_VectorP(d, -1);
    }
    EXPECT_EQ(ix.Busca_Mejor_DEM(TPuntoCoord(1.5, 40.5)), c.mejor);
  }
}

// A monitor that holds a build at its start until released.
class MonitorRetenido : public TMonitorProc {
 public:
  void Start(int total_) override {
    empezado.set_value();
    seguir.get_future().wait();
    TMonitorProc::Start(total_);
  }
  std::promise<void> empezado, seguir;
};

// While a build on another thread refills the lists, a user of the lists
// gets nothing held and leaves them; before and after it holds them, and
// the build's own thread may nest uses.
TEST_F(IndiceMapas, AUseOfTheListsIsRefusedWhileABuildRuns) {
  Mapa("a.imp", 2);
  TIndiceMapas ix;
  ix.carpetas_prueba = &carpetas;
  { EXPECT_TRUE(TUsoIndiceMapas(&ix).Libre()); }
  EXPECT_FALSE(TUsoIndiceMapas(nullptr).Libre());
  MonitorRetenido monitor;
  std::thread constructor([&] { ix.Crea_Indice(&monitor, true); });
  monitor.empezado.get_future().wait();
  {
    TUsoIndiceMapas uso(&ix);
    EXPECT_FALSE(uso.Libre());
  }
  monitor.seguir.set_value();
  constructor.join();
  TUsoIndiceMapas uso(&ix);
  ASSERT_TRUE(uso.Libre());
  EXPECT_TRUE(TUsoIndiceMapas(&ix).Libre()) << "nested on one thread";
  EXPECT_EQ(ix.mapas.Numero(), 1);
}

// Readers on several threads hold the lists at once; a build waits for the
// readers that hold them, and a reader that comes meanwhile answers as
// empty (it never waits for the build). A change in memory waits for the
// readers and is refused inside a read of its own thread.
TEST_F(IndiceMapas, ReadersShareTheListsAndABuildWaitsForThem) {
  Mapa("a.imp", 2);
  TIndiceMapas ix;
  ix.carpetas_prueba = &carpetas;
  ix.Crea_Indice(nullptr, true);
  auto otro_hilo = [&](bool cambia) {
    return std::async(std::launch::async, [&ix, cambia] { return TUsoIndiceMapas(&ix, cambia).Libre(); });
  };
  auto uso = std::make_unique<TUsoIndiceMapas>(&ix);
  ASSERT_TRUE(uso->Libre());
  EXPECT_TRUE(otro_hilo(false).get()) << "a second reader on another thread";
  EXPECT_FALSE(TUsoIndiceMapas(&ix, true).Libre()) << "a change inside a read of its own thread";
  auto cambio = otro_hilo(true);
  EXPECT_EQ(cambio.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
      << "a change waits for the reader";
  uso.reset();
  EXPECT_TRUE(cambio.get());
  uso = std::make_unique<TUsoIndiceMapas>(&ix);
  std::thread constructor([&] { ix.Crea_Indice(nullptr, true); });
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!TIndiceMapas::Construyendo() && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
  ASSERT_TRUE(TIndiceMapas::Construyendo());
  EXPECT_FALSE(otro_hilo(false).get()) << "a reader while a build waits";
  EXPECT_EQ(ix.mapas.Numero(), 1) << "the build has not touched the held lists";
  uso.reset();
  constructor.join();
  TUsoIndiceMapas despues(&ix);
  ASSERT_TRUE(despues.Libre());
  EXPECT_EQ(ix.mapas.Numero(), 1);
}

}  // namespace

namespace {

// Removing a map from the index by its file name: the last entry of that
// name goes, the file is written again and reads back without it; a name
// the index does not hold changes nothing.
TEST_F(IndiceMapas, RemovingAMapRewritesTheFile) {
  Mapa("a.imp", 2);
  Mapa("b.imp", 5);
  Mapa("c.imp", 10);
  TIndiceMapas ix;
  Construye(ix);
  ASSERT_EQ(ix.mapas.Numero(), 3);
  const std::string completo = kt_test::ReadFile(Indice());
  ix.Elimina_Chart(Interno("mapas/nada.imp"));
  EXPECT_EQ(ix.mapas.Numero(), 3);
  EXPECT_EQ(kt_test::ReadFile(Indice()), completo) << "nothing removed, nothing written";
  ix.Elimina_Chart(Interno("mapas/b.imp"));
  ASSERT_EQ(ix.mapas.Numero(), 2);
  EXPECT_EQ(Nombre(ix.mapas[0]), "a.imp");
  EXPECT_EQ(Nombre(ix.mapas[1]), "c.imp");
  config_global.Scan_forMaps_NextTime = false;
  config_global.Scan_forMaps_Interval = TDifTemps(86400.0);
  TTempsLocal ahora;
  ahora.Set_Ahora();
  config_global.LastTime_Scan_forMaps = ahora;
  TIndiceMapas leido;
  Construye(leido, false);
  ASSERT_EQ(leido.mapas.Numero(), 2) << "read from the file written again";
  EXPECT_EQ(Nombre(leido.mapas[1]), "c.imp");
}

}  // namespace
