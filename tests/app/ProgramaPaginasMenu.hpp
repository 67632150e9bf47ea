// The application on a headless test window with the default skin of
// resources/, the shipped language, a stepped clock, a recording message
// box and a view double for the menu, manager, address, satellite and map
// point pages; plus element doubles with field texts and icons.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MotorVentanaPrueba.hpp"
#include "PilaPaginas.hpp"
#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/GeoCode.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"

namespace kt_menu_test {

// Installs itself as the program's message box while it lives and clears the registration when
// destroyed. With two alive at once, the later one receives the boxes, and destroying either
// leaves none registered.
class CajaGrabadoraMenu : public TCajaMensajes {
 public:
  CajaGrabadoraMenu() { Set_Caja_Mensajes(this); }
  ~CajaGrabadoraMenu() override { Set_Caja_Mensajes(nullptr); }
  // Returns 1 at once, so code that raises a box carries on without waiting for a user. A null
  // text is recorded as an empty one, which keeps the count of boxes right.
  int Muestra(void*, const char* t, const char*, unsigned) override {
    textos.push_back(t ? t : "");
    return 1;
  }
  std::vector<std::string> textos;
};

// An element answering field texts by code and a fixed icon.
class ElementoFalso : public TElementoGPS {
 public:
  ElementoFalso(const char* nombre_, std::map<int, std::string> campos_, int icono_ = 3)
      : TElementoGPS(TIPO_NINGUNO, nullptr), campos(std::move(campos_)), icono(icono_) {
    nombre = nombre_;
  }
  // With campos {{1, "A"}}, code 1 sets "A" and returns true, while code 2 sets an empty text and
  // returns false. A caller that asks for non-metric values or for the unit fails the test.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico,
                                bool con_unidad) override {
    EXPECT_TRUE(metrico);
    EXPECT_FALSE(con_unidad);
    auto c = campos.find(campo);
    valor.SetString(c == campos.end() ? "" : c->second.c_str());
    return c != campos.end();
  }
  void GetIcon(int& i, TStringNomFitx& fichero) override {
    i = icono;
    fichero = "";
  }
  std::map<int, std::string> campos;
  int icono;
};

