// The options sheet over the 240 x 320 program window: the page sequence
// (tab titles, parameters, no pages), the sheet of each mode, the
// moving-map page and the folders page over fixture folders holding maps,
// and the sheet's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogosGuion.hpp"
#include "PantallaDialogos.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Dispositivo.hpp"
#include "dialogs/DlgBaliza.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/files/SelectorCarpetas.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "dialogs/options/SecuenciaOpciones.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "services/Config.hpp"
#include "services/ConfigListas.hpp"
#include "services/ConfigPuertos.hpp"
#include "graphics/context/ColorIG.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/ProcesosLentos.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "gps/ListaProtocolos.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;
namespace fs = std::filesystem;
using kd::TDialogo;

// A UTM map of 100 x 80 pixels, one metre a pixel, over image `imagen`.
std::string Mapa(const std::string& imagen) {
  // The calibration points fix the scale: 100 pixels to the right add 100 m of easting (400000 to
  // 400100), and 80 pixels down take 80 m of northing (4600000 to 4599920).
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=" + imagen + "\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T,400000,4600000\r\nP1=100,0,31T,400100,4600000\r\nP2=0,80,31T,400000,4599920\r\n</Calibration>\r\n";
}

// Gives each test a small device folder tree and puts the changed global settings back afterwards.
// Tests queue their steps first and then run a sheet, which works through the steps until one of
// them closes it.
class HojaOpciones : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    TListaDatums& g = Lista_Datums();
    // The datum and projection lists are global and outlive a test, so they are filled by the
    // first test that finds them empty.
    if (g.Numero() == 0) {
      DString error;
      ASSERT_TRUE(g.LeeBin(TStringNomFitx(kp::FromSystemPath("../bin/datumsb.dat").c_str()), error)) << error.c_str();
    }
    if (Lista_Proyecciones()->Numero() == 0) Lista_Proyecciones()->Init();
    LProtocolos.Init();
    TConfig& c = config_global;
    // Settings of different types are kept as text through their common base, so one list can hold
    // and restore them. A setting that a new test changes should be added here, or its value leaks
    // into later tests.
    for (TvarConfig* var : std::initializer_list<TvarConfig*>{
             &c.Modo_Intervalo_Grabacion, &c.Intervalo_Grabacion, &c.Intervalo_Grabacion_Dist,
             &c.Nom_Bitmap_MovingMap, &c.dir_icons__movingmap_2, &c.ColorInicial__Movingmap, &c.Nombre_Fitx_Alarma,
             &c.Voice_Message_GPS_Connect, &c.Unidad_Anillo, &c.Vuelos, &c.Vuelos_moving_map, &c.Balizas, &c.Rutas,
             &c.Perfiles, &c.Dir_Mapas.Maps2, &c.Num_Max_Mapas}) {
      DString valor;
      var->GetValorStr(valor);
      guardados_.emplace_back(var, valor);
    }
    carpetas_.Copia(c.Dir_Mapas);
    // With no port configured, registro_ stays null and TearDown leaves the ports alone.
    if (c.Puertos.Existe(0)) {
      registro_ = std::make_unique<TConfigPuerto>(c);
      c.Puertos.Copia(0, *registro_);
    }
    exe_ = TStringNomFitx::Ret_Path_Exe();
    fs::create_directories(dir.file("prog"));
    // The added "\\x" fills the place of the program's file name, which a path to an executable
    // ends with. TearDown adds the same to the folder it saved.
    TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(dir.file("prog")) + "\\x").c_str());
    // The device: two map folders with one map each, an icon folder.
    for (const char* m : {"mapas1/uno", "mapas2/dos"}) {
      // For "mapas1/uno" this is device/mapas1/uno.imp, whose text names i_uno.bmp. No such image
      // is written; the tests look at the map files' names.
      const std::string f = dir.file(std::string("device/") + m + ".imp");
      fs::create_directories(fs::path(f).parent_path());
      kt_test::WriteFile(f, Mapa("i_" + fs::path(f).stem().string() + ".bmp"));
    }
    fs::create_directories(dir.file("device/iconos"));
    // Two bitmaps whose extensions differ in case, and a text file that the icon list has to leave
    // out.
    for (const char* f : {"A1_red.BMP", "b.bmp", "notes.txt"}) kt_test::WriteFile(dir.file(std::string("device/iconos/") + f), "x");
    raiz = kp::FromSystemPath(dir.file("device"));
    kd::Set_Raiz_Dispositivo(raiz);
    c.dir_icons__movingmap_2 = (raiz + "\\iconos").c_str();
    // The tests start with mapas1 alone in the list; mapas2 exists on the device but is not
    // listed, so that they can add it or change to it.
    Pon_Carpetas({raiz + "\\mapas1"});
  }
  void TearDown() override {
    // The index a test hands over is a local of its body and is already destroyed here, so the
    // pointer is dropped before anything else.
    Set_Indice_Mapas_Opciones(nullptr);
    kd::Set_Raiz_Dispositivo("");
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    config_global.Dir_Mapas.Copia(carpetas_);
    for (auto& [var, valor] : guardados_) var->SetValorStr(valor.c_str());
    if (registro_) config_global.Puertos.Solo_1_Puerto(*registro_);
    PantallaDialogos::TearDown();
  }

 public:
  // Replaces the whole list of map folders and saves it, so that the stored value agrees with the
  // one in memory when a page opens.
  static void Pon_Carpetas(const std::vector<std::string>& carpetas) {
    TConfigDirMapas& d = config_global.Dir_Mapas;
    d.Borra_Todo(true);
    for (const std::string& s : carpetas) d.Inserta_En_VectorP(new DString(s.c_str()), -1);
    d.Guarda();
  }
  // Reads the registry store directly and not config_global, which lets a test tell a value that
  // was written from one that was changed in memory.
  static std::string Guardado(const char* seccion, const char* clave) {
    std::string v;
    kp::RegistryRead(std::string("HKLM\\SOFTWARE\\Kartovel\\") + seccion, clave, v);
    return v;
  }
  // The sheet running, its shown page reached through Dlg().
  void EnHoja() {
    // Queue this before any step that uses hoja_actual: the sheet exists only while it runs, so
    // its pointer has to be fetched then. A failed ASSERT inside a step leaves that lambda, not
    // the test.
    Paso([] {
      hoja_actual = kd::Hoja_En_Curso();
      ASSERT_NE(hoja_actual, nullptr);
    });
  }
  void Pestana(int i) {
    // Changes the page by a direct call, without taps, for tests where the way to the tab does not
    // matter.
    Paso([i] { ASSERT_TRUE(hoja_actual->Activa(i)); });
  }
  // Taps tab i as a user would: the right arrow at the strip's right end
  // until the tab is in sight (the strip shows whole tabs only), then the
  // tab.
  void TocaPestana(int i) {
    // Whether the strip must scroll is known only when a step runs, so eight steps are queued, as
    // many as the largest sheet tested here has tabs. Those that find the tab already in sight
    // return at once.
    for (int n = 0; n < 8; n++)
      Paso([this, i] {
        // A right edge of 0 marks a tab that is out of sight.
        if (hoja_actual->RectPestana(i).right != 0) return;
        kp::Rect vista{};
        // Any visible tab will do, as just its top and bottom are used, to find the strip's height
        // and middle line.
        for (int k = 0; k < hoja_actual->Paginas(); k++)
          if (hoja_actual->RectPestana(k).right != 0) vista = hoja_actual->RectPestana(k);
        const int h = vista.bottom - vista.top;
        const kp::Rect& p = hoja_actual->Dialogo().posicion;
        // The arrow is taken as a square as high as the strip: with h = 20 in a sheet 240 wide,
        // the tap falls at x = 230.
        b->Tap(p.left + hoja_actual->Dialogo().Ancho() - h / 2, p.top + (vista.top + vista.bottom) / 2);
      });
    Paso([this, i] {
      const kp::Rect r = hoja_actual->RectPestana(i);
      // If the tab is still hidden the step stops here; its empty rectangle would send the tap to
      // the sheet's corner.
      ASSERT_NE(r.right, 0) << "tab " << i << " never came in sight";
      const kp::Rect& p = hoja_actual->Dialogo().posicion;
      b->Tap(p.left + (r.left + r.right) / 2, p.top + (r.top + r.bottom) / 2);
    });
    // Checked in a step of its own, after the one that made the tap.
    Paso([i] { EXPECT_EQ(hoja_actual->Activa(), i); });
  }
  // The page alone in a sheet.
  int Pagina(int numero, kd::ProcedimientoDialogo p, std::vector<kd::PaginaHoja> otras = {}) {
    // Puts the page first in the sheet, with `otras` behind it as tabs 1 and up, and returns the
    // sheet's result. A missing template gives -1 along with a failure. The steps must be queued
    // before the call.
    kd::PaginaHoja pagina;
    if (!kd::Pagina_Recurso(numero, std::move(p), 0, pagina)) {
      ADD_FAILURE() << "no template " << numero;
      return -1;
    }
    otras.insert(otras.begin(), std::move(pagina));
    return Hoja(std::move(otras));
  }
  // In the folder tree titled `titulo`: selects the device folder `nombre`
  // and confirms.
  void EligeCarpeta(const std::string& nombre, const std::string& titulo = "Map folders") {
    Paso([nombre, titulo] {
      EXPECT_EQ(kd::DialogoSuperior()->Titulo(), titulo);
      kd::TTreeView* t = kd::DialogoSuperior()->TreeView(1076);
      ASSERT_NE(t, nullptr);
      // The wanted folder is looked for among the root's direct children only, so a deeper one is
      // not found and the ASSERT below reports it.
      t->Expand(t->GetRoot(), kd::Expansion::Abre);
      for (kd::HTreeItem h : t->Hijos(t->GetRoot()))
        if (t->GetItemText(h) == nombre) t->SelectItem(h);
      ASSERT_EQ(t->GetItemText(t->GetSelection()), nombre);
    });
    // Return goes in a separate step, after the selection has been made and checked.
    Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); });
  }
  // Compares file names with their extension and without their folder, so the fixture's maps need
  // different names to be told apart.
  static bool Indexado(const TIndiceMapas& ix, const char* nombre) {
    for (int i = 0; i < ix.mapas.Numero(); i++)
      if (std::string(ix.mapas[i].nombre.nom_fitx_ext()) == nombre) return true;
    return false;
  }

  // The device folder in the engine's form; the tests join folder names to it with backslashes.
  std::string raiz;
  // Each setting with the text it had before the test. The pointers lead into config_global, to
  // which TearDown writes the texts back.
  std::vector<std::pair<TvarConfig*, DString>> guardados_;
  VectorP<DString> carpetas_{4, 4, true};
  // Copy of the first port's settings, or null if there was none.
  std::unique_ptr<TConfigPuerto> registro_;
  DString exe_;
};

