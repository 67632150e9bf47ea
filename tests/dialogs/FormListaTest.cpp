// The list forms driven headless over a document: two tracks read from GPX
// files, a user waypoint file, a route of four points and two calibrated
// maps in the map index. The base's table, menu, double tap, OK and the
// stack of open forms; the kinds' commands (map manager, route editor,
// new waypoint, pickers, maps at a point); and the track list, the route
// editor and the map manager at 240 x 320 against reviewed pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../maps/raster/AjusteConfig.hpp"
#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "VentanaPrueba.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/lists/FormLista.hpp"
#include "dialogs/lists/FormasLista.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "platform/Paths.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

const vector2D kEsquina(430000, 4582000);  // top-left of the test maps [m, UTM 31 N]

// The view with its commands recorded instead of run.
class VisorEspia : public TVisor_KartovelQuivet {
 public:
  bool Ejecuta_Comanda(int id, bool, const char*) override {
    comandas.push_back(std::to_string(id));
    if (al_ejecutar) al_ejecutar(id);
    return true;
  }
  std::function<void(int)> al_ejecutar;  // what a command does, when set
  bool Ejecuta_Comanda_Obj(int id, TElementoGPS* e, bool, const char*) override {
    comandas.push_back(std::to_string(id) + " on " + (e ? e->nombre.c_str() : "-"));
    objetos.push_back(e);
    if (al_ejecutar) al_ejecutar(id);
    return true;
  }
  std::vector<std::string> comandas;
  std::vector<TElementoGPS*> objetos;
};

// The waypoint dialog: answers as scripted, naming the new waypoint.
class DialogoBaliza : public TDialogosMotor {
 public:
  void Ejecuta_Dlg_Satelites(void*, void** v) override { *v = nullptr; }
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  bool Ejec_Dialog_Baliza(TBaliza& b, int nuevo) override {
    preguntas++;
    EXPECT_EQ(nuevo, 1);
    b.nom = "NEW";
    return respuesta;
  }
  bool respuesta = false;
  int preguntas = 0;
};

