// The waypoint dialog driven headless over the 240 x 320 program window:
// its caption, what Cancel keeps, the radius page, the icon list, the
// linked files with their menu, the optional waypoint library (test
// modules copied into a temporary program folder as "dlldlg.so") and the
// four pages against reviewed pictures.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "DialogosGuion.hpp"
#include "PantallaDialogos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "dialogs/DlgBaliza.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "document/BalizaDllDlg.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "platform/Paths.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

// A view that records the pictures it is asked to show.
class VisorEspia : public TVisor_KartovelQuivet {
 public:
  void Ejecuta_Visor_Fotos_Contenedor(const TStringNomFitx& f, const char*) override { fotos.push_back(f.c_str()); }
  std::vector<std::string> fotos;
};

class DlgBaliza : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    // The position page names the datum; saving writes it.
    TListaDatums& g = Lista_Datums();
    if (g.Numero() == 0) {
      DString error;
      ASSERT_TRUE(g.LeeBin(TStringNomFitx(kp::FromSystemPath("../bin/datumsb.dat").c_str()), error)) << error.c_str();
    }
    if (Lista_Proyecciones()->Numero() == 0) Lista_Proyecciones()->Init();
    sistema = config_global.Sistema;
    datum = TListaDatums::Indice_Configurado();
    config_global.Sistema = 1;  // latitude and longitude
    TListaDatums::Pon_Indice_Configurado(0);
    visor.datos = &doc;
    std::filesystem::create_directories(dir.file("iconos"));
    for (const char* n : {"Waypoint.BMP", "Flag.bmp"})
      std::filesystem::copy_file(kt_test::DataPath("bmp/im-24bit.bmp"), dir.file(std::string("iconos/") + n));
    guardados = {config_global.IconosBalizas_Combo_2.Copia(), config_global.Simbolo.Copia()};
    color = config_global.Color;
    color_fondo = config_global.Color_Fondo;
    transparente = config_global.Texto_Transp;
    unidad_anillo = config_global.Unidad_Anillo;
    config_global.IconosBalizas_Combo_2 = kp::FromSystemPath(dir.file("iconos")).c_str();
    baliza.nom = "Summit";
    baliza.descripcion = "Top of the hill";
    baliza.icono = "Waypoint";
    baliza.pos = TPuntoCoord(2.25, 41.5);
    baliza.pos.altura = 850.0f;
    baliza.radio = 150.0f;
    kd::Estado_Dlg_Baliza().dll = &hooks;
  }
  void TearDown() override {
    kd::Estado_Dlg_Baliza().dll = nullptr;
    config_global.IconosBalizas_Combo_2 = guardados[0].c_str();
    config_global.Simbolo = guardados[1].c_str();
    config_global.Unidad_Anillo = unidad_anillo;
    config_global.Sistema = sistema;
    config_global.Color = color;
    config_global.Color_Fondo = color_fondo;
    config_global.Texto_Transp = transparente;
    TListaDatums::Pon_Indice_Configurado(datum);
    PantallaDialogos::TearDown();
  }
  // The sheet's pages reached through Dlg() from the first step on.
  void Hoja() {
    Paso([] { hoja_actual = kd::Estado_Dlg_Baliza().hoja; });
  }
  // A tap on tab i of the running sheet.
  void Pestana(int i) {
    Paso([this, i] {
      kd::THojaPropiedades* h = kd::Estado_Dlg_Baliza().hoja;
      ASSERT_NE(h, nullptr);
      const kp::Rect r = h->RectPestana(i);
      const kp::Rect& p = h->Dialogo().posicion;
      b->Tap(p.left + (r.left + r.right) / 2, p.top + (r.top + r.bottom) / 2);
    });
  }
  void Enter() { Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); }); }
  bool Ejecuta(bool nuevo = false) {
    const bool r = Ejec_Dialog_Baliza(baliza, nuevo, &visor);
    hoja_actual = nullptr;
    return r;
  }

  VisorEspia visor;
  TDatos_Kartovel_Quivet doc{nullptr};
  TBaliza baliza;
  TDllDlg hooks;
  std::vector<DString> guardados;
  int unidad_anillo = 0, sistema = 0, datum = 0, color = 0, color_fondo = 0;
  bool transparente = true;
};