// A page that records the parameter it was started with.
intptr_t parametro_visto = 0;
// The start message carries the page's own record in its last argument, from which the parameter
// is read. Other messages are answered with 0.
intptr_t PaginaParametro(TDialogo& d, uint32_t m, uintptr_t, intptr_t l) {
  if (m == kd::kWmInitDialog) {
    parametro_visto = reinterpret_cast<const kd::PaginaHoja*>(l)->parametro;
    kd::Inicia_Dialogo(d, true);
  }
  return 0;
}

TEST_F(HojaOpciones, SequenceTitlesParameterAndNoPages) {
  TPaginasOpciones s;
  s.titulo = "Options";
  TPageOpciones& p = s.Anyade_Pagina();
  EXPECT_EQ(p.plantilla, 0);
  EXPECT_EQ(p.parametro, 0);
  p.plantilla = 148;
  p.procedimiento = PaginaParametro;
  p.titulo = "&units";
  p.parametro = 7;
  TPageOpciones& q = s.Anyade_Pagina();
  q.plantilla = 182;
  q.procedimiento = Dlg_Opciones_Relieve;
  q.titulo = "re&lief";
  // Kept to check that running the sheet leaves the dialogs' parent window as it found it.
  void* antes = Ventana_Padre_Dialogos();
  EnHoja();
  Paso([] {
    ASSERT_EQ(hoja_actual->Paginas(), 2);
    // The titles are cleaned up for the tabs: the ampersand goes and the first letter becomes a
    // capital, so "&units" turns into "Units" and "re&lief" into "Relief".
    EXPECT_EQ(hoja_actual->Registro(0)->titulo, "Units");
    EXPECT_EQ(hoja_actual->Registro(1)->titulo, "Relief");
    EXPECT_EQ(kd::DialogoSuperior()->Titulo(), "Options");
  });
  Escape();
  // Cleared so that the 7 checked below can come from this run alone.
  parametro_visto = 0;
  EXPECT_EQ(s.Ejecuta_Paginas(), kd::kIdCancel);
  EXPECT_EQ(parametro_visto, 7);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s.paginas[0]->titulo_ancho)), L"Units");
  EXPECT_EQ(Ventana_Padre_Dialogos(), antes);

  // No pages: nothing shown (no step is run), cancelled.
  TPaginasOpciones vacia;
  EXPECT_EQ(vacia.Ejecuta_Paginas(), kd::kIdCancel);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(HojaOpciones, EachModeShowsItsPages) {
  // Mode 0 is the full sheet and mode 1 the GPS page alone; 2 and -1 have no pages and must return
  // without opening anything.
  const struct {
    int modo;
    std::vector<std::string> pestanas;
  } casos[] = {
      {0, {"Maps", "Options", "GPS communication", "Position", "Moving map", "Folders", "Units", "Relief"}},
      {1, {"GPS communication"}},
      {2, {}},
      {-1, {}},
  };
  TDatos_Kartovel_Quivet doc(nullptr);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    // Steps are queued only when a sheet is expected. With no sheet to run them they would stay
    // queued and fail the check after the call.
    if (!c.pestanas.empty()) {
      EnHoja();
      Paso([&c] {
        EXPECT_EQ(kd::DialogoSuperior()->Titulo(), "Options");
        ASSERT_EQ(hoja_actual->Paginas(), static_cast<int>(c.pestanas.size()));
        for (size_t i = 0; i < c.pestanas.size(); i++)
          EXPECT_EQ(hoja_actual->Registro(static_cast<int>(i))->titulo, c.pestanas[i]);
      });
      Escape();
    }
    Dialog_Opciones(doc, c.modo);
    EXPECT_TRUE(pasos.empty());
    EXPECT_EQ(kd::DialogosAbiertos(), 0);
  }
}