class Listas : public kt_test::VentanaPrueba {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    VentanaPrueba::SetUp();
    TListaDatums& g = Lista_Datums();
    if (g.Numero() == 0) {
      DString error;
      ASSERT_TRUE(g.LeeBin(TStringNomFitx(kp::FromSystemPath("../bin/datumsb.dat").c_str()), error)) << error.c_str();
    }
    datum_ = TListaDatums::Indice_Configurado();
    TListaDatums::Pon_Indice_Configurado(0);
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana_visor);
  }
  void TearDown() override {
    doc.visor = nullptr;
    TListaDatums::Pon_Indice_Configurado(datum_);
    VentanaPrueba::TearDown();
  }

  // The document of the pictures and kinds' tests.
  void Llena() {
    for (const char* f : {"gpx/around-visnjan-with-car.gpx", "gpx/Friday-Evening-Run.gpx"})
      ASSERT_NE(visor.Anyadir_Vuelo_GPS(kp::FromSystemPath(kt_test::DataPath(f)).c_str(), nullptr), nullptr) << f;
    TBalizas* usuario = doc.BalizasUserN();
    const struct {
      const char* nombre;
      double lon, lat, alt;
    } balizas[] = {{"CAMP", 2.15, 41.39, 12}, {"PEAK", 2.16, 41.40, 512}, {"LAKE", 2.17, 41.38, 98}};
    for (const auto& dato : balizas) {
      auto* w = new TBaliza(usuario);
      w->nom = dato.nombre;
      w->pos = TPuntoCoord(dato.lon, dato.lat, static_cast<float>(dato.alt));
      usuario->Anyade(*w, -1, false);
    }
    ruta = new TRuta(&doc.rutas);
    ruta->nombre = "\\data\\tour.rte";
    for (int i = 0; i < 4; i++) {
      auto* w = new TBaliza(ruta);
      w->nom = ("P" + std::to_string(i + 1)).c_str();
      w->pos = TPuntoCoord(2.15 + 0.01 * i, 41.39 + 0.005 * i);
      ruta->Anyade(*w, -1, false);
    }
    doc.rutas.Inserta(ruta, -1);
  }
  // Two maps of the same square kilometre in the index (1 and 2 m per
  // pixel); the coarser one open.
  void Mapas() {
    for (const double s : {4.0, 8.0}) doc.indice_mapas->Anyade_Chart_Lista_Marcos(Escribe_Mapa(s));
    ASSERT_NE(visor.Abrir_Chart(Interno("m80.imp").c_str(), 2, true, nullptr), nullptr);
  }
  TStringNomFitx Escribe_Mapa(double s) {
    const std::string base = "m" + std::to_string(static_cast<int>(s * 10));
    const int n = static_cast<int>(1000.0 / s);
    kt_test::Crea_Bmp_Prueba(dir, (base + ".bmp").c_str(), n, n, false);
    TMapa m(nullptr);
    kt_test::ColocacionMapa c;
    c.s = s;
    c.en_plano = kEsquina;
    const TStringNomFitx imp = Interno(base + ".imp");
    kt_test::Calibra_Mapa(m, n, n, c, imp.c_str());
    m.nombre_imagen = Interno(base + ".bmp");
    DString error;
    EXPECT_TRUE(m.Guarda_IMP(imp, error)) << error.c_str();
    return imp;
  }
  TStringNomFitx Interno(const std::string& f) const {
    return TStringNomFitx(kp::FromSystemPath(dir.file(f)).c_str());
  }

  // What the topmost list form shows.
  static TForm_Lista& Forma() { return Forms_Lista_Abiertos[Forms_Lista_Abiertos.Numero() - 1]; }
  static kd::TListView& Tabla() { return *kd::DialogoSuperior()->ListView(1052); }
  static std::vector<std::string> Columna(int j) {
    std::vector<std::string> c;
    for (int i = 0; i < Tabla().GetItemCount(); i++) c.push_back(Tabla().GetItemText(i, j));
    return c;
  }
  // The map set's drawing order.
  std::vector<std::string> Mostrados() const {
    std::vector<std::string> n;
    for (int i = 0; i < doc.charts.mostrados.Numero(); i++) n.push_back(doc.charts.mostrados[i].nombre.nom_fitx_ext());
    return n;
  }
  static std::vector<std::string> Nombres(TBalizas& b) {
    std::vector<std::string> n;
    for (int i = 0; i < b.Numero(); i++) n.push_back(b[i].nom.c_str());
    return n;
  }
  // A step: select a row, then send a command to the dialog.
  void Comanda(int fila, int id) {
    Paso([fila, id] {
      Tabla().Selecciona(fila);
      kd::DialogoSuperior()->Envia(kp::kWmCommand, static_cast<uintptr_t>(id), 0);
    });
  }
  void Cancela() {
    Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); });
  }
  // A tap on row i of the table (twice: a double tap).
  void TocaFila(int i, bool doble = false) {
    Paso([this, i, doble] {
      kp::Rect r;
      ASSERT_TRUE(Tabla().GetItemRect(i, r));
      const kp::Rect p = kd::DialogoSuperior()->posicion;
      const int x = p.left + r.left + 8, y = p.top + (r.top + r.bottom) / 2;
      b->Tap(x, y);
      if (doble) b->Tap(x, y);
    });
  }

  kp::VentanaHeadless ventana_visor{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  VisorEspia visor;
  TRuta* ruta = nullptr;
  // Room for both test maps.
  kt_test::AjusteConfig<TintConfig, int> max_mapas{config_global.Num_Max_Mapas, 5};

 private:
  int datum_ = 0;
};

// --- the base ---

TEST_F(Listas, AnEmptyTableShowsItsHeadersAndCountsNothing) {
  std::vector<std::string> cabeceras;
  int filas = -1;
  std::string estado;
  Paso([&] {
    for (int j = 0; j < Tabla().GetColumnCount(); j++) cabeceras.push_back(Tabla().GetColumnText(j));
    filas = Tabla().GetItemCount();
    estado = kd::DialogoSuperior()->GetDlgItemText(1157);
    EXPECT_FALSE(kd::DialogoSuperior()->OkVisible());
    EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 1);
  });
  Cancela();
  Execute_Dialog_Lista_Vuelos(&visor);
  EXPECT_EQ(filas, 0);
  EXPECT_EQ(estado, "0");
  // The name has no unit: no brackets; the others carry their unit's name.
  ASSERT_EQ(cabeceras.size(), 3u);
  for (int j = 0; j < 3; j++) {
    const TEnumCampo campo = j == 0 ? 133 : j == 1 ? 109 : 116;
    SCOPED_TRACE(campo);
    DString esperado;
    Abreviacion_Campo(campo, esperado);
    const char* unidad = Tipo_Unidad_Campo(campo) != 0 ? Nombre_Unidad_Campo(campo) : "";
    if (*unidad) esperado << " [" << unidad << "]";
    EXPECT_EQ(cabeceras[j], esperado.c_str());
  }
  EXPECT_EQ(cabeceras[0].find('['), std::string::npos);
  EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 0);
  // Without the template the run answers -1 and leaves no form open.
  ASSERT_FALSE(kd::Abre_Carpeta_Recursos(dir.file("missing")));
  TForm_Lista_Tracks f(&visor);
  EXPECT_EQ(f.Ejecuta(), -1);
  EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 0);
  EXPECT_EQ(Ventana_Padre_Dialogos(), v);
  EXPECT_FALSE(Execute_Dialog_Edit_Ruta(&visor, nullptr));
}