TEST_F(DlgBaliza, CaptionAndTabTitles) {
  struct Caso {
    bool nuevo;
    const char* titulo;
  } casos[] = {{true, "New waypoint"}, {false, "Edit waypoint"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    Paso([c] {
      kd::THojaPropiedades* h = kd::Estado_Dlg_Baliza().hoja;
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->Dialogo().Titulo(), c.titulo);
      std::vector<std::string> titulos;
      for (int i = 0; i < h->Paginas(); i++) titulos.push_back(h->Registro(i)->titulo);
      EXPECT_EQ(titulos, (std::vector<std::string>{"Waypoint", "Position", "Proximity", "Linked files"}));
    });
    // The input panel is up while a page is shown, down once it is left.
    Paso([this] { EXPECT_TRUE(b->EntradaTextoActiva()); });
    Enter();
    EXPECT_TRUE(Ejecuta(c.nuevo));
    EXPECT_FALSE(b->EntradaTextoActiva());
  }
}

TEST_F(DlgBaliza, CancelKeepsLeftPagesButNotThePosition) {
  const TPuntoCoord antes = baliza.pos;
  // Name changed, page 2 shown, an altitude typed there, then Cancel.
  Hoja();
  Escribe(1041, "Renamed");
  Pestana(1);
  Escribe(1058, "1234");
  Escape();
  EXPECT_FALSE(Ejecuta());
  EXPECT_FALSE(b->EntradaTextoActiva());
  EXPECT_STREQ(baliza.nom.c_str(), "Renamed");
  EXPECT_FLOAT_EQ(baliza.pos.altura, antes.altura);
  EXPECT_TRUE(baliza.Modificado());
  // The same with OK takes the position.
  Hoja();
  Pestana(1);
  Escribe(1058, "1234");
  Enter();
  EXPECT_TRUE(Ejecuta());
  EXPECT_NEAR(baliza.pos.altura, 1234.0, 0.5);
  EXPECT_NEAR(baliza.pos.y, antes.y, 1e-5);
}

TEST_F(DlgBaliza, RadiusPage) {
  config_global.Unidad_Anillo = 0;  // metres
  struct Caso {
    const char* escrito;
    float guardado;
    const char* mostrado;
  } casos[] = {{"", -1.0f, ""}, {"0", 0.0f, ""}, {"-5", -5.0f, ""}, {"250", 250.0f, "250"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escrito);
    Hoja();
    Pestana(2);
    Escribe(1046, c.escrito);
    Enter();
    EXPECT_TRUE(Ejecuta());
    EXPECT_FLOAT_EQ(baliza.radio, c.guardado);
    Hoja();
    Pestana(2);
    Paso([c] {
      EXPECT_EQ(Dlg().GetDlgItemText(1046).substr(0, std::string(c.mostrado).size()), c.mostrado);
      if (!*c.mostrado) {
        EXPECT_EQ(Dlg().GetDlgItemText(1046), "");
      }
    });
    Escape();
    EXPECT_FALSE(Ejecuta());
  }
}

