// The file chooser over a fixture folder (sizes made sparse), driven
// headless through Get_Nombre_Archivo with the chooser registered: sizes,
// icons and order of the list, a header tap sorting, the save form's
// preselected format and default extension, the remembered folder and the
// recent list, the generic open command's stored format, names not
// offered, Up, OK on a folder, the map index's filter, an unknown kind,
// a name too long for the buffer, and the picture at 240 x 320.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "SesionDialogos.hpp"
#include "base/Mensaje.hpp"
#include "base/VectorI.hpp"
#include "dialogs/files/DialogoArchivos.hpp"
#include "dialogs/files/SelectorCarpetas.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "services/Config.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;
namespace fs = std::filesystem;

namespace {

// Ids of the chooser's controls: the name box, the folder text, the format list and the file list.
constexpr int kNombre = 1053, kCarpeta = 1046, kFormatos = 1017, kLista = 1045;

// Stands in for the message box: it answers RESP_OK at once, so nothing waits for a user, and
// keeps what it was asked to show as "caption|text|flags". Both strings must be non-null, since
// they are put into std::string.
struct CajaGrabadora : TCajaMensajes {
  std::vector<std::string> vistas;
  int Muestra(void*, const char* text, const char* caption, unsigned flags) override {
    vistas.push_back(std::string(caption) + "|" + text + "|" + std::to_string(flags));
    return RESP_OK;
  }
};

// Gives the tests a small card folder and a registered chooser. A test queues its steps first;
// they run inside Get_Nombre_Archivo, whose modal loop ends when a step closes the chooser.
// Results are therefore checked after that call.
class Selector : public kt_test::SesionDialogos {
 protected:
  // Loads the language once for the whole suite, because the tests compare shown texts such as
  // "Size" and "Choose a folder".
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    SesionDialogos::SetUp();
    ASSERT_TRUE(kd::Abre_Carpeta_Recursos(kt_test::ResourcePath("VantoResources")));
    kd::Set_Ventana_Programa(v);
    selector.Registra();
    base = dir.file("card");
    fs::create_directories(base + "/sub");
    fs::create_directories(base + "/Maps");
    Fichero("a.trk", 9999);
    Fichero("b.trk", 10000);
    Fichero("c.gpx", 1000000);
    Fichero("d.plt", 1100000000);
    Fichero("e.wpt", 10);
    Fichero("notes.txt", 3);
    interna = kp::FromSystemPath(base);
    ultimo_formato = config_global.Last_Open_Format;
  }
  // Undoes the global state the tests touch. A folder remembered for a file type would otherwise
  // become the starting folder of a later test. It runs even when an assertion in SetUp fails.
  void TearDown() override {
    config_global.Last_Open_Format = ultimo_formato;
    for (DString& c : Carpetas_Tipo_Archivo) c.Vacia();
    selector.Desregistra();
    kd::Set_Ventana_Programa(nullptr);
    SesionDialogos::TearDown();
  }
  // Makes a file of the given size without writing its bytes: it is created empty and then
  // stretched, so d.plt can report 1100000000 bytes while a file system with sparse files stores
  // next to nothing. A name may carry a subfolder, which must exist already.
  void Fichero(const std::string& nombre, uint64_t tamano) {
    kt_test::WriteFile(base + "/" + nombre, "");
    fs::resize_file(base + "/" + nombre, tamano);
  }
  // Dereferences the topmost dialog, so it belongs inside a step, while one is open. With the
  // folder tree above the chooser it means the tree's dialog.
  static kd::TDialogo& Dlg() { return *kd::DialogoSuperior(); }
  static kd::TListView& Lista() { return *Dlg().ListView(kLista); }
  static std::vector<std::string> Columna(int c) {
    std::vector<std::string> t;
    for (int i = 0; i < Lista().GetItemCount(); i++) t.push_back(Lista().GetItemText(i, c));
    return t;
  }
  // Row of the file with exactly this name in the current order, or -1 when it is not listed,
  // which the tests also use to show that a file is hidden.
  static int Fila(const std::string& nombre) {
    for (int i = 0; i < Lista().GetItemCount(); i++)
      if (Lista().GetItemText(i) == nombre) return i;
    return -1;
  }
  // A tap on a row, or two (a double tap).
  void TocaFila(const std::string& nombre, int veces = 1) {
    // The name is captured by value because the step runs after TocaFila has returned.
    Paso([this, nombre, veces] {
      kp::Rect r;
      // The scroll must come before the rectangle is read, since it moves the rows.
      Lista().EnsureVisible(Fila(nombre));  // as a user scrolls to it
      ASSERT_TRUE(Lista().GetItemRect(Fila(nombre), r)) << nombre;
      const auto [x, y] = Ventana(r.left + 30, (r.top + r.bottom) / 2);
      // Both taps fall in one step with no time between them, which makes them a double tap.
      // Separate taps on the same list are kept apart with Avanza(1000).
      for (int k = 0; k < veces; k++) b->Tap(x, y);
    });
  }
  void Enter() { Tecla(static_cast<int>(kp::kVkReturn)); }
  void Escape() { Tecla(static_cast<int>(kp::kVkEscape)); }