TEST_F(Listas, MenuDoubleTapAndOkFollowTheKind) {
  Llena();
  bool menu_sin_comandas = true, menu_con_comandas = false, abierta_tras_ok = false;
  // A picker offers no commands: no menu. The track list offers some.
  Paso([&] {
    kd::NotificacionLista n;
    n.id = 1052;
    n.codigo = kd::kNmTapAndHold;
    n.x = 100;
    n.y = 100;
    kd::DialogoSuperior()->Envia(kd::kWmNotify, 1052, reinterpret_cast<intptr_t>(&n));
    menu_sin_comandas = kd::DialogoSuperior()->MenuAbierto();
  });
  Cancela();
  EXPECT_EQ(Pregunta_Ruta(&visor), nullptr);

  // The map list has commands but no default one: a double tap does
  // nothing; OK without a row keeps the dialog open.
  Mapas();
  TocaFila(0, true);
  Paso([&] {
    kd::NotificacionLista n;
    n.id = 1052;
    n.codigo = kd::kNmTapAndHold;
    n.x = 100;
    n.y = 100;
    kd::DialogoSuperior()->Envia(kd::kWmNotify, 1052, reinterpret_cast<intptr_t>(&n));
    menu_con_comandas = kd::DialogoSuperior()->MenuAbierto();
    kd::DialogoSuperior()->CierraMenu();
    Tabla().Selecciona(-1);
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
    abierta_tras_ok = !kd::DialogoSuperior()->Terminado();
    EXPECT_EQ(Forma().seleccion, -1);
  });
  Cancela();
  Execute_Dialog_Lista_Mapas(&visor);
  EXPECT_FALSE(menu_sin_comandas);
  EXPECT_TRUE(menu_con_comandas);
  EXPECT_TRUE(abierta_tras_ok);
  EXPECT_TRUE(visor.comandas.empty());
}

TEST_F(Listas, CommandsGoToTheViewWithOrWithoutTheSelectedObject) {
  Llena();
  int fila_tras = -2;
  Comanda(1, 753);
  Comanda(-1, 709);
  Paso([&] {
    fila_tras = Tabla().GetSelected();
    EXPECT_EQ(kd::DialogoSuperior()->Foco(), 1052);
  });
  Cancela();
  Execute_Dialog_Lista_Vuelos(&visor);
  ASSERT_EQ(visor.comandas.size(), 2u);
  EXPECT_EQ(visor.comandas[0], std::string("753 on ") + doc.vuelos.vuelos[1].nombre.c_str());
  EXPECT_EQ(visor.comandas[1], "709");
  EXPECT_EQ(fila_tras, -1);
}

TEST_F(Listas, ADoubleTapRunsTheDefaultCommandOnTheRow) {
  Llena();
  TocaFila(1, true);
  Cancela();
  Execute_Dialog_Lista_Waypoints(&visor);
  ASSERT_EQ(visor.comandas.size(), 1u);
  EXPECT_EQ(visor.comandas[0].substr(0, 7), "451 on ");
  EXPECT_EQ(visor.objetos[0], &(*doc.BalizasUserN())[1]);
}

TEST_F(Listas, ACommandThatClosesTheListedDataLeavesAnEmptyTable) {
  Llena();
  // The view closes the user waypoint file (403) or the edited route (805).
  visor.al_ejecutar = [this](int id) {
    if (id == 403) doc.balizas.ficheros.Quita(doc.balizas.ficheros.Busca_Indice(doc.BalizasUserN()));
    if (id == 805) doc.rutas.rutas.Quita(doc.rutas.rutas.Busca_Indice(ruta));
  };
  int filas = -1;
  std::string estado;
  Comanda(-1, 403);
  Paso([&] { filas = Tabla().GetItemCount(); });
  Comanda(-1, 408);  // no file: no new waypoint
  Cancela();
  Execute_Dialog_Lista_Waypoints(&visor);
  EXPECT_EQ(filas, 0);
  Comanda(-1, 805);
  Paso([&] {
    filas = Tabla().GetItemCount();
    estado = kd::DialogoSuperior()->GetDlgItemText(1157);
  });
  Comanda(-1, 858);
  Cancela();
  EXPECT_FALSE(Execute_Dialog_Edit_Ruta(&visor, ruta));
  EXPECT_EQ(filas, 0);
  EXPECT_EQ(estado, "");
  visor.al_ejecutar = nullptr;
}

// A kind whose command 5000 opens another list form.
class FormaQueAbre : public TForm_Lista_Rutas {
 public:
  using TForm_Lista_Rutas::TForm_Lista_Rutas;
  bool Comanda_Propia(int id, uintptr_t p) override {
    if (id != 5000) return TForm_Lista_Rutas::Comanda_Propia(id, p);
    segunda = new TForm_Lista_Preg_Rutas(visor);
    fin_segunda = segunda->Ejecuta();
    ventana_segunda = segunda->dialogo;
    return true;
  }
  int OnOk() override {
    oks++;
    return TForm_Lista::OnOk();
  }
  TForm_Lista_Preg_Rutas* segunda = nullptr;
  int fin_segunda = 0;
  void* ventana_segunda = this;
  int oks = 0;
};