TEST_F(DlgBaliza, IconListSelectsTheExactName) {
  std::string error;
  kd::PlantillaDialogo p;
  ASSERT_TRUE(kd::CargaPlantilla(kd::Carpeta_Recursos(), 161, p, error)) << error;
  kd::TDialogo d(p, 96, [](kd::TDialogo&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  const std::string carpeta = kp::FromSystemPath(dir.file("iconos"));
  struct Caso {
    const char* nombre;
    bool ninguno;
    const char* elegido;
  } casos[] = {{"Waypoint", true, "Waypoint"}, {"Waypoint.bmp", true, "Waypoint"}, {"waypoint", true, ""},
               {"Flag", false, "Flag"}, {"", false, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Init_Combo_BMP(d, 1017, carpeta.c_str(), c.nombre, c.ninguno);
    TControlLista& l = *d.Lista(1017);
    std::vector<std::string> entradas;
    for (int i = 0; i < d.Cuenta(1017); i++) entradas.push_back(kd::TextoEntrada(l, i));
    std::vector<std::string> esperadas{"Flag", "Waypoint"};
    if (c.ninguno) esperadas.insert(esperadas.begin(), "(none)");
    EXPECT_EQ(entradas, esperadas);
    DString leido("x");
    Lee_Combo_BMP(d, 1017, leido);
    EXPECT_STREQ(leido.c_str(), c.elegido);
  }
  // An empty folder: the none entry alone.
  Init_Combo_BMP(d, 1017, kp::FromSystemPath(dir.file("nada")).c_str(), "Waypoint", true);
  EXPECT_EQ(d.Cuenta(1017), 1);
}

TEST_F(DlgBaliza, ChoosingAnIconStoresItAndTheDefaults) {
  baliza.dib = reinterpret_cast<TDibIGyMask*>(&hooks);  // only compared with null
  baliza.icono_fallido = true;
  Hoja();
  EligeEntrada(1017, 1);  // "Flag"
  Enter();
  EXPECT_TRUE(Ejecuta());
  EXPECT_STREQ(baliza.icono.c_str(), "Flag");
  EXPECT_EQ(baliza.dib, nullptr);
  EXPECT_FALSE(baliza.icono_fallido);
  EXPECT_STREQ(config_global.Simbolo.c_str(), "Flag");
}

// The colour buttons: the text colour without the transparent choice,
// the background with it bound to the transparent-text flag, each with the
// page as the current dialog window.
class ColoresGuion : public TDialogosKartovel {
 public:
  bool Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente) override {
    llamadas.push_back({color.Word(), transparente != nullptr, Ventana_Padre_Dialogos()});
    color = TColorIG(0, 160, 0);
    if (transparente) *transparente = false;
    return true;
  }
  struct Llamada {
    uint32_t color;
    bool con_transparente;
    void* ventana;
  };
  std::vector<Llamada> llamadas;
};

TEST_F(DlgBaliza, ColourButtons) {
  ColoresGuion colores;
  dialogos.Desregistra();
  colores.Registra();
  baliza.color = TColorIG(200, 0, 0).Word();
  baliza.color_fondo = TColorIG(255, 255, 255).Word();
  baliza.texto_transp = true;
  kd::TDialogo* pagina = nullptr;
  Hoja();
  Paso([&pagina] { pagina = &Dlg(); });
  Toca(1013);
  Toca(1105);
  Enter();
  EXPECT_TRUE(Ejecuta());
  colores.Desregistra();
  dialogos.Registra();
  ASSERT_EQ(colores.llamadas.size(), 2u);
  EXPECT_EQ(colores.llamadas[0].color, TColorIG(200, 0, 0).Word());
  EXPECT_FALSE(colores.llamadas[0].con_transparente);
  EXPECT_EQ(colores.llamadas[1].color, TColorIG(255, 255, 255).Word());
  EXPECT_TRUE(colores.llamadas[1].con_transparente);
  for (const auto& l : colores.llamadas) EXPECT_EQ(l.ventana, pagina);
  EXPECT_EQ(baliza.color, TColorIG(0, 160, 0).Word());
  EXPECT_EQ(baliza.color_fondo, TColorIG(0, 160, 0).Word());
  EXPECT_FALSE(baliza.texto_transp);
  // Leaving the page stored them as the next waypoint's defaults.
  EXPECT_EQ(static_cast<int>(config_global.Color), static_cast<int>(TColorIG(0, 160, 0).Word()));
  EXPECT_FALSE(static_cast<bool>(config_global.Texto_Transp));
}

class ArchivosBaliza : public DlgBaliza {
 protected:
  // Tap-and-hold on the list, then entry i of the menu.
  void Menu(int i) {
    Paso([] {
      kd::TDialogo& d = Dlg();
      const kp::Rect r = d.RectItem(1045);
      d.Mantiene(r.left + 20, r.bottom - 10);
    });
    Paso([this, i] {
      kd::TDialogo& d = Dlg();
      ASSERT_TRUE(d.MenuAbierto());
      const kp::Rect m = d.RectMenu(0);
      const int alto = (m.bottom - m.top) / 3;
      b->Tap(d.posicion.left + (m.left + m.right) / 2, d.posicion.top + m.top + alto * i + alto / 2);
    });
  }
  std::vector<std::string> Filas() {
    std::vector<std::string> r;
    kd::TListView* l = Dlg().ListView(1045);
    for (int i = 0; i < l->GetItemCount(); i++) {
      EXPECT_EQ(l->GetItemImage(i), 7);
      r.push_back(l->GetItemText(i));
    }
    return r;
  }
};

TEST_F(ArchivosBaliza, MenuAddsOpensAndRemovesFiles) {
  const std::string foto = kp::FromSystemPath(dir.file("photo.jpg"));
  kt_test::SelectorArchivosGuion selector({foto});
  ASSERT_EQ(baliza.contenedor, nullptr);
  Paso([] {
    EXPECT_EQ(Dlg().Titulo(), "Linked files");
    // The menu offers open, add and remove, in that order.
    kd::TDialogo& d = Dlg();
    const kp::Rect r = d.RectItem(1045);
    d.Mantiene(r.left + 20, r.bottom - 10);
    ASSERT_TRUE(d.MenuAbierto());
    const kp::HMENU menu = kd::Estado_Dlg_Baliza().menu;
    std::vector<int> ids;
    for (int i = 0; i < kp::GetMenuItemCount(menu); i++) {
      kp::EntradaMenu e;
      ASSERT_TRUE(kp::GetMenuItem(menu, i, e));
      EXPECT_FALSE(e.texto.empty());
      ids.push_back(e.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{2000, 2002, 2001}));
    d.CierraMenu();
  });
  // Open and remove without a selection do nothing.
  Menu(0);
  Menu(2);
  Menu(1);  // add
  Paso([this] {
    ASSERT_NE(baliza.contenedor, nullptr);
    EXPECT_EQ(Filas(), std::vector<std::string>{"photo.jpg"});
    EXPECT_TRUE(visor.fotos.empty());
  });
  TocaFila(1045, 0);
  Menu(0);  // open
  Paso([this, foto] { EXPECT_EQ(visor.fotos, std::vector<std::string>{foto}); });
  Menu(2);  // remove
  Paso([this] { EXPECT_TRUE(Filas().empty()); });
  TocaOkTitulo();
  EXPECT_TRUE(Ejecuta_Dlg_Archivos_Baliza(baliza, &visor));
  ASSERT_NE(baliza.contenedor, nullptr);
  EXPECT_EQ(baliza.contenedor->Numero(), 0);
  ASSERT_EQ(selector.peticiones.size(), 1u);
  EXPECT_EQ(selector.peticiones[0].tipo, 44);
}

// A temporary program folder that may hold a test waypoint library.
class BibliotecaBaliza : public DlgBaliza {
 protected:
  void SetUp() override {
    DlgBaliza::SetUp();
    exe = TStringNomFitx::Ret_Path_Exe();
    std::filesystem::create_directories(dir.file("prog"));
    TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(dir.file("prog")) + "\\kartovel").c_str());
    fichero = new TBalizas(&doc.balizas, BALIZAS_NORMAL);
    doc.balizas.ficheros.Inserta_En_VectorP(fichero, -1);
    fichero->nombre = kp::FromSystemPath(dir.file("user.wpt")).c_str();
    fichero->Quita_Flag(ELEM_SIN_FICHERO);
    w = new TBaliza;
    *w = baliza;
    fichero->Anyade(*w, -1, false);
    setenv("DLLDLG_PRUEBA_FICHERO", dir.file("user.wpt").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DLLDLG_PRUEBA_FICHERO");
    TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
    DlgBaliza::TearDown();
  }
  void Instala(const std::string& modulo, mode_t modo = 0755) {
    const std::string destino = dir.file("prog/dlldlg.so");
    std::filesystem::copy_file(std::string(KT_DLLDLG_PRUEBA) + "/" + modulo + ".so", destino);
    chmod(destino.c_str(), modo);
  }
  template <class F>
  F Funcion(const char* nombre) {
    return reinterpret_cast<F>(dlsym(hooks.modulo, nombre));
  }
  std::string Fichero() { return kt_test::ReadFile(dir.file("user.wpt")); }

  DString exe;
  TBalizas* fichero = nullptr;
  TBaliza* w = nullptr;
};

TEST_F(BibliotecaBaliza, ButtonHiddenWithoutATrustedLibrary) {
  struct Caso {
    const char* modulo;  // "" none
    mode_t modo;
  } casos[] = {{"", 0}, {"dlldlg_cambia", 0666}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modulo);
    if (*c.modulo) Instala(c.modulo, c.modo);
    hooks.pendiente = true;
    Hoja();
    Paso([] { EXPECT_FALSE(Dlg().ItemVisible(1159)); });
    Escape();
    EXPECT_FALSE(Ejec_Dialog_Baliza(*w, false, &visor));
    hoja_actual = nullptr;
    EXPECT_EQ(hooks.modulo, nullptr);
    EXPECT_FALSE(Carga_DllDlg(hooks));
  }
  // Deletion goes on without notice.
  Elimina_Baliza_DllDlg(hooks, *w);
}