TEST_F(HojaOpciones, ChangeThenCancelStaysStored) {
  config_global.Voice_Message_GPS_Connect = true;
  config_global.Vuelos = "\\My Documents";
  Pon_Carpetas({"\\Storage Card\\Maps", "\\My Documents\\Maps"});
  TDatos_Kartovel_Quivet doc(nullptr);
  EnHoja();
  // Tab 4, counted from 0, is the moving-map page of the mode 0 sheet.
  TocaPestana(4);
  Toca(1141);
  Escape();
  Dialog_Opciones(doc, 0);
  // The check box was on and one tap turned it off. The page wrote that at once, so Escape has
  // nothing to take back, in memory or in the store.
  EXPECT_FALSE(config_global.Voice_Message_GPS_Connect);
  EXPECT_EQ(Guardado("TiempoReal", "Voice_Message_GPS_Connect"), "0");
}

// One run of the page: `antes` sets the settings it will open with, `pasos` queues what is done on
// it, and `despues` checks the settings once it has closed.
struct CasoMovil {
  const char* nombre;
  std::function<void()> antes;
  std::function<void(HojaOpciones&)> pasos;
  std::function<void()> despues;
};

TEST_F(HojaOpciones, MovingMapPageStoresEachChange) {
  using H = HojaOpciones;
  // Buttons 1082, 1083 and 1084 choose modes 0, 1 and 2. Field 1049 holds the interval of the
  // current mode, a time or a distance, and 1085 shows its unit.
  const CasoMovil casos[] = {
      {"mode 0: 0 and -3 store nothing, 15 stores 15",
       [] {
         config_global.Modo_Intervalo_Grabacion = 0;
         config_global.Intervalo_Grabacion = 7;
       },
       [](H& t) {
         t.Paso([] {
           EXPECT_EQ(Dlg().IsDlgButtonChecked(1082), 1);
           EXPECT_EQ(Dlg().GetDlgItemText(1049), "7");
           EXPECT_EQ(Dlg().GetDlgItemText(1085), "s");
         });
         t.Escribe(1049, "0");
         // The text is typed in one step and the setting read in the next, with the page still
         // open, which shows that the value is judged as it is typed and not when the page closes.
         t.Paso([] { EXPECT_EQ(config_global.Intervalo_Grabacion, 7); });
         t.Escribe(1049, "-3");
         t.Paso([] { EXPECT_EQ(config_global.Intervalo_Grabacion, 7); });
         t.Escribe(1049, "15");
       },
       [] { EXPECT_EQ(config_global.Intervalo_Grabacion, 15); }},
      {"mode 1 in feet: 100 m shows 328 ft, 328 typed stores 99.9744 m",
       [] {
         config_global.Unidad_Anillo = 4;  // feet
         config_global.Modo_Intervalo_Grabacion = 1;
         config_global.Intervalo_Grabacion_Dist = 100.0;
       },
       [](H& t) {
         t.Paso([] {
           // 100 m / 0.3048 = 328.08 ft, shown without decimals.
           EXPECT_EQ(Dlg().GetDlgItemText(1049), "328");
           EXPECT_EQ(Dlg().GetDlgItemText(1085), "ft");
         });
         t.Escribe(1049, "0");
         t.Paso([] { EXPECT_DOUBLE_EQ(config_global.Intervalo_Grabacion_Dist, 100.0); });
         // Typing the very number shown does not give 100 m back: 328 * 0.3048 = 99.9744.
         t.Escribe(1049, "328");
       },
       [] { EXPECT_NEAR(config_global.Intervalo_Grabacion_Dist, 99.9744, 1e-9); }},
      {"mode 1 shows the stored metres again in feet, no decimals",
       [] {
         config_global.Unidad_Anillo = 4;
         config_global.Modo_Intervalo_Grabacion = 1;
         config_global.Intervalo_Grabacion_Dist = 99.9744;
       },
       [](H& t) { t.Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1049), "328"); }); },
       [] { EXPECT_NEAR(config_global.Intervalo_Grabacion_Dist, 99.9744, 1e-9); }},
      {"mode 1 in metres from mode 0",
       [] {
         config_global.Unidad_Anillo = 0;
         config_global.Modo_Intervalo_Grabacion = 0;
         config_global.Intervalo_Grabacion_Dist = 250.0;
       },
       [](H& t) {
         // The mode is changed on the open page, so the same field has to go over from the time to
         // the distance, and the label to its unit.
         t.Toca(1083);
         t.Paso([] {
           EXPECT_EQ(config_global.Modo_Intervalo_Grabacion, 1);
           // Metres are shown with one decimal, unlike feet.
           EXPECT_EQ(Dlg().GetDlgItemText(1049), "250.0");
           EXPECT_EQ(Dlg().GetDlgItemText(1085), "m");
         });
       },
       [] { EXPECT_EQ(config_global.Modo_Intervalo_Grabacion, 1); }},
      {"mode 2 hides the field and keeps both intervals",
       [] {
         // Both intervals get values of their own, so that a mode change overwriting either would
         // show afterwards.
         config_global.Modo_Intervalo_Grabacion = 0;
         config_global.Intervalo_Grabacion = 9;
         config_global.Intervalo_Grabacion_Dist = 120.0;
       },
       [](H& t) {
         t.Paso([] { EXPECT_TRUE(Dlg().ItemVisible(1049)); });
         t.Toca(1084);
         t.Paso([] {
           EXPECT_FALSE(Dlg().ItemVisible(1049));
           EXPECT_FALSE(Dlg().ItemVisible(1085));
           EXPECT_EQ(Dlg().IsDlgButtonChecked(1082), 0);
         });
       },
       [] {
         EXPECT_EQ(config_global.Modo_Intervalo_Grabacion, 2);
         EXPECT_EQ(config_global.Intervalo_Grabacion, 9);
         EXPECT_DOUBLE_EQ(config_global.Intervalo_Grabacion_Dist, 120.0);
       }},
      {"the icon list: the stored name selected, another chosen",
       [] { config_global.Nom_Bitmap_MovingMap = "A1_red.bmp"; },
       [](H& t) {
         t.Paso([] {
           // The setting has ".bmp" and the file ".BMP"; both lose the extension before they are
           // compared, so the entry is found.
           EXPECT_EQ(Dlg().GetDlgItemText(1017), "A1_red");
           EXPECT_EQ(Dlg().Lista(1017)->Seleccionado(), 0);
         });
         // Entry 1 is b.bmp, as notes.txt is not listed. The setting gets the name without its
         // extension.
         t.EligeEntrada(1017, 1);
       },
       [] { EXPECT_STREQ(config_global.Nom_Bitmap_MovingMap.c_str(), "b"); }},
      {"colour: the one chosen in the colour dialog",
       [] { config_global.ColorInicial__Movingmap = static_cast<int>(TColoresIG::predeterminados[1].Word()); },
       [](H& t) {
         t.Toca(1012);
         // The colour list opens on row 1 because the setting was given the second predefined
         // colour.
         t.Paso([] { EXPECT_EQ(Dlg().ListView(1045)->GetSelected(), 1); });
         t.TocaFila(1045, 0);
         // Confirms the colour dialog; the page beneath stays open until the Escape queued by the
         // loop.
         t.TocaOkTitulo();
       },
       [] {
         EXPECT_EQ(config_global.ColorInicial__Movingmap, static_cast<int>(TColoresIG::predeterminados[0].Word()));
       }},
      {"voice announcement",
       [] { config_global.Voice_Message_GPS_Connect = false; },
       [](H& t) {
         t.Paso([] { EXPECT_EQ(Dlg().IsDlgButtonChecked(1141), 0); });
         t.Toca(1141);
       },
       [] { EXPECT_TRUE(config_global.Voice_Message_GPS_Connect); }},
  };
  // Pagina returns only when the sheet has closed, so the steps and the final Escape are queued
  // before it. As each run ends in Cancel, `despues` also shows that changes are kept in spite of
  // it.
  for (const CasoMovil& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.antes();
    c.pasos(*this);
    Escape();
    EXPECT_EQ(Pagina(142, Dlg_Opciones_MovingMap), kd::kIdCancel);
    c.despues();
  }
}