TEST_F(Listas, AFormOpenedAboveAnotherGetsItsOwnMessages) {
  Llena();
  FormaQueAbre primera(&visor);
  kd::TDialogo* d1 = nullptr;
  Paso([&] {
    d1 = kd::DialogoSuperior();
    d1->Envia(kp::kWmCommand, 5000, 0);
  });
  // The second form is on top: its window's OK chooses its selected route.
  Paso([&] {
    EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 2);
    EXPECT_EQ(&Forma(), primera.segunda);
    EXPECT_EQ(primera.segunda->dialogo, kd::DialogoSuperior());
    EXPECT_EQ(primera.dialogo, d1);
    Tabla().Selecciona(0);
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
  });
  // Back on the first: its OK with a row ends it.
  Paso([&] {
    EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 1);
    EXPECT_EQ(&Forma(), &primera);
    EXPECT_EQ(Ventana_Padre_Dialogos(), d1);
    Tabla().Selecciona(0);
    d1->Envia(kp::kWmCommand, kd::kIdOk, 0);
  });
  EXPECT_EQ(primera.Ejecuta(), kd::kIdOk);
  ASSERT_NE(primera.segunda, nullptr);
  EXPECT_EQ(primera.fin_segunda, kd::kIdOk);
  EXPECT_EQ(primera.segunda->elegida, ruta);
  EXPECT_EQ(primera.oks, 1) << "the second window's OK went to the second form";
  EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 0);
  EXPECT_EQ(Ventana_Padre_Dialogos(), v);
  delete primera.segunda;
  // With no form open a message is dropped.
  kd::PlantillaDialogo p;
  kd::TDialogo suelto(p, 96, nullptr);
  EXPECT_EQ(TForm_Lista::DlgProc(suelto, kp::kWmCommand, kd::kIdOk, 0), 0);
}

// --- the kinds ---