TEST_F(BibliotecaBaliza, EditedLineIsReadBackAndSavedAgain) {
  Instala("dlldlg_cambia");
  Hoja();
  Paso([] { EXPECT_TRUE(Dlg().ItemVisible(1159)); });
  Toca(1159);
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1042), "Edited in GIS"); });
  Enter();
  EXPECT_TRUE(Ejec_Dialog_Baliza(*w, false, &visor));
  hoja_actual = nullptr;
  EXPECT_STREQ(w->descripcion.c_str(), "Edited in GIS");
  EXPECT_TRUE(fichero->Tiene_Flag(ELEM_GUARDA_SIN_PREGUNTAR));
  // Saved before the library ran, and again after.
  const std::string antes = Funcion<const char* (*)()>("Prueba_Fichero_Al_Editar")();
  EXPECT_NE(antes.find("Top of the hill"), std::string::npos);
  EXPECT_NE(Fichero().find("Edited in GIS"), std::string::npos);
  const std::string recibido = Funcion<const char* (*)()>("Prueba_Recibido")();
  EXPECT_EQ(recibido.rfind("W  Summit ", 0), 0u) << recibido;
  // Loaded once: another run asks nothing again.
  hooks.pendiente = false;
  EXPECT_TRUE(Carga_DllDlg(hooks));
  // Deleting hands it the waypoint's lines.
  Elimina_Baliza_DllDlg(hooks, *w);
  EXPECT_EQ(Funcion<int (*)()>("Prueba_Eliminaciones")(), 1);
  EXPECT_EQ(std::string(Funcion<const char* (*)()>("Prueba_Eliminado")()).rfind("W  Summit ", 0), 0u);
}