// Ends the test program when a modal run driven by queued input has not
// returned within the time (a tap that missed would wait for ever).
class Vigilante {
 public:
  explicit Vigilante(int segundos)
      : hilo_([this, segundos] {
          // Waits in steps of 100 ms, so 5 seconds are 50 steps, and looks at the flag between
          // steps so that a run that ends early is noticed soon.
          for (int i = 0; i < segundos * 10 && !fin_; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          // Checked again because the loop also ends when the time is up; a flag set during the
          // last step still prevents the abort.
          if (fin_) return;
          std::fprintf(stderr, "the page driven by queued input did not close within %d s\n",
                       segundos);
          // The thread under watch is stuck inside a modal loop and cannot be made to return from
          // here, so the whole process is ended.
          std::abort();
        }) {}
  // The join may take up to about one 100 ms step. It cannot be left out: destroying a std::thread
  // that is still joinable terminates the program.
  ~Vigilante() {
    fin_ = true;
    hilo_.join();
  }

 private:
  // Declared before hilo_ because members are initialised in this order and the thread reads the
  // flag as soon as it starts.
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

// One entry of the view's call log. `valor` holds the steps of a "desplaza" call and is 0 for the
// other kinds; `elemento` is a plain pointer and owns nothing.
struct Llamada {
  std::string que;
  int tipo;
  TElementoGPS* elemento;
  int valor;
};

// The test fills the public fields with the answers and reads back what was recorded. Several
// methods share `llamadas`, so it also shows the order between calls of different kinds.
class VistaPaginas : public TVistaApp {
 public:
  // With respuestas {{1001, 1}}, command 1001 runs al_ejecutar and returns 1. An id without an
  // entry is recorded and returns 0, and al_ejecutar is skipped.
  int Ejecuta_Comanda_Obj(int id, TElementoGPS*, bool, const char*) override {
    comandas.push_back(id);
    auto r = respuestas.find(id);
    const int v = r == respuestas.end() ? 0 : r->second;
    if (v && al_ejecutar) al_ejecutar(id);
    return v;
  }
  TElementoGPS* Elemento_Seleccionado() override { return seleccionado; }
  bool Carga_Mapa_Vectorial_Routing() override { return con_rutas; }
  bool Clear_All_b(bool) override { return true; }
  void Carga_AutoOpen(const char*) override {}

  // Only the presence of the key counts: marcados[5] = false still marks command 5. An id in none
  // of the maps is unmarked, visible and active.
  void Estado_Comanda(int id, bool& marcado, bool& visible, bool& activo) override {
    marcado = marcados.count(id) > 0;
    visible = ocultos.count(id) == 0;
    activo = inactivos.count(id) == 0;
  }
  void Get_Lista_Elems_Campos(int tipo, TCampos& c, DString&) override {
    llamadas.push_back({"campos", tipo, nullptr, 0});
    for (int f : campos) c.Anyade(f);
  }
  void Get_Lista_Elems(int tipo, VectorP<TElementoGPS>& lista) override {
    // The list gets plain pointers to elements that `elementos` goes on owning, so they must not
    // be deleted through the list.
    for (auto& e : elementos) lista.Inserta_En_VectorP(e.get(), -1);
    llamadas.push_back({"lista", tipo, nullptr, 0});
  }
  // A row's element found again by its name, with no call of its own.
  bool Usa_Elemento_Lista(int, const TStringNomFitx& nombre, bool cargado,
                          const std::function<void(TElementoGPS&)>& usa) override {
    for (auto& e : elementos) {
      // Both the name and the loaded state (flag 0x40) must match. Of several matches, the first
      // one is used.
      if (e->nombre != nombre || e->Tiene_Flag(0x40) != cargado) continue;
      usa(*e);
      return true;
    }
    return false;
  }
  void Set_Elemento_Seleccionado(TElementoGPS* e) override { seleccionado = e; }
  void Get_Context_Menu_List(int tipo, TElementoGPS* e, TVectorComandas& lista) override {
    llamadas.push_back({"contexto", tipo, e, 0});
    for (int id : contexto) lista.Anyade_Comanda(id);
  }
  int Load_Unload_Element(int tipo, TElementoGPS* e) override {
    llamadas.push_back({"carga", tipo, e, 0});
    if (e) {
      // Toggles the flag that Usa_Elemento_Lista compares with `cargado`, so after loading, an
      // element is found only when asked for as loaded. A null element is just logged, and the
      // answer is 1 all the same.
      if (e->Tiene_Flag(0x40)) {
        e->Quita_Flag(0x40);
      } else {
        e->Pon_Flag(0x40);
      }
    }
    return 1;
  }
  // Logs the request and leaves the order of `elementos` as it was.
  int Desplaza_Orden_Elements(int tipo, TElementoGPS* e, int pasos) override {
    llamadas.push_back({"desplaza", tipo, e, pasos});
    return 0;
  }
  TBalizas* GetListaBalizasHistorics() override { return &historicos; }
  void GetCategoriesPOIS(VectorP<TElementoGPS>& lista) override {
    for (auto& e : categorias) lista.Inserta_En_VectorP(e.get(), -1);
  }
  void GetProximityPOIS(TElementoGPS* c, VectorP<TGeoCode>& lista) override {
    llamadas.push_back({"pois", 0, c, 0});
    // Each call hands out new heap copies, so changes made to them do not reach `pois`.
    for (const TGeoCode& g : pois) lista.Inserta_En_VectorP(new TGeoCode(g), -1);
  }
  bool Geocode_a_Coords(const TGeoCode& q, VectorP<TGeoCode>& r, int reservado, int maximo,
                        DString& letras) override {
    // Records "name|road". Null texts are replaced first because a std::string cannot be built
    // from a null pointer; a name "Sol" without a road gives "Sol|".
    consultas.push_back(std::string(q.nombre.c_str() ? q.nombre.c_str() : "") + "|" +
                        (q.carretera.c_str() ? q.carretera.c_str() : ""));
    return geocodifica ? geocodifica(q, r, reservado, maximo, letras) : false;
  }
  bool Campo_Documento(int campo, TValCampo& v) override {
    auto c = campos_doc.find(campo);
    if (c == campos_doc.end()) return false;
    v.SetDouble(c->second);
    return true;
  }
  void Satelites(DString& texto, bool& fix, bool& recibiendo) override {
    lecturas_satelites++;
    texto = satelites.c_str();
    fix = sat_fix;
    recibiendo = sat_recibiendo;
  }
  void GetStringCoords(DString& p, DString& ex, DString& ey, DString& vx, DString& vy) override {
    p = "UTM 30T";
    ex = "X";
    ey = "Y";
    vx = "440512";
    vy = "4474236";
  }
  // An empty `lugar` means that no position is selected, and `g` is then left untouched.
  bool GetSelectedPos(TGeoCode& g) override {
    if (!lugar) return false;
    g = *lugar;
    return true;
  }
  void SetEstado(int e) override { estados.push_back(e); }
  void Moving_Map_Goto_Geocode(const TGeoCode& g) override { destinos.push_back(g); }
  void Moving_Map_Goto_Waypoint(TBaliza* b) override { balizas_destino.push_back(b); }
  void SetHomePosition(const TGeoCode& g, bool m) override {
    EXPECT_TRUE(m);
    casas.push_back(g);
  }

  std::vector<int> comandas;
  std::map<int, int> respuestas;
  std::function<void(int)> al_ejecutar;
  TElementoGPS* seleccionado = nullptr;
  bool con_rutas = true;
  std::map<int, bool> marcados, ocultos, inactivos;
  std::vector<int> campos;
  std::vector<std::unique_ptr<ElementoFalso>> elementos, categorias;
  std::vector<int> contexto;
  std::vector<Llamada> llamadas;
  TBalizas historicos;
  std::vector<TGeoCode> pois;
  std::function<bool(const TGeoCode&, VectorP<TGeoCode>&, int, int, DString&)> geocodifica;
  std::vector<std::string> consultas;
  std::map<int, double> campos_doc;
  std::string satelites;
  bool sat_fix = false, sat_recibiendo = false;
  int lecturas_satelites = 0;
  std::unique_ptr<TGeoCode> lugar;
  std::vector<int> estados;
  std::vector<TGeoCode> destinos, casas;
  std::vector<TBaliza*> balizas_destino;
};

// The skin's PNG images are read through the image plug-in.
struct PlugInPNG {
  PlugInPNG() {
    plugins.Anyade_PNG();
    EXPECT_EQ(plugins.Init(), "");
  }
  kt_test::ProgramaPlugIns plugins;
};

// The base class reaches `app`, `reloj` and `dir` by a static cast to this type, so those names
// must stay.
struct ProgramaMenu : kt_test::PilaPaginas<ProgramaMenu> {
  // With reloj_propio the window's clock is the test's stepped one;
  // otherwise it runs (buttons raise their command on their first tick).
  explicit ProgramaMenu(const char* pantalla = "240x320", bool reloj_propio = true)
      : m(pantalla, "96"), app(nullptr, "") {
    // The shipped language, read by the engine's own definition from a
    // program folder of its own.
    static const bool idioma = [this] {
      kt_test::TempDir prog;
      std::filesystem::copy_file(kt_test::ResourcePath("idioma.def"), prog.file("idioma.def"));
      const DString exe = TStringNomFitx::Ret_Path_Exe();
      TStringNomFitx::Set_Path_Exe(
          (kt_platform::FromSystemPath(prog.path()) + "\\pathmira").c_str());
      DString error;
      const bool ok = app.engineInterface.idioma_def->Init2(0, error, -1);
      // Put back before `prog` goes out of scope, so the global path does not go on naming the
      // temporary folder. As in the call above, a file name is appended to the folder.
      TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
      return ok;
    }();
    EXPECT_TRUE(idioma);
    WayrixApp = &app;
    // Ownership leaves m.motor here; from now on the engine is reached through the application.
    app.uiEngine = m.motor.release();
    app.uiEngine->skinsFolder =
        kt_platform::FromSystemPath(kt_test::ResourcePath("symbols/skins")).c_str();
    app.uiEngine->skinName = "default";
    app.uiEngine->languageCallback = &LanguageTextHook;
    app.SetView(&vista);
    // The lambda reads `reloj` at each query, so Hasta moves the window's time by assigning it. It
    // captures `this`, so the object must stay at its address.
    if (reloj_propio) app.uiEngine->mainWindow->BackEnd()->FijaReloj([this] { return reloj; });
  }
  ~ProgramaMenu() { WayrixApp = nullptr; }
  // The command as the element raises it.
  static void Comando(TPDAUIEngineElementPage& p, TPDAUIEngineElement* fuente, const char* texto) {
    TPDAUIEngineCommand c;
    c.source = fuente;
    c.command = texto;
    p.OnCommand(c);
  }

  // The order of the members matters: the plug-ins and the message box exist before the window and
  // the application, and `app` is destroyed before the view it points to.
  PlugInPNG plugin_png;
  kt_test::TempDir dir;
  CajaGrabadoraMenu cajas;
  kt_test::MotorVentanaPrueba m;
  VistaPaginas vista;
  TWayrixAppWinCE app;
  uint32_t reloj = 0;
};

}  // namespace kt_menu_test