TEST_F(Listas, EachKindTakesItsRowsColumnsAndCommandsInOrder) {
  Mapas();  // first: the view is centred on the maps
  Llena();
  kt_test::WriteFile(dir.file("r.hdr"), "BYTEORDER I\nNROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 2.0005\nULYMAP 41.9995\n"
                                        "XDIM 0.001\nYDIM 0.001\nNODATA -9999\n");
  kt_test::WriteFile(dir.file("r.bil"), std::string(8, '\x10'));
  kt_test::WriteFile(dir.file("r.prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
  TPuntoCoord dentro;
  ASSERT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(vector2D(kEsquina.x + 100, kEsquina.y - 100), dentro, -1));
  const int moviles = doc.control_flota.Numero_Moviles();
  ASSERT_GE(moviles, 1);
  const struct {
    const char* legend;
    std::function<TForm_Lista*()> crea;
    int filas;
    std::vector<int> columnas;
    std::vector<int> comandas;  // with no row selected
  } casos[] = {
      {"tracks", [&] { return new TForm_Lista_Tracks(&visor); }, 2, {133, 109, 116}, {709, 701, 10}},
      {"waypoints", [&] { return new TForm_Lista_Balizas(&visor, doc.BalizasUserN()); }, 3, {701, 702, 707},
       {408, 10, 123, 10, 406, 407, 403, 412}},
      {"routes", [&] { return new TForm_Lista_Rutas(&visor); }, 1, {1201, 1202}, {803, 801, 10, 123}},
      {"route editor", [&] { return new TForm_Edit_Ruta(&visor, ruta); }, 4, {701, 1301, 1303, 1302, 1401},
       {804, 10, 857, 858, 10}},
      {"maps", [&] { return new TForm_Lista_Mapas(&visor); }, 1, {802, 805}, {301, 353, 354, 123, 355, 10, 340}},
      {"maps at a point", [&] { return new TForm_Lista_Mapas_Disp(&visor, dentro); }, 2, {802, 805, 826}, {}},
      {"map manager", [&] { return new TForm_Maps_Manager(&visor); }, 2, {802, 805, 826},
       {301, 353, 354, 123, 355, 10, 340}},
      // (the model opened here, after the map manager's row at the view's centre)
      {"elevation models",
       [&] {
         EXPECT_NE(doc.AbrirRelieve(Interno("r.hdr"), false), nullptr);
         return new TForm_Lista_DEMs(&visor);
       },
       1, {1601}, {601, 653, 650}},
      {"mobiles", [&] { return new TForm_Lista_Moviles(&visor); }, moviles, {605, 904, 21, 607}, {280, 285, 286}},
      {"route picker", [&] { return new TForm_Lista_Preg_Rutas(&visor); }, 1, {1201, 1202}, {}},
      {"waypoint picker", [&] { return new TForm_Lista_Preg_Balizas(&visor, ruta); }, 4, {701, 702, 707}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::unique_ptr<TForm_Lista> f(c.crea());
    EXPECT_EQ(f->elementos.Numero(), c.filas);
    std::vector<int> columnas, comandas;
    for (int j = 0; j < f->campos.Numero(); j++) columnas.push_back(f->campos[j].codigo);
    EXPECT_EQ(columnas, c.columnas);
    TVectorComandas popup;
    f->Comandas_Popup(popup);
    for (int i = 0; i < popup.Numero(); i++) comandas.push_back(popup[i].id);
    EXPECT_EQ(comandas, c.comandas);
  }
}

TEST_F(Listas, TheMapManagerTicksOpenMapsFirstAndMovesOnlyAmongThem) {
  Mapas();
  std::vector<std::string> antes, despues, carpetas;
  std::vector<int> iconos;
  int sel_tras_cargar = 0;
  std::vector<std::string> orden_tras;
  Paso([&] {
    antes = Columna(0);
    carpetas = Columna(2);
    EXPECT_EQ(Forma().Icono_Item(0, 0), 1);
    EXPECT_EQ(Forma().Icono_Item(1, 0), 0);
    EXPECT_EQ(kd::DialogoSuperior()->GetDlgItemText(1194), "LOAD / UNLOAD");
  });
  // The extra button on the lower row loads that map.
  Paso([] { Tabla().Selecciona(1); });
  Toca(1194);
  Paso([&] {
    despues = Columna(0);
    sel_tras_cargar = Tabla().GetSelected();
    for (int i = 0; i < Tabla().GetItemCount(); i++) iconos.push_back(Tabla().GetItemImage(i));
  });
  // Arrows: up on the first row and down on the last open map do nothing;
  // down on the first moves that map one place in the drawing order.
  std::vector<std::string> dibujo, dibujo_tras;
  Comanda(0, 1012);
  Comanda(1, 1013);
  Paso([&] {
    EXPECT_EQ(Columna(0), despues);
    dibujo = Mostrados();
  });
  Comanda(0, 1013);
  int sel_tras_mover = -2;
  Paso([&] {
    dibujo_tras = Mostrados();
    sel_tras_mover = Tabla().GetSelected();
  });
  Cancela();
  Execute_Maps_Manager(&visor);
  ASSERT_EQ(antes.size(), 2u);
  ASSERT_EQ(despues.size(), 2u);
  // "Map Folder" as the screen shows paths, with '/'.
  EXPECT_EQ(carpetas, std::vector<std::string>(2, dir.path()));
  EXPECT_EQ(doc.charts.abiertos.Numero(), 2);
  EXPECT_EQ(sel_tras_cargar, -1);
  EXPECT_EQ(iconos, (std::vector<int>{1, 1}));
  EXPECT_EQ(sel_tras_mover, 1);
  ASSERT_EQ(dibujo.size(), 2u);
  // The map of row 0, one place later in the drawing order (where there is
  // a place after it).
  std::vector<std::string> esperado = dibujo;
  const auto i = std::find(esperado.begin(), esperado.end(), despues[0]);
  ASSERT_NE(i, esperado.end());
  if (i + 1 != esperado.end()) std::iter_swap(i, i + 1);
  EXPECT_EQ(dibujo_tras, esperado);
}

// The map index rebuilt while the manager is open (the map reading that
// goes on after the user stops waiting for it): the rebuild frees every
// entry the rows were taken from. A row acts on the map it names, found
// again, or on nothing when that file is gone (ctest runs this once more
// where freed addresses are reused).
TEST_F(Listas, TheMapManagersRowsActOnTheMapTheyNameAfterARebuild) {
  TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(dir.path()) + "\\kartovel").c_str());
  for (const double s : {4.0, 8.0, 16.0}) Escribe_Mapa(s);
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kp::FromSystemPath(dir.path()).c_str()), -1);
  TIndiceMapas* ix = doc.indice_mapas;
  ix->carpetas_prueba = &carpetas;
  auto reconstruye = [ix] { std::thread([ix] { ix->Crea_Indice(nullptr, true); }).join(); };
  reconstruye();
  auto filas = [] {
    std::vector<std::string> n;
    auto& f = dynamic_cast<TForm_Maps_Manager&>(Forma());
    for (int i = 0; i < f.filas.Numero(); i++) n.push_back(f.filas[i].nombre.nom_fitx_ext());
    return n;
  };
  auto fila_de = [&](const char* nombre) {
    const std::vector<std::string> n = filas();
    return static_cast<int>(std::find(n.begin(), n.end(), nombre) - n.begin());
  };
  std::vector<std::string> antes, tras_m40, tras_m80;
  // m40's file goes and the index is rebuilt; its row then opens nothing.
  Paso([&] {
    antes = filas();
    std::remove(dir.file("m40.imp").c_str());
    reconstruye();
    Tabla().Selecciona(fila_de("m40.imp"));
  });
  Toca(1194);
  Paso([&] {
    tras_m40 = filas();
    EXPECT_EQ(doc.charts.Busca_Mapa_Nombre(Interno("m40.imp")), nullptr);
    reconstruye();
    Tabla().Selecciona(fila_de("m160.imp"));
  });
  // "Open map..." from a row's pop-up acts on no row: it runs with the
  // index lists free (the map it opens brings its entry up to date).
  bool listas_libres = false;
  visor.al_ejecutar = [&](int id) {
    if (id != 301) return;
    TUsoIndiceMapas cambio(ix, true);
    listas_libres = cambio.Libre();
  };
  Paso([&] { Forma().Lanza_Comanda(301); });
  // A context command on a row after a rebuild gets the entry it names.
  Paso([&] { Forma().Lanza_Comanda(123); });
  Paso([&] {
    reconstruye();
    Tabla().Selecciona(fila_de("m80.imp"));
  });
  Toca(1194);
  Paso([&] { tras_m80 = filas(); });
  Cancela();
  Execute_Maps_Manager(&visor);
  ix->carpetas_prueba = nullptr;
  std::sort(antes.begin(), antes.end());
  std::sort(tras_m40.begin(), tras_m40.end());
  EXPECT_EQ(antes, (std::vector<std::string>{"m160.imp", "m40.imp", "m80.imp"}));
  EXPECT_EQ(tras_m40, (std::vector<std::string>{"m160.imp", "m80.imp"})) << "filled again without m40";
  visor.al_ejecutar = nullptr;
  ASSERT_GE(visor.comandas.size(), 2u);
  EXPECT_EQ(visor.comandas[visor.comandas.size() - 2], "301");
  EXPECT_TRUE(listas_libres) << "the index lists held while a map is opened";
  EXPECT_EQ(visor.comandas.back(), "123 on " + std::string(Interno("m160.imp").c_str()));
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_EQ(doc.charts.abiertos[0].nombre, Interno("m80.imp")) << "the row's own map, and no other";
  EXPECT_EQ(tras_m80, (std::vector<std::string>{"m80.imp", "m160.imp"})) << "m80 open, first";
}