  TSelectorArchivosKartovel selector;
  // The same folder in two forms: base is the Linux path used to create files, interna the
  // backslash path that the program takes and returns.
  std::string base, interna;
  // The value TearDown writes back if SetUp stops at its assertion before saving the current one.
  int ultimo_formato = 2;
};

TEST(TextosSelector, SizesIconsUpAndRequestFilter) {
  // The cases sit on the borders where the unit changes, and divisions drop the fraction. Bytes
  // are shown up to 9999; 10000 / 1024 = 9.77 gives 9Kb; 1023999 / 1024 is just under 1000 and
  // gives 999Kb; 1024000 reaches 1000 Kb, so it turns to Mb, where 0.98 shows as 0Mb.
  struct Tam {
    uint64_t bytes;
    const char* texto;
  } tams[] = {{0, "0 b"}, {9999, "9999 b"}, {10000, "9Kb"}, {1000000, "976Kb"}, {1023999, "999Kb"},
              {1024000, "0Mb"}, {1100000000, "1049Mb"}};
  for (const Tam& t : tams) EXPECT_STREQ(kd::Texto_Tamano(t.bytes).c_str(), t.texto) << t.bytes;
  // Extensions match in either case, a folder has icon 0, and an extension without an icon of its
  // own falls to 7.
  struct Ico {
    const char* ext;
    bool carpeta;
    int icono;
  } icos[] = {{"", true, 0},     {"TRK", false, 2},  {"igc", false, 2}, {"Plt", false, 2}, {"mpvf", false, 3},
              {"ECW", false, 3}, {"wpt", false, 4},  {"rte", false, 5}, {"vdem", false, 6}, {"gpx", false, 7},
              {"", false, 7}};
  for (const Ico& i : icos) {
    kd::TFileItems e;
    e.extension = i.ext;
    e.carpeta = i.carpeta;
    EXPECT_EQ(kd::Icono_Archivo(e), i.icono) << i.ext;
  }
  // Going up ignores a closing backslash, then cuts after the one before it: "\Storage Card\maps\"
  // and "\Storage Card\maps" both give "\Storage Card\". A name with no backslash goes to the
  // root. The root and an empty path stay as they are and answer false.
  struct Arriba {
    const char* antes;
    const char* despues;
    bool cambia;
  } arribas[] = {{"\\", "\\", false},
                 {"", "", false},
                 {"\\Storage Card\\maps\\", "\\Storage Card\\", true},
                 {"\\Storage Card\\maps", "\\Storage Card\\", true},
                 {"\\a", "\\", true},
                 {"ab", "\\", true}};
  for (const Arriba& a : arribas) {
    DString c(a.antes);
    EXPECT_EQ(kd::Carpeta_Arriba(c), a.cambia) << a.antes;
    EXPECT_STREQ(c.c_str(), a.despues) << a.antes;
  }
  // Bars become null characters and one more null ends the list. The length is given because the
  // text holds nulls: 7 + 12 + 4 + 4 + 1 = 28.
  EXPECT_EQ(kd::Filtro_Peticion("Tracks|*.trk;*.plt|All|*.*"), std::string("Tracks\0*.trk;*.plt\0All\0*.*\0\0", 28));
}