TEST_F(HojaOpciones, AlarmSoundFollowsTheChooser) {
  // Checked, cancelled: still checked, no file, button off. Checked again
  // with a file: stored, button on. Unchecked: emptied.
  kt_test::SelectorArchivosGuion selector({"", "\\snd\\alarm.wav"});
  // The scripted chooser gives its answers in order: first the empty name of a cancelled choice,
  // then the sound file.
  config_global.Nombre_Fitx_Alarma = "";
  Paso([] {
    EXPECT_EQ(Dlg().IsDlgButtonChecked(1090), 0);
    EXPECT_TRUE(Dlg().ItemActivo(1013));  // enabled at opening
  });
  Toca(1090);
  Paso([] {
    // The box may be checked while no file is stored; it is the button 1013 that follows the file.
    EXPECT_EQ(Dlg().IsDlgButtonChecked(1090), 1);
    EXPECT_STREQ(config_global.Nombre_Fitx_Alarma.c_str(), "");
    EXPECT_FALSE(Dlg().ItemActivo(1013));
  });
  Toca(1090);  // unchecks
  Toca(1090);  // checks: a file is chosen
  Paso([] {
    EXPECT_STREQ(config_global.Nombre_Fitx_Alarma.c_str(), "\\snd\\alarm.wav");
    EXPECT_TRUE(Dlg().ItemActivo(1013));
  });
  Toca(1090);
  Escape();
  EXPECT_EQ(Pagina(142, Dlg_Opciones_MovingMap), kd::kIdCancel);
  EXPECT_STREQ(config_global.Nombre_Fitx_Alarma.c_str(), "");
  // Four taps on the box but two requests: unchecking empties the setting without opening the
  // chooser.
  ASSERT_EQ(selector.peticiones.size(), 2u);
  EXPECT_EQ(selector.peticiones[0].tipo, 39);
  EXPECT_EQ(selector.peticiones[0].titulo, "Sound");
}