TEST_F(Listas, TheRouteEditorMovesAndAddsPoints) {
  Llena();
  const struct {
    const char* legend;
    int fila;
    int comanda;
    std::vector<std::string> puntos;
    int seleccion;
  } casos[] = {
      {"first point up", 0, 857, {"P1", "P2", "P3", "P4"}, -1},
      {"last point down", 3, 858, {"P1", "P2", "P3", "P4"}, -1},
      {"no point up", -1, 857, {"P1", "P2", "P3", "P4"}, -1},
      {"second point up", 1, 857, {"P2", "P1", "P3", "P4"}, 0},
      {"third point down", 2, 858, {"P1", "P2", "P4", "P3"}, 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::vector<std::string> original = Nombres(*ruta);
    int sel = -2;
    Comanda(c.fila, c.comanda);
    Paso([&] {
      sel = Tabla().GetSelected();
      EXPECT_EQ(Columna(0), c.puntos);
    });
    Cancela();
    EXPECT_FALSE(Execute_Dialog_Edit_Ruta(&visor, ruta));
    EXPECT_EQ(Nombres(*ruta), c.puntos);
    EXPECT_EQ(sel, c.seleccion);
    // Back to the original order.
    for (int i = 0; i < 4; i++)
      for (int k = i; k < 4; k++)
        if (original[i] == (*ruta)[k].nom.c_str()) ruta->Swap(i, k);
  }

  // 804 picks a user waypoint and inserts a copy before the selected point
  // (selected afterwards), or appends it with none selected.
  Comanda(1, 804);
  Paso([] {
    EXPECT_EQ(Forms_Lista_Abiertos.Numero(), 2);
    Tabla().Selecciona(1);  // PEAK
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
  });
  int sel = -2;
  Paso([&] { sel = Tabla().GetSelected(); });
  Comanda(-1, 804);
  Paso([] {
    Tabla().Selecciona(2);  // LAKE
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
  });
  // OK with nothing selected ends the editor as confirmed.
  Paso([] {
    Tabla().Selecciona(-1);
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
  });
  EXPECT_TRUE(Execute_Dialog_Edit_Ruta(&visor, ruta));
  EXPECT_EQ(Nombres(*ruta), (std::vector<std::string>{"P1", "PEAK", "P2", "P3", "P4", "LAKE"}));
  EXPECT_EQ(sel, 1);
  EXPECT_NE(&(*ruta)[1], &(*doc.BalizasUserN())[1]) << "a copy, not the user's waypoint";
  EXPECT_EQ(doc.BalizasUserN()->Numero(), 3);
}

TEST_F(Listas, ANewWaypointJoinsTheListOnlyWhenItsDialogConfirms) {
  Llena();
  DialogoBaliza dialogo;
  Set_Dialogos_Motor(&dialogo);
  Comanda(-1, 408);
  Paso([] { EXPECT_EQ(Columna(0), (std::vector<std::string>{"CAMP", "PEAK", "LAKE"})); });
  Paso([&dialogo] { dialogo.respuesta = true; });
  Comanda(0, 408);
  int sel = -2;
  Paso([&] {
    sel = Tabla().GetSelected();
    EXPECT_EQ(Columna(0), (std::vector<std::string>{"CAMP", "PEAK", "LAKE", "NEW"}));
    EXPECT_EQ(kd::DialogoSuperior()->GetDlgItemText(1157), "4");
  });
  Cancela();
  Execute_Dialog_Lista_Waypoints(&visor);
  Set_Dialogos_Motor(nullptr);
  EXPECT_EQ(dialogo.preguntas, 2);
  EXPECT_EQ(Nombres(*doc.BalizasUserN()), (std::vector<std::string>{"CAMP", "PEAK", "LAKE", "NEW"}));
  EXPECT_EQ(sel, 3);
}

TEST_F(Listas, TheRoutePointPickerRemembersTheLastOkRow) {
  Llena();
  // Cancel at once: -1.
  Cancela();
  EXPECT_EQ(Pregunta_Baliza_Ruta(&visor, ruta), -1);
  // A route the document does not hold: OK stays open, Cancel gives the row.
  TRuta suelta(nullptr);
  for (const char* n : {"A", "B", "C"}) {
    auto* w = new TBaliza(&suelta);
    w->nom = n;
    suelta.Anyade(*w, -1, false);
  }
  bool abierta = false;
  std::string titulo;
  Comanda(2, kd::kIdOk);
  Paso([&] {
    abierta = !kd::DialogoSuperior()->Terminado();
    titulo = kd::DialogoSuperior()->Titulo();
  });
  Cancela();
  EXPECT_EQ(Pregunta_Baliza_Ruta(&visor, &suelta), 2);
  EXPECT_TRUE(abierta);
  EXPECT_EQ(titulo, Idioma_Balizas[8]);
  // The document's route: a double tap chooses.
  TocaFila(3, true);
  EXPECT_EQ(Pregunta_Baliza_Ruta(&visor, ruta, "Start"), 3);
}

TEST_F(Listas, NoMapAtThePointGivesAnEmptyTableAndNoAnswer) {
  Mapas();
  TStringNomFitx fichero("untouched");
  TPuntoCoord lejos(-60.0, -30.0);
  int filas = -1;
  Paso([&] {
    filas = Tabla().GetItemCount();
    kd::DialogoSuperior()->Envia(kp::kWmCommand, kd::kIdOk, 0);
    EXPECT_FALSE(kd::DialogoSuperior()->Terminado());
  });
  Cancela();
  EXPECT_FALSE(Execute_Mapas_Disponibles(&visor, lejos, fichero));
  EXPECT_EQ(filas, 0);
  EXPECT_STREQ(fichero.c_str(), "untouched");
  // Inside the maps: both offered; a double tap on a row answers its file.
  TPuntoCoord dentro;
  ASSERT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(vector2D(kEsquina.x + 500, kEsquina.y - 500), dentro, -1));
  std::vector<std::string> nombres;
  Paso([&] { nombres = Columna(0); });
  TocaFila(0, true);
  EXPECT_TRUE(Execute_Mapas_Disponibles(&visor, dentro, fichero));
  EXPECT_EQ(nombres.size(), 2u);
  EXPECT_NE(fichero, "untouched");
}

