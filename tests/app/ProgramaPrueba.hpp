// The application on a headless test window with a skin folder (the
// default skin of resources/ unless told), a stepped clock, a recording
// message box and a view double that records what the main page and its
// gadgets ask of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MotorVentanaPrueba.hpp"
#include "PilaPaginas.hpp"
#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

struct CajaVista {
  std::string texto, titulo;
};

// Registers itself as the program's message box for its lifetime and records the title as well as
// the text, with null turned into empty. Answering 1 at once keeps a box from blocking the run.
class CajaGrabadoraApp : public TCajaMensajes {
 public:
  CajaGrabadoraApp() { Set_Caja_Mensajes(this); }
  ~CajaGrabadoraApp() override { Set_Caja_Mensajes(nullptr); }
  int Muestra(void*, const char* t, const char* c, unsigned) override {
    cajas.push_back({t ? t : "", c ? c : ""});
    return 1;
  }
  std::vector<CajaVista> cajas;
};

// A field value of the document double.
struct Campo {
  double numero = 0;
  std::string texto;
  int unidad = 0;
};

// Methods that answer do so from fields the test sets, and what the page asks is appended to
// vectors in call order. Nothing here runs a real command or draws a real map.
class VistaPrincipalEspia : public TVistaApp {
 public:
  int Ejecuta_Comanda_Obj(int id, TElementoGPS*, bool, const char*) override {
    comandas.push_back(id);
    auto r = respuestas.find(id);
    // An entry in `respuestas` wins over the general `respuesta`: with respuesta 1 and respuestas
    // {{7, 0}}, command 7 returns 0 and the others return 1.
    return r == respuestas.end() ? respuesta : r->second;
  }
  TElementoGPS* Elemento_Seleccionado() override { return nullptr; }
  bool Carga_Mapa_Vectorial_Routing() override { return false; }
  bool Clear_All_b(bool) override { return true; }
  void Carga_AutoOpen(const char*) override {}

  bool Modo_Menu_Contextual() override { return menu_contextual; }
  // Only this call ends the mode, so a test that set menu_contextual can see from the field
  // whether the page left it.
  void Fin_Modo_Menu_Contextual() override { menu_contextual = false; }
  TPointIG Ultimo_Punto() override { return ultimo; }
  void Pon_Ultimo_Punto(const TPointIG& p) override { ultimo = p; }
  void MouseDown(int x, int y, int f) override { pluma.push_back({"down", x, y, f}); }
  void MouseMove(int x, int y, int f) override { pluma.push_back({"move", x, y, f}); }
  void MouseUp(int x, int y, int f) override { pluma.push_back({"up", x, y, f}); }
  // Shares the pen log, so wheel turns keep their place among the strokes; the number of steps
  // goes in the `flag` field.
  void Zoom_Rueda(int x, int y, int pasos) override { pluma.push_back({"wheel", x, y, pasos}); }
  void RepintateI(IDC& dc, const TRectIG* r, bool flag) override {
    // A null rectangle is logged as a default TRectIG and nothing is drawn for it.
    pintados.push_back(r ? *r : TRectIG());
    EXPECT_FALSE(flag);
    // A red frame one pixel wide round the rectangle drawn.
    if (!r) return;
    dc.SetPen(TColorIG(255, 0, 0), 1, 0);
    // Right and bottom are taken as exclusive: for 0, 0, 240, 320 the far corner is drawn at 239,
    // 319, which keeps the frame inside the rectangle.
    dc.Rectangle_Vacio(TRectIG(r->left, r->top, r->right - 1, r->bottom - 1));
  }
  void Pon_Area_Dibujo(int ancho, int alto) override { areas.push_back(TRectIG(0, 0, ancho, alto)); }
  bool MsgTiempoReal(uintptr_t w, intptr_t l) override {
    tiempo_real.push_back({w, l});
    // The test chooses this answer beforehand through `tiempo_real_cambia`; the message itself has
    // no influence on it.
    return tiempo_real_cambia;
  }
  void Ejec_Kartovel_API(uint32_t w, int32_t l) override { api.push_back({static_cast<int>(w), l}); }
  void Msg_Timer_Play() override { timer_play++; }
  bool SetFocus_Objeto_Coords(const TPointIG& p) override {
    foco.push_back(p);
    return true;
  }
  // Fails the test unless both flags are false and no element is given, then offers the commands
  // of `menu_mapa` in their order.
  void SetMenuPopup1(TVectorComandas& c, bool a, bool b, TElementoGPS* e) override {
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(e, nullptr);
    for (int id : menu_mapa) c.Anyade_Comanda(id);
  }
  void Estado_Comanda(int id, bool& marcado, bool& visible, bool& activo) override {
    estados_pedidos.push_back(id);
    // The maps serve as sets: the presence of the id decides and the stored bool is ignored. An id
    // in none of them is unmarked, visible and active.
    marcado = marcados.count(id) > 0;
    visible = !ocultos.count(id);
    activo = !inactivos.count(id);
  }
  // A code without an entry returns false and leaves `v` as it was; otherwise number, text and
  // unit are all copied, including the defaults of those the test did not set.
  bool Campo_Documento(int campo, TValCampo& v) override {
    auto c = campos.find(campo);
    if (c == campos.end()) return false;
    v.numero = c->second.numero;
    v.texto = c->second.texto.c_str();
    v.unidad = c->second.unidad;
    return true;
  }
  void SetCallbackFotoViews(bool (*f)(uintptr_t, const TStringNomFitx&, const char*, int), uintptr_t u) override {
    // The hook is kept with its user value so that a test can call it later, passing foto_usuario
    // as the first argument.
    foto_hook = f;
    foto_usuario = u;
  }