// The slow-task display: records what it was asked to show and lets the
// caller wait for the task.
std::vector<std::string> lentos;
// A plain function, because it is passed as a callback pointer; that is why its record is a
// global, which the test clears before use.
bool MuestraLento(TMonitorProc&, const char* titulo, const char* texto, bool&) {
  lentos.push_back(std::string(titulo) + " / " + texto);
  return false;
}

TEST_F(HojaOpciones, FoldersPageWritesListAtOnceAndIndexWhenLeft) {
  lentos.clear();
  SetCallbackProcesosLentos(&MuestraLento);
  TIndiceMapas ix;
  // Built from the single starting folder, so it knows uno.imp and not dos.imp until the page has
  // it read again.
  ix.Crea_Indice(nullptr, true);
  ASSERT_TRUE(Indexado(ix, "uno.imp"));
  ASSERT_FALSE(Indexado(ix, "dos.imp"));
  Set_Indice_Mapas_Opciones(&ix);
  config_global.Vuelos = "\\old";
  kd::PaginaHoja mapas;
  // A second page is needed to have somewhere to go: the index is read when the folders page is
  // left for another tab.
  ASSERT_TRUE(kd::Pagina_Recurso(148, Dlg_Opciones_Mapas, 0, mapas));
  Paso([this] {
    EXPECT_TRUE(b->EntradaTextoActiva());  // the input panel is up on this page
    // The folder is shown with "/"; the settings keep the engine's form.
    EXPECT_EQ(Dlg().GetDlgItemText(1078), "/old");
    EXPECT_EQ(Dlg().Lista(1008)->Seleccionado(), -1);
  });
  // One folder: "Del" does nothing.
  Paso([] { Dlg().Lista(1008)->Selecciona(0); });
  Toca(1088);
  // The list is not allowed to become empty: with one folder left, the stored value stays as it
  // was.
  Paso([this] { EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas1"); });
  Toca(1087);
  EligeCarpeta("mapas2");
  Paso([this, &ix] {
    // The folders are stored in one value, joined by ";", with the added one at the end.
    EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas1;" + raiz + "\\mapas2");
    // The list shows them with "/".
    EXPECT_EQ(kd::TextoEntrada(*Dlg().Lista(1008), 1), Nombre_Mostrado((raiz + "\\mapas2").c_str()).c_str());
    EXPECT_EQ(Dlg().Lista(1008)->Seleccionado(), -1);
    EXPECT_FALSE(Indexado(ix, "dos.imp"));  // not before the page is left
  });
  // Typed as shown, with "/": kept in the engine's form.
  Escribe(1078, "/data");
  // Leaving the page does two things, both checked in the next step: it stores the typed data
  // folder and reads the maps of the changed list.
  Pestana(1);
  Paso([this, &ix] {
    EXPECT_FALSE(b->EntradaTextoActiva());
    EXPECT_TRUE(Indexado(ix, "uno.imp"));
    EXPECT_TRUE(Indexado(ix, "dos.imp"));
    // One field feeds five settings, so "/data" must turn up as "\\data" under each of the keys.
    for (const char* clave : {"Vuelos", "Vuelos_moving_map", "Balizas", "Rutas", "Perfiles"})
      EXPECT_EQ(Guardado("Directorios", clave), "\\data") << clave;
  });
  // Back, remove the first folder: written at once, the index follows
  // only when the page is left again.
  Pestana(0);
  Paso([] { Dlg().Lista(1008)->Selecciona(0); });
  Toca(1088);
  Paso([this, &ix] {
    // The store and the index differ on purpose here: mapas1 is already gone from the list, while
    // its map stays indexed until the page is left.
    EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas2");
    EXPECT_TRUE(Indexado(ix, "uno.imp"));
  });
  Pestana(1);
  Paso([&ix] { EXPECT_FALSE(Indexado(ix, "uno.imp")); });
  // Left without a change: nothing is read.
  Pestana(0);
  Pestana(1);
  Escape();
  // The folders page becomes tab 0 and the maps page tab 1, the numbers used in the steps above.
  EXPECT_EQ(Pagina(151, Dlg_Opciones_Carpetas, {std::move(mapas)}), kd::kIdCancel);
  SetCallbackProcesosLentos(nullptr);
  // Two readings, one for the added folder and one for the removed one. Leaving without a change
  // adds none, and neither does the first Crea_Indice call.
  EXPECT_EQ(lentos, (std::vector<std::string>(2, "Reading maps / Kartovel Wayrix")));
}

TEST_F(HojaOpciones, FoldersPageChangesAFolderAndCancelKeepsTypedPath) {
  TIndiceMapas ix;
  ix.Crea_Indice(nullptr, true);
  Set_Indice_Mapas_Opciones(&ix);
  config_global.Vuelos = "\\old";
  // The only folder changed through 1013; then a typed data folder and
  // Cancel: the path is not stored.
  Paso([] { Dlg().Lista(1008)->Selecciona(0); });
  // 1013 acts on the selected entry and replaces it in place, so it also works on the only folder,
  // which cannot be deleted.
  Toca(1013);
  EligeCarpeta("mapas2");
  Paso([this] {
    EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas2");
    // A changed entry stays selected, whereas adding a folder leaves none selected.
    EXPECT_EQ(Dlg().Lista(1008)->Seleccionado(), 0);
  });
  Escribe(1078, "\\typed");
  Escape();
  EXPECT_EQ(Pagina(151, Dlg_Opciones_Carpetas), kd::kIdCancel);
  // The folder list and the typed path are treated differently: the list was written at the
  // change, but the path waits for the page to be left and is lost on Cancel.
  EXPECT_STREQ(config_global.Vuelos.c_str(), "\\old");
  EXPECT_FALSE(Indexado(ix, "dos.imp"));  // never left through the sheet
}

// Global because the search function is installed as a plain function pointer and can carry no
// state of its own.
std::vector<std::string> tarjetas;
std::vector<std::string> Tarjetas() { return tarjetas; }

TEST_F(HojaOpciones, FoldersPageCardsDoubleTapAndDataFolderChooser) {
  // A reference to the shared function table, changed in place for this test. The copy `antes` is
  // put back at the end, so that later tests do not find Tarjetas there.
  Funciones_Dispositivo& f = TConfigDirMapas::Funciones();
  const Funciones_Dispositivo antes = f;
  f.vinculado = true;
  f.busca_tarjetas = &Tarjetas;
  tarjetas = {"media/u/SDCARD"};
  TIndiceMapas ix;
  ix.Crea_Indice(nullptr, true);
  Set_Indice_Mapas_Opciones(&ix);
  // The storage cards: one folder added, written at once; a second search
  // adds nothing.
  Toca(1172);
  Paso([this] {
    // The card is found as "media/u/SDCARD" and stored in the engine's form, with a leading
    // backslash and backslashes between its parts.
    EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas1;\\media\\u\\SDCARD");
    EXPECT_EQ(Dlg().Lista(1008)->Seleccionado(), -1);
    // Takes the card out again in the settings alone; the list on the page is not refreshed. Entry
    // 0, used next, is mapas1 in both.
    config_global.Dir_Mapas.Quita(1);
    config_global.Dir_Mapas.Guarda();
  });
  // A double tap on the first entry changes it.
  Paso([] {
    Dlg().Lista(1008)->Selecciona(0);
    // Builds the message a list sends on a double click: the control's id in the low 16 bits and
    // the notification code in the high 16.
    Dlg().Envia(kp::kWmCommand, 1008u | (static_cast<uintptr_t>(kd::kDblClk) << 16), 0);
  });
  EligeCarpeta("mapas2");
  Paso([this] { EXPECT_EQ(Guardado("Directorios", "Maps2"), raiz + "\\mapas2"); });
  // The data folder chooser: the index is read first, the chosen folder
  // goes into the five settings and the field.
  Toca(1012);
  // This step runs while the folder chooser is open. The index already has dos.imp because the
  // entry was changed to mapas2 before.
  Paso([&ix] { EXPECT_TRUE(Indexado(ix, "dos.imp")); });
  EligeCarpeta("iconos", "Data folder");
  Paso([this] {
    // The field shows the folder in its display form, while the five settings hold it with
    // backslashes.
    EXPECT_EQ(Dlg().GetDlgItemText(1078), Nombre_Mostrado((raiz + "\\iconos").c_str()).c_str());
    for (const char* clave : {"Vuelos", "Vuelos_moving_map", "Balizas", "Rutas", "Perfiles"})
      EXPECT_EQ(Guardado("Directorios", clave), raiz + "\\iconos") << clave;
  });
  Escape();
  EXPECT_EQ(Pagina(151, Dlg_Opciones_Carpetas), kd::kIdCancel);
  f = antes;
}

TEST_F(HojaOpciones, IconListMatchesNamesWithoutExtension) {
  const std::string carpeta = kp::FromSystemPath(dir.file("device/simbolos"));
  fs::create_directories(dir.file("device/simbolos"));
  for (const char* n : {"Waypoint.BMP", "Other.bmp", "skip.png"}) kt_test::WriteFile(dir.file(std::string("device/simbolos/") + n), "x");
  // The extension is ignored but the case of the name is not: "waypoint" finds nothing. "(none)"
  // takes index 0 and moves the files up by one, so "Other" is at 1. An empty name selects
  // nothing, not "(none)".
  const struct {
    const char* seleccion;
    bool con_ninguno;
    std::vector<std::string> entradas;
    int elegida;
  } casos[] = {
      {"Waypoint", false, {"Other", "Waypoint"}, 1},
      {"Waypoint.bmp", false, {"Other", "Waypoint"}, 1},
      {"waypoint", false, {"Other", "Waypoint"}, -1},
      {"Other", true, {"(none)", "Other", "Waypoint"}, 1},
      {"", true, {"(none)", "Other", "Waypoint"}, -1},
  };
  for (const auto& c : casos) {
    // The moving-map page is used for its list 1017, which is filled anew in each step. The cases
    // share one run of the page, and `casos` lives until that run ends, so capturing `c` by
    // reference holds.
    Paso([&c, carpeta] {
      SCOPED_TRACE(c.seleccion);
      Init_Combo_BMP(Dlg(), 1017, carpeta.c_str(), c.seleccion, c.con_ninguno);
      TControlLista* l = Dlg().Lista(1017);
      std::vector<std::string> entradas;
      // The entries are counted by reading until a text comes back empty, so an entry with an
      // empty name would end the loop early.
      for (int i = 0; !kd::TextoEntrada(*l, i).empty(); i++) entradas.push_back(kd::TextoEntrada(*l, i));
      EXPECT_EQ(entradas, c.entradas);
      EXPECT_EQ(l->Seleccionado(), c.elegida);
      // Starts with a text that no case expects, so an empty result must have been written by
      // Lee_Combo_BMP.
      DString leido("x");
      Lee_Combo_BMP(Dlg(), 1017, leido);
      EXPECT_STREQ(leido.c_str(), c.elegida < 0 ? "" : c.entradas[static_cast<size_t>(c.elegida)].c_str());
    });
  }
  Escape();
  EXPECT_EQ(Pagina(142, Dlg_Opciones_MovingMap), kd::kIdCancel);
}

TEST_F(HojaOpciones, SheetEqualsItsReferenceAt240x320) {
  // The settings shown on the two pictured pages are fixed here, so the pictures do not depend on
  // values left by an earlier run.
  config_global.Modo_Intervalo_Grabacion = 1;
  config_global.Unidad_Anillo = 0;
  config_global.Intervalo_Grabacion_Dist = 100.0;
  config_global.Nom_Bitmap_MovingMap = "A1_red";
  config_global.Nombre_Fitx_Alarma = "";
  config_global.Voice_Message_GPS_Connect = true;
  config_global.Vuelos = "\\My Documents";
  Pon_Carpetas({"\\Storage Card\\Maps", "\\My Documents\\Maps"});
  TDatos_Kartovel_Quivet doc(nullptr);
  EnHoja();
  // Tabs 4 and 5 are the moving-map and folders pages. They are reached by taps, so the strip is
  // pictured scrolled as a user would see it.
  TocaPestana(4);
  ComparaConReferencia("opciones_movingmap.png");
  TocaPestana(5);
  ComparaConReferencia("opciones_carpetas.png");
  Escape();
  // Runs the queued steps, picture comparisons included; the final Escape makes it return.
  Dialog_Opciones(doc, 0);
}

}  // namespace