// The rows are the form's own: an index build on another thread runs to
// its end while the dialog is open, and the rows still name the maps and
// their scales, and answer a file.
TEST_F(Listas, TheMapsAtAPointLetTheIndexBeRebuiltWhileTheDialogIsOpen) {
  Mapas();
  TPuntoCoord dentro;
  ASSERT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(vector2D(kEsquina.x + 500, kEsquina.y - 500), dentro, -1));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kp::FromSystemPath(dir.path()).c_str()), -1);
  doc.indice_mapas->carpetas_prueba = &carpetas;
  std::future<void> construccion;
  bool construida = false;
  std::vector<std::string> nombres, escalas;
  Paso([&] {
    construccion = std::async(std::launch::async, [this] { doc.indice_mapas->Crea_Indice(nullptr, true); });
    construida = construccion.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    nombres = Columna(0);
    escalas = Columna(1);
  });
  TocaFila(0, true);
  TStringNomFitx fichero;
  EXPECT_TRUE(Execute_Mapas_Disponibles(&visor, dentro, fichero));
  construccion.get();
  doc.indice_mapas->carpetas_prueba = nullptr;
  EXPECT_TRUE(construida) << "the build waited for the dialog";
  EXPECT_EQ(nombres, (std::vector<std::string>{"m40.imp", "m80.imp"}));
  ASSERT_EQ(escalas.size(), 2u);
  EXPECT_NE(escalas[0], escalas[1]);
  EXPECT_NE(DString(fichero.c_str()).strstr("m40.imp"), -1) << fichero.c_str();
}