TEST_F(BibliotecaBaliza, NoChangeOrAnUnreadableAnswerLeavesTheWaypoint) {
  struct Caso {
    const char* modulo;
  } casos[] = {{"dlldlg_cero"}, {"dlldlg_llena"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modulo);
    std::filesystem::remove(dir.file("prog/dlldlg.so"));
    Instala(c.modulo);
    hooks.~TDllDlg();
    new (&hooks) TDllDlg;
    ASSERT_TRUE(Carga_DllDlg(hooks));
    EXPECT_FALSE(Edita_Baliza_DllDlg(hooks, nullptr, *w));
    EXPECT_STREQ(w->descripcion.c_str(), "Top of the hill");
    EXPECT_STREQ(w->nom.c_str(), "Summit");
    EXPECT_EQ(Funcion<int (*)()>("Prueba_Ediciones")(), 1);
  }
}

// The view's delete command tells the library first, and deletes with or
// without it.
TEST_F(BibliotecaBaliza, TheViewsDeleteCommandTellsTheLibraryFirst) {
  auto reinicia = [] {
    DllDlg_Programa().~TDllDlg();
    new (&DllDlg_Programa()) TDllDlg;
  };
  struct Caso {
    const char* modulo;  // "" none
    int avisos;
  } casos[] = {{"dlldlg_cambia", 1}, {"", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modulo);
    reinicia();
    std::filesystem::remove(dir.file("prog/dlldlg.so"));
    if (*c.modulo) Instala(c.modulo);
    auto* otro = new TBaliza;
    otro->nom = "Other";
    fichero->Anyade(*otro, -1, false);
    const int antes = fichero->Numero();
    visor.Click_Command_Popup_Waypoints_Eliminar(otro);
    EXPECT_EQ(fichero->Numero(), antes - 1);
    if (c.avisos) {
      auto n = reinterpret_cast<int (*)()>(dlsym(DllDlg_Programa().modulo, "Prueba_Eliminaciones"));
      auto t = reinterpret_cast<const char* (*)()>(dlsym(DllDlg_Programa().modulo, "Prueba_Eliminado"));
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n(), c.avisos);
      EXPECT_EQ(std::string(t()).rfind("W  Other", 0), 0u) << t();
    } else {
      EXPECT_EQ(DllDlg_Programa().modulo, nullptr);
    }
  }
  reinicia();
}

TEST_F(DlgBaliza, PagesAsReviewed) {
  config_global.Unidad_Anillo = 0;
  baliza.contenedor = new TContenedor(&baliza);
  baliza.contenedor->Anyade("\\docs\\trail.pdf", "", 0);
  baliza.contenedor->Anyade("\\docs\\summit.jpg", "", 0);
  Hoja();
  ComparaConReferencia("baliza_pagina1.png");
  for (int i = 1; i < 4; i++) {
    Pestana(i);
    ComparaConReferencia("baliza_pagina" + std::to_string(i + 1) + ".png");
  }
  Escape();
  EXPECT_FALSE(Ejecuta());
}

}  // namespace