TEST_F(Selector, ListShowsFilesByPatternThenFoldersAndSortsByAHeaderTap) {
  TStringNomFitx nombre("keep.trk");
  Paso([this] {
    EXPECT_EQ(Dlg().Titulo(), "Open track");
    EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(interna));
    EXPECT_EQ(Dlg().GetDlgItemText(kNombre), "");  // the open form empties it
    // The first format: every track format ("*.trk;*.igc;*.gpx;...;*.plt;
    // ...;*.txt;..."): files in the order of the patterns, then folders.
    EXPECT_EQ(Columna(0), (std::vector<std::string>{"a.trk", "b.trk", "c.gpx", "d.plt", "notes.txt", "Maps", "sub"}));
    EXPECT_EQ(Columna(1), (std::vector<std::string>{"9999 b", "9Kb", "976Kb", "1049Mb", "3 b", "", ""}));
    std::vector<int> iconos;
    for (int i = 0; i < Lista().GetItemCount(); i++) iconos.push_back(Lista().GetItemImage(i));
    EXPECT_EQ(iconos, (std::vector<int>{2, 2, 7, 2, 7, 0, 0}));
    // Just the length of the date is checked, because the files are created during the run.
    EXPECT_EQ(Lista().GetItemText(0, 2).size(), 19u);  // 2024-05-01 08:04:09
    EXPECT_EQ(Lista().GetColumnWidth(0), 170);
    EXPECT_EQ(Lista().GetColumnText(1), "Size");
    EXPECT_EQ(Lista().GetColumnText(2), "Date");
  });
  // A tap on the size header: ascending by size (folders, 0 bytes, first).
  Paso([this] {
    // Brings the size column into sight. The tap below subtracts the offset the list reports, so
    // it lands 25 pixels into that column even if the scroll was cut short: 1 for the border, 170
    // for the first column, less the offset, plus 25.
    Lista().Scroll(100, 0);
    const kp::Rect r = Dlg().RectItem(kLista);
    const auto [x, y] = Ventana(r.left + 1 + 170 - Lista().DesplazamientoX() + 25, r.top + 1 + Lista().AltoCabecera() / 2);
    b->Tap(x, y);
  });
  Paso([] {
    // The two folders tie at 0 bytes, so their order is left unchecked. The rest shows that sizes
    // sort as numbers and not as shown texts, where "1049Mb" would come before "3 b".
    const std::vector<std::string> n = Columna(0);
    EXPECT_EQ(std::vector<std::string>(n.begin() + 2, n.end()),
              (std::vector<std::string>{"notes.txt", "a.trk", "b.trk", "c.gpx", "d.plt"}));
  });
  Escape();
  // The ampersand in the title is not shown: the step above reads "Open track". Cancelling answers
  // false and leaves the name untouched.
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open &track", nullptr, interna.c_str()));
  EXPECT_STREQ(nombre.c_str(), "keep.trk");
}