  struct Pluma {
    std::string que;
    int x, y, flag;
  };
  bool menu_contextual = false;
  TPointIG ultimo{0, 0};
  std::vector<Pluma> pluma;
  std::vector<TRectIG> pintados;
  std::vector<TRectIG> areas;  // the drawing areas given
  std::vector<std::pair<uintptr_t, intptr_t>> tiempo_real;
  std::vector<std::pair<int, int>> api;
  bool tiempo_real_cambia = false;
  int timer_play = 0;
  std::vector<TPointIG> foco;
  std::vector<int> menu_mapa;
  std::vector<int> comandas;
  std::map<int, int> respuestas;
  int respuesta = 0;
  std::vector<int> estados_pedidos;
  std::map<int, bool> marcados, ocultos, inactivos;
  std::map<int, Campo> campos;
  bool (*foto_hook)(uintptr_t, const TStringNomFitx&, const char*, int) = nullptr;
  uintptr_t foto_usuario = 0;
};

// A program folder with the PNG image plug-in loaded.
struct LectorPNG {
  LectorPNG() {
    plugins.Anyade_PNG();
    // A text returned by Init fails the test here, before a skin image is read.
    EXPECT_EQ(plugins.Init(), "");
  }
  ProgramaPlugIns plugins;
};

struct ProgramaPrueba : PilaPaginas<ProgramaPrueba> {
  explicit ProgramaPrueba(const char* pantalla = "240x320", const char* ppp = "96",
                          const std::string& skins = ResourcePath("symbols/skins"))
      : m(pantalla, ppp), app(nullptr, "") {
    // The shipped language, read once by the engine's own definition from
    // a program folder of its own.
    static const bool idioma = [this] {
      // Runs for the first ProgramaPrueba of the process only. The folder lives as long as this
      // lambda, which is why the program path is saved before and put back after Init2.
      TempDir prog;
      std::filesystem::copy_file(ResourcePath("idioma.def"), prog.file("idioma.def"));
      const DString exe = TStringNomFitx::Ret_Path_Exe();
      TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog.path()) + "\\pathmira").c_str());
      DString error;
      const bool ok = app.engineInterface.idioma_def->Init2(0, error, -1);
      TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
      return ok;
    }();
    EXPECT_TRUE(idioma);
    // The global has to be set before a page runs, and the destructor clears it before the members
    // are destroyed, so it does not outlast `app`.
    WayrixApp = &app;
    // The application's pointer takes over the engine from m.motor, which is empty afterwards.
    app.uiEngine = m.motor.release();
    app.uiEngine->skinsFolder = kt_platform::FromSystemPath(skins).c_str();
    app.uiEngine->skinName = "default";
    app.uiEngine->languageCallback = &LanguageTextHook;
    app.SetView(&vista);
    // The window asks for the time through `reloj`, so it stands still until a test changes it,
    // usually with Hasta. The captured `this` ties the object to its address.
    app.uiEngine->mainWindow->BackEnd()->FijaReloj([this] { return reloj; });
  }
  ~ProgramaPrueba() { WayrixApp = nullptr; }
  // The skin's PNG images read through the image plug-in.
  LectorPNG png;
  TempDir dir;
  // Declared before the window and the application, so boxes raised while those are built are
  // recorded too. `vista` comes before `app` and is therefore destroyed after it.
  CajaGrabadoraApp cajas;
  MotorVentanaPrueba m;
  VistaPrincipalEspia vista;
  TWayrixAppWinCE app;
  uint32_t reloj = 0;
};

}  // namespace kt_test