// --- the pictures ---

TEST_F(Listas, TheTrackListRouteEditorAndMapManagerEqualTheirReferences) {
  Mapas();
  Llena();
  Paso([this] {
    Tabla().Selecciona(0);
    Redibuja();
  });
  Paso([this] {
    ComparaDorada("listas", "lista_tracks.png");
    b->Key(static_cast<int>(kp::kVkEscape));
  });
  Execute_Dialog_Lista_Vuelos(&visor);
  Paso([this] {
    Tabla().Selecciona(1);
    Redibuja();
  });
  Paso([this] {
    ComparaDorada("listas", "edita_ruta.png");
    b->Key(static_cast<int>(kp::kVkEscape));
  });
  Execute_Dialog_Edit_Ruta(&visor, ruta);
  Paso([this] {
    ComparaDorada("listas", "gestor_mapas.png");
    b->Key(static_cast<int>(kp::kVkEscape));
  });
  Execute_Maps_Manager(&visor);
  EXPECT_TRUE(pasos.empty());
}

}  // namespace

namespace {

TEST_F(Listas, TheEngineAsksThroughTheRegisteredDialogs) {
  Llena();
  Mapas();
  TKartovelEngineInterface interfaz;
  interfaz.visor = &visor;
  TDialogosKartovel dialogos;
  dialogos.Registra();
  // The route point picker with the engine's title; a double tap answers.
  std::string titulo;
  Paso([&] { titulo = kd::DialogoSuperior()->Titulo(); });
  TocaFila(2, true);
  EXPECT_EQ(Pregunta_Baliza_Ruta(*ruta, "Start here"), 2);
  EXPECT_EQ(titulo, "Start here");
  // The maps at a point, asked by the common view.
  TStringNomFitx fichero;
  TPuntoCoord dentro;
  ASSERT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(vector2D(kEsquina.x + 100, kEsquina.y - 100), dentro, -1));
  TocaFila(1, true);
  EXPECT_TRUE(Execute_Mapas_Disponibles(static_cast<TVisor_Kartovel_Comun*>(&visor), dentro, fichero));
  EXPECT_NE(DString(fichero.c_str()).strstr(".imp"), -1) << fichero.c_str();
  // The view's own command opens the track list.
  std::string visto;
  Paso([&] { visto = kd::DialogoSuperior()->Titulo(); });
  Cancela();
  EXPECT_TRUE(visor.TVisor_KartovelQuivet::Ejecuta_Comanda(702, false, nullptr));
  EXPECT_EQ(visto, "Track list");
  // The view's list commands open their forms.
  const struct {
    const char* legend;
    void (*orden)();
    std::string titulo;
  } listas[] = {
      {"tracks", [] { Execute_Dialog_Lista_Vuelos(); }, "Track list"},
      {"waypoints", [] { Execute_Dialog_Lista_Waypoints(); }, "Waypoints: "},
      {"routes", [] { Execute_Dialog_Lista_Rutas(); }, "Routes"},
      {"maps", [] { Execute_Dialog_Lista_Mapas(); }, Idioma_Menu[97]},
      {"elevation models", [] { Execute_Dialog_Lista_DEMs(); }, "Elevation models"},
      {"mobiles", [] { Execute_Dialog_Lista_Moviles(); }, "Mobiles"},
      {"map manager", [] { Execute_Maps_Manager(); }, "Maps and layers"},
  };
  for (const auto& l : listas) {
    SCOPED_TRACE(l.legend);
    std::string titulo_visto;
    Paso([&] { titulo_visto = kd::DialogoSuperior()->Titulo(); });
    Cancela();
    l.orden();
    EXPECT_EQ(titulo_visto.substr(0, l.titulo.size()), l.titulo);
  }
  // The route editor and the user's waypoint picker.
  Cancela();
  Execute_Dialog_Edit_Ruta(*ruta);
  TocaFila(1, true);
  TBaliza* elegida = Pregunta_Balizas_Usuario();
  ASSERT_NE(elegida, nullptr);
  EXPECT_STREQ(elegida->nom.c_str(), "PEAK");
  EXPECT_TRUE(pasos.empty());
}

}  // namespace