TEST_F(Selector, SaveFormPreselectsTheNamesFormatAndAddsItsExtension) {
  TStringNomFitx nombre("track.gpx");
  // A value no format has, so the check after the call proves that the chooser wrote the subtype.
  ESubtipoArchivo subtipo = static_cast<ESubtipoArchivo>(-5);
  Paso([] {
    EXPECT_EQ(Dlg().GetDlgItemText(kNombre), "track");
    wchar_t t[80];
    const int sel = Dlg().Lista(kFormatos)->Seleccionado();
    ASSERT_TRUE(Dlg().Lista(kFormatos)->Texto(sel, t, 80));
    EXPECT_EQ(std::wstring(t), L"GPX files (*.GPX)");
    Dlg().SetDlgItemText(kNombre, "new");
  });
  Paso([this] { b->Snapshot(dir.file("guardar.png")); });
  Enter();
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save", nullptr, interna.c_str(), &subtipo));
  // The typed "new" has no extension, so it gets the one of the selected format, in that format's
  // capitals.
  EXPECT_STREQ(nombre.c_str(), (interna + "\\new.GPX").c_str());
  EXPECT_EQ(static_cast<int>(subtipo), 11);
  EXPECT_STREQ(Carpetas_Tipo_Archivo[ARCHIVO_VUELOS].c_str(), interna.c_str());
  ASSERT_GT(config_global.Recent.Numero(), 0);
  EXPECT_STREQ(config_global.Recent[0].c_str(), nombre.c_str());
  std::filesystem::copy_file(dir.file("guardar.png"), "/tmp/w81_guardar.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Selector, GenericOpenStoresTheChosenFormat) {
  TStringNomFitx nombre("");
  // Set by the step while the chooser runs and read again after it, hence the capture by
  // reference.
  int elegido = -1;
  Fichero("Maps/w.wpt", 5);
  // A copy, because the global is overwritten on the next line. It is put back before the
  // assertion on the result, so a failure there does not leave the changed folder to later tests.
  const DString balizas = config_global.Balizas.Copia();
  config_global.Balizas = (interna + "\\Maps").c_str();
  Paso([&elegido, this] {
    // The waypoints' format (not the one shown first): the change refills the list.
    kd::TDialogo& d = Dlg();
    TControlLista* f = d.Lista(kFormatos);
    // The stored format counts from 1 and the list from 0, which is why the last check expects
    // elegido + 1.
    EXPECT_EQ(f->Seleccionado(), static_cast<int>(config_global.Last_Open_Format) - 1);
    wchar_t t[120];
    for (int i = 0; f->Texto(i, t, 120); i++)
      if (std::wstring(t).find(L"*.WPT") != std::wstring::npos) elegido = i;
    ASSERT_GE(elegido, 0);
    // If this format were already selected, the refilled list and the stored value would prove
    // nothing.
    ASSERT_NE(elegido, f->Seleccionado());
    EXPECT_EQ(Fila("e.wpt"), -1);
    f->Selecciona(elegido);
    // The command packs the control's id in the low 16 bits and the selection-change code above
    // them.
    d.Envia(kp::kWmCommand, kFormatos | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
    // The waypoints' own folder becomes the current one.
    EXPECT_EQ(d.GetDlgItemText(kCarpeta), kp::ToSystemPath(interna + "\\Maps"));
  });
  TocaFila("w.wpt", 2);
  const bool elegida = Get_Nombre_Archivo(ARCHIVO_CUALQUIERA, nombre, MODO_ABRIR, "Open", nullptr, interna.c_str());
  config_global.Balizas = balizas.c_str();
  ASSERT_TRUE(elegida);
  EXPECT_STREQ(nombre.c_str(), (interna + "\\Maps\\w.wpt").c_str());
  EXPECT_EQ(static_cast<int>(config_global.Last_Open_Format), elegido + 1);
}

TEST_F(Selector, AddressesAndBarsAreNotOfferedAndAbsoluteNamesGiveTheFolder) {
  // The calls below pass no folder, so the chooser starts from the one remembered for this type,
  // unless the name brings its own. In the third case it does: the folder becomes Maps, the colon
  // turns into an underscore and the extension is dropped, giving "t_1".
  Carpetas_Tipo_Archivo[ARCHIVO_VUELOS] = (interna + "\\sub").c_str();
  struct Caso {
    std::string nombre;
    std::string carpeta;
    std::string caja;
  } casos[] = {
      {"http://host/x.gpx", interna + "\\sub", ""},
      {"a|b.gpx", interna + "\\sub", ""},
      {interna + "\\Maps\\t:1.gpx", interna + "\\Maps", "t_1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TStringNomFitx nombre(c.nombre.c_str());
    Paso([&c] {
      EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(c.carpeta));
      EXPECT_EQ(Dlg().GetDlgItemText(kNombre), c.caja);
    });
    Escape();
    EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save"));
    EXPECT_STREQ(nombre.c_str(), c.nombre.c_str());
  }
}

TEST_F(Selector, FoldersAreEnteredOkOnAFolderDoesNothingAndUpGoesBack) {
  TStringNomFitx nombre("");
  Vector<TStringNomFitx> lista(4, 4);
  TocaFila("sub");
  Enter();  // OK on a folder in the open form: nothing
  Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
  // Lets the earlier tap grow old, so that the next two count as a fresh double tap.
  Avanza(1000);
  TocaFila("sub", 2);  // entered
  Paso([this] {
    // An entered folder keeps its closing backslash, yet the path returned at the end has a single
    // one before the name.
    EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(interna + "\\sub\\"));
    EXPECT_EQ(Lista().GetItemCount(), 0);
  });
  Toca(1104);  // up
  Paso([this] { EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(interna + "\\")); });
  Avanza(1000);
  TocaFila("b.trk");
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(kNombre), "b.trk"); });
  Enter();
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR_VARIOS, "Open", &lista, interna.c_str()));
  EXPECT_STREQ(nombre.c_str(), (interna + "\\b.trk").c_str());
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_STREQ(lista[0].c_str(), nombre.c_str());
}

// A name typed in the name box: a Linux path is taken in the system's
// form, an absolute one as it stands; in the open form a typed folder is
// entered and a typed file accepted.
TEST_F(Selector, TypedNamesOpenFilesEnterFoldersAndSaveWhereTheyPoint) {
  TStringNomFitx nombre("");
  Paso([this] { Dlg().SetDlgItemText(kNombre, base + "/b.trk"); });
  Enter();
  // The starting folder plays no part here, since the typed name is absolute.
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open", nullptr, "\\elsewhere"));
  EXPECT_STREQ(nombre.c_str(), (interna + "\\b.trk").c_str());

  nombre = "";
  Paso([] { Dlg().SetDlgItemText(kNombre, "sub"); });
  Enter();
  Paso([this] {
    EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(interna + "\\sub\\"));
    EXPECT_EQ(kd::DialogosAbiertos(), 1);
    // This file does not exist in sub: the open form accepts a typed name without it being there.
    Dlg().SetDlgItemText(kNombre, "new.trk");
  });
  Enter();
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open", nullptr, interna.c_str()));
  EXPECT_STREQ(nombre.c_str(), (interna + "\\sub\\new.trk").c_str());

  nombre = "";
  Paso([this] { Dlg().SetDlgItemText(kNombre, base + "/sub/saved.trk"); });
  Enter();
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save", nullptr, interna.c_str()));
  EXPECT_STREQ(nombre.c_str(), (interna + "\\sub\\saved.trk").c_str());
}

// The keyboard types while a dialog runs, and stops with the last one.
TEST_F(Selector, TheKeyboardTypesWhileTheChooserRuns) {
  TStringNomFitx nombre("");
  Paso([this] { EXPECT_TRUE(b->EntradaTextoActiva()); });
  Escape();
  // The Escape above is still queued and no chooser is open yet, so this checks the state before
  // the run; the last line checks it afterwards.
  EXPECT_FALSE(b->EntradaTextoActiva());
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open", nullptr, interna.c_str()));
  EXPECT_FALSE(b->EntradaTextoActiva());
}

TEST_F(Selector, KeyboardButtonRaisesAndLowersTheInputPanel) {
  TStringNomFitx nombre("");
  Toca(1193);
  Paso([this] {
    EXPECT_TRUE(b->EntradaTextoActiva());
    EXPECT_EQ(Dlg().Foco(), kNombre);
  });
  Toca(1193);
  Paso([this] { EXPECT_FALSE(b->EntradaTextoActiva()); });
  // Raised once more and left up, so the final check shows that closing the chooser lowers it.
  Toca(1193);
  Escape();
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save", nullptr, interna.c_str()));
  EXPECT_FALSE(b->EntradaTextoActiva());  // lowered when the chooser ends
}

TEST_F(Selector, FolderButtonOpensTheFolderTree) {
  kd::Set_Raiz_Dispositivo(interna);
  TStringNomFitx nombre("");
  Toca(1100);
  Paso([] {
    // The tree's dialog is now on top, so the Enter below goes to it and the Escape to the chooser
    // beneath.
    ASSERT_EQ(kd::DialogosAbiertos(), 2);
    kd::TTreeView* t = Dlg().TreeView(1076);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Dlg().Titulo(), "Choose a folder");
    for (kd::HTreeItem h : t->Hijos(t->GetRoot()))
      if (t->GetItemText(h) == "Maps") t->SelectItem(h);
  });
  Enter();
  Paso([this] { EXPECT_EQ(Dlg().GetDlgItemText(kCarpeta), kp::ToSystemPath(interna + "\\Maps")); });
  Escape();
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open", nullptr, interna.c_str()));
  kd::Set_Raiz_Dispositivo("");
}

// The map index as the map-open command passes it.
void FiltroMapas(void* usuario, VectorP<TStringNomFitx>& archivos) {
  static_cast<TIndiceMapas*>(usuario)->FiltraArchivosDlgAbrir(archivos);
}

TEST_F(Selector, MapIndexFilterHidesTheImageOfAKnownMap) {
  // The maps' format of the generic open command lists *.IMP and *.ECW:
  // x.ecw is the image of the indexed map x.imp.
  config_global.Last_Open_Format = 1;
  Fichero("Maps/x.imp", 100);
  Fichero("Maps/x.ecw", 200);
  Fichero("Maps/y.ecw", 300);
  TIndiceMapas indice;
  auto* m = new TMapa(nullptr);
  m->nombre = (interna + "\\Maps\\x.imp").c_str();
  m->nombre_imagen = (interna + "\\Maps\\x.ecw").c_str();
  indice.mapas.Inserta_En_VectorP(m, -1);
  TStringNomFitx nombre("");
  Paso([] {
    const std::vector<std::string> n = Columna(0);
    EXPECT_NE(std::find(n.begin(), n.end(), "x.imp"), n.end());
    // y.ecw stays because no indexed map uses it, so files are hidden by map and not by extension.
    EXPECT_NE(std::find(n.begin(), n.end(), "y.ecw"), n.end());
    EXPECT_EQ(std::find(n.begin(), n.end(), "x.ecw"), n.end());
  });
  Escape();
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_CUALQUIERA, nombre, MODO_ABRIR, "Open", nullptr,
                                  (interna + "\\Maps").c_str(), nullptr, &FiltroMapas, nullptr, &indice));
}

TEST_F(Selector, UnknownKindShowsItsBoxAndAnswersFalse) {
  CajaGrabadora caja;
  // The box is local to the test, so it must be unset before the test ends. The save form reports
  // the extension of the name, the open form an empty one.
  Set_Caja_Mensajes(&caja);
  TStringNomFitx nombre("x.abc");
  falla_sin_pasos = true;
  EXPECT_FALSE(Get_Nombre_Archivo(static_cast<ETipoArchivo>(52), nombre, MODO_GUARDAR, "Save"));
  EXPECT_FALSE(Get_Nombre_Archivo(static_cast<ETipoArchivo>(52), nombre, MODO_ABRIR, "Open"));
  Set_Caja_Mensajes(nullptr);
  EXPECT_EQ(caja.vistas, (std::vector<std::string>{"Unknown extension |abc|0", "Unknown extension ||0"}));
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(Selector, NameLongerThanTheBufferIsRefused) {
  // The filler makes up the length: interna, one backslash and 300 - size - 6 letters come to 295.
  // Adding a backslash and "abcd" gives 300, which leaves no place for the closing null; "abc"
  // gives 299 and fits.
  const std::string larga = interna + "\\" + std::string(300 - interna.size() - 6, 'f');
  TStringNomFitx nombre("");
  // The folder has 295 characters; with the backslash and the name the
  // path must leave room for the end of the 300-character buffer.
  ASSERT_EQ(larga.size(), 295u);
  Paso([] { Dlg().SetDlgItemText(kNombre, "abcd"); });
  Enter();
  Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });  // 300 characters: refused
  Paso([] { Dlg().SetDlgItemText(kNombre, "abc"); });
  Enter();
  ASSERT_TRUE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save", nullptr, larga.c_str()));
  EXPECT_EQ(nombre.strlen(), 299 + 4);  // the default extension added afterwards
}

TEST_F(Selector, ChooserEqualsItsReferenceAt240x320) {
  TStringNomFitx nombre("");
  Paso([] {
    // The picture does not depend on the temporary folder's name or on the
    // files' dates.
    Dlg().SetDlgItemText(kCarpeta, "\\Storage Card\\tracks");
    for (int i = 0; i < Lista().GetItemCount(); i++)
      if (!Lista().GetItemText(i, 2).empty()) Lista().SetItemText(i, 2, "2024-05-01 08:04:09");
  });
  // Queued after the texts are fixed and before the picture, so the reference shows b.trk
  // selected.
  TocaFila("b.trk");
  Paso([this] { ComparaConDorada("dialogos/selector.png"); });
  Escape();
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_ABRIR, "Open track", nullptr, interna.c_str()));
}

}  // namespace
