// The options pages, each run in a sheet of its own over the 240 x 320
// program window: what each control stores the moment it changes, the
// enabling rules, and the advanced port settings.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "DialogosGuion.hpp"
#include "PseudoTerminal.hpp"
#include "TestSupport.hpp"
#include "base/Rscombase.hpp"
#include "PantallaDialogos.hpp"
#include "base/Configuracion.hpp"
#include "base/DString.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/PuertosSerie.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolo.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;
using kd::TDialogo;

using Procedimiento = intptr_t (*)(TDialogo&, uint32_t, uintptr_t, intptr_t);

// Runs one options page at a time in a sheet and checks what it leaves in config_global. A test
// sets the settings, queues steps that end in Escape, and then calls Pagina, which runs them;
// looking at controls is possible only from inside a step. The settings are global, so SetUp saves
// them as text and TearDown writes them back, along with the first port record and the device
// names.
class PaginasOpciones : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    TListaDatums& g = Lista_Datums();
    // The datum, projection and language tables are global and outlive a test, so they are filled
    // only when still empty.
    if (g.Numero() == 0) {
      DString error;
      ASSERT_TRUE(g.LeeBin(TStringNomFitx(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str()), error))
          << error.c_str();
    }
    if (Lista_Proyecciones()->Numero() == 0) Lista_Proyecciones()->Init();
    LProtocolos.Init();
    // The language list of the engine's definition (the shipped file's one
    // language when the definition has not been read).
    ASSERT_NE(Idioma_Def_GPS, nullptr);
    if (Idioma_Def_GPS->Numero_Idiomas() == 0) {
      // The new line is handed the list it belongs to and is not deleted here; the flag makes
      // TearDown empty the list again, which must not happen to languages read from a definition.
      new TIdiomaLinea("&English | eng", Idioma_Def_GPS->idiomas);
      idiomas_anyadidos_ = true;
    }
    // Every setting the pages write, put back afterwards.
    TConfig& c = config_global;
    // The settings have different types and are saved through their common base as text. A setting
    // that a page starts to write must be added here, or its value leaks into the later tests.
    for (TvarConfig* var : std::initializer_list<TvarConfig*>{
             &c.Num_Max_Mapas, &c.Pintar_RecuadrosMapas, &c.Cargar_Ultimos_Objetos, &c.Centrar_Tracks,
             &c.Centrar_Waypoints, &c.Centrar_Mapas, &c.Map_Scale_Roler, &c.Continuous_Zoom,
             &c.Pintar_Grid_Todo__DEM, &c.Sombreado_Todo_DEM, &c.Salto_Color_Todo_DEM, &c.Pintar_Curvas_Nivel_DEM,
             &c.num_idioma, &c.Unidad_Distancia, &c.Unidad_Alturas, &c.Unidad_Velocidad, &c.Unidad_Vario,
             &c.Unidad_Aceleracion, &c.Unidad_Anillo, &c.Unidad_Area, &c.Sistema, &c.Modo_Grados_Min_Seg, &c.Datum,
             &c.Use_GPS_bearing, &c.Puertos.ActivateMovingMap_at_Start}) {
      DString valor;
      var->GetValorStr(valor);
      guardados_.emplace_back(var, valor);
    }
    // Without a first record registro_ stays null, and TearDown then leaves the port records
    // alone.
    if (c.Puertos.Existe(0)) {
      registro_ = std::make_unique<TConfigPuerto>(c);
      c.Puertos.Copia(0, *registro_);
    }
    // The machine's own serial devices stay out; COM1 to COM9 name devices
    // that do not exist.
    kp::Pon_Raiz_Dispositivo(sin_dispositivos_.path());
    // Index i stands for COM(i + 1), so index 8 is COM9 on "/dev/ttyUSB8-absent". This leaves
    // index 9, COM10, as the first free port, which the typed path test counts on.
    for (int i = 0; i < 9; i++) Pon_Dispositivo_Com(i, ("/dev/ttyUSB" + std::to_string(i) + "-absent").c_str());
  }
  void TearDown() override {
    // Clears more than the nine names set above, because typed device paths take further ports
    // (indexes 9 to 11 in the test below).
    for (int i = 0; i < 32; i++) Pon_Dispositivo_Com(i, "");
    kp::Pon_Raiz_Dispositivo("/");
    for (auto& [var, valor] : guardados_) var->SetValorStr(valor.c_str());
    if (registro_) config_global.Puertos.Solo_1_Puerto(*registro_);
    if (idiomas_anyadidos_) Idioma_Def_GPS->idiomas.lineas.Borra_Todo(true);
    // The base class comes last, after the global state has been put back.
    PantallaDialogos::TearDown();
  }
  // The page alone in the options sheet (Escape ends it with 2).
  int Pagina(int numero, Procedimiento p) {
    kd::PaginaHoja pagina;
    if (!kd::Pagina_Recurso(numero, p, 0, pagina)) {
      ADD_FAILURE() << "no template " << numero;
      // No sheet has run in this case; -1 differs from the cancel code, so the caller's check
      // fails as well.
      return -1;
    }
    return Hoja({pagina});
  }
 public:
  // Chooses an entry the way a tap on it would, for lists too long for the
  // screen: selection, then the list's notification.
  void Elige(int id, int item) {
    // The id and the entry are copied, because the step runs after this call has returned.
    Paso([id, item] {
      Dlg().Lista(id)->Selecciona(item);
      // The command word carries the control's id in the low 16 bits and the notification code
      // above them. The tests send it right after Selecciona, so that the page reacts as it does
      // to a choice by the user.
      Dlg().Envia(kp::kWmCommand, static_cast<uintptr_t>(id) | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
    });
  }
  // Static, like the record helpers below, so that lambdas without captures can call it from the
  // table of cases.
  static std::string Texto(int id) { return Dlg().GetDlgItemText(id); }
  // Returns a copy of the first record; call it again after each change to see the new state.
  static TConfigPuerto Registro0() {
    TConfigPuerto r(config_global);
    EXPECT_TRUE(config_global.Puertos.Copia(0, r));
    return r;
  }
  // Makes the first port record this one and stores it.
  static void Pon_Registro0(int puerto, int protocolo, int baudios, const char* nombre) {
    // The record stays this function's own and is deleted after the call, so the port list must
    // not keep the pointer.
    TConfigPuerto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->protocolo = protocolo;
    r->baudios = baudios;
    r->nombre_protocolo = nombre;
    config_global.Puertos.Solo_1_Puerto(*r);
    delete r;
  }
  // Reads the stored settings themselves, to tell what has been written out from what is only in
  // config_global.
  static std::string Guardado(const char* seccion, const char* clave) {
    std::string v;
    kp::RegistryRead(std::string("HKLM\\SOFTWARE\\Kartovel\\") + seccion, clave, v);
    return v;
  }

  // Each setting with its text from before the test. The pointers lead into config_global, which
  // outlives the fixture.
  std::vector<std::pair<TvarConfig*, DString>> guardados_;
  std::unique_ptr<TConfigPuerto> registro_;
  // Its empty directory stands in as the root for devices, so the tests do not depend on the
  // machine's ports.
  kt_test::TempDir sin_dispositivos_;
  bool idiomas_anyadidos_ = false;
};

// One page visit. The parts run at different times: antes at once, pasos only queues steps, and
// despues checks the settings after the page has closed.
struct Caso {
  const char* nombre;
  int plantilla;
  Procedimiento pagina;
  std::function<void()> antes;                     // settings before the page opens
  std::function<void(PaginasOpciones&)> pasos;     // what the user does (the page is then closed)
  std::function<void()> despues;                   // what is stored
};

TEST_F(PaginasOpciones, EachChangeIsStoredAtOnce) {
  const Caso casos[] = {
      {"maps: 5 shows 3, choosing 1 stores 1", 148, Dlg_Opciones_Mapas,
       [] { config_global.Num_Max_Mapas = 5; },
       [](PaginasOpciones& t) {
         t.Paso([] { EXPECT_EQ(Texto(1017), "3"); });
         t.EligeEntrada(1017, 0);
       },
       [] { EXPECT_EQ(config_global.Num_Max_Mapas, 1); }},
      {"maps: the frames box", 148, Dlg_Opciones_Mapas,
       [] { config_global.Pintar_RecuadrosMapas = true; },
       [](PaginasOpciones& t) { t.Toca(1074); },
       [] { EXPECT_FALSE(config_global.Pintar_RecuadrosMapas); }},
      {"view: one centring box stores all three", 153, Dlg_Opciones_Vista,
       [] {
         config_global.Centrar_Tracks = true;
         config_global.Centrar_Waypoints = true;
         config_global.Centrar_Mapas = true;
       },
       [](PaginasOpciones& t) {
         // The setting is changed while the page is up and its box still shows the old state. One
         // tap on 1176 must write all three boxes, so Centrar_Mapas comes back as true.
         t.Paso([] { config_global.Centrar_Mapas = false; });  // changed behind the page
         t.Toca(1176);
       },
       [] {
         EXPECT_TRUE(config_global.Centrar_Tracks);
         EXPECT_FALSE(config_global.Centrar_Waypoints);
         EXPECT_TRUE(config_global.Centrar_Mapas);
       }},
      {"relief: clearing 1141 disables the rest and stores the others again", 182, Dlg_Opciones_Relieve,
       [] {
         config_global.Pintar_Grid_Todo__DEM = true;
         config_global.Sombreado_Todo_DEM = true;
         config_global.Salto_Color_Todo_DEM = 500.0;
         config_global.Pintar_Curvas_Nivel_DEM = true;
       },
       [](PaginasOpciones& t) {
         // Overwrites three settings behind the open page. Clearing 1141 must store them again
         // from the controls, disabled or not, so the step returns to 500 and both flags to true.
         t.Paso([] {
           config_global.Sombreado_Todo_DEM = false;
           config_global.Salto_Color_Todo_DEM = 0.0;
           config_global.Pintar_Curvas_Nivel_DEM = false;
         });
         t.Toca(1141);
         t.Paso([] {
           for (int id : {1169, 1170, 1017, 1171}) EXPECT_FALSE(Dlg().ItemActivo(id)) << id;
         });
       },
       [] {
         EXPECT_FALSE(config_global.Pintar_Grid_Todo__DEM);
         EXPECT_TRUE(config_global.Sombreado_Todo_DEM);
         EXPECT_EQ(static_cast<double>(config_global.Salto_Color_Todo_DEM), 500.0);
         EXPECT_TRUE(config_global.Pintar_Curvas_Nivel_DEM);
       }},
      {"relief: a step of 300 shows 200 m, any touch stores 200", 182, Dlg_Opciones_Relieve,
       [] {
         // 300 is not among the list's steps, so 200 is shown. The setting changes only on a
         // touch, and as each touch stores the whole page, tapping 1169 turns 300 into 200.
         config_global.Pintar_Grid_Todo__DEM = true;
         config_global.Sombreado_Todo_DEM = false;
         config_global.Salto_Color_Todo_DEM = 300.0;
       },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_EQ(Texto(1017), " 200 m");
           EXPECT_TRUE(Dlg().ItemActivo(1017));
         });
         t.Toca(1169);
         t.Paso([] { EXPECT_EQ(Dlg().IsDlgButtonChecked(1170), 1); });
       },
       [] {
         EXPECT_EQ(static_cast<double>(config_global.Salto_Color_Todo_DEM), 200.0);
         EXPECT_TRUE(config_global.Sombreado_Todo_DEM);
       }},
      {"relief: unchecking 1170 stores 0 and keeps the contour lines", 182, Dlg_Opciones_Relieve,
       [] {
         config_global.Pintar_Grid_Todo__DEM = true;
         config_global.Salto_Color_Todo_DEM = 1000.0;
         config_global.Pintar_Curvas_Nivel_DEM = true;
       },
       [](PaginasOpciones& t) {
         // The texts are padded to one width: "1000 m" here, but " 200 m" with a leading space in
         // the case above.
         t.Paso([] { EXPECT_EQ(Texto(1017), "1000 m"); });
         t.Toca(1170);
         t.Paso([] {
           EXPECT_FALSE(Dlg().ItemActivo(1017));
           EXPECT_FALSE(Dlg().ItemActivo(1171));
           // The box itself stays enabled, or the colour step could not be switched on again.
           EXPECT_TRUE(Dlg().ItemActivo(1170));
         });
       },
       [] {
         // A step of 0 is how "off" is stored; the contour flag keeps its value although its box
         // is disabled.
         EXPECT_EQ(static_cast<double>(config_global.Salto_Color_Todo_DEM), 0.0);
         EXPECT_TRUE(config_global.Pintar_Curvas_Nivel_DEM);
       }},
      {"relief: a step of 0 opens unchecked with the list disabled", 182, Dlg_Opciones_Relieve,
       [] {
         config_global.Pintar_Grid_Todo__DEM = true;
         config_global.Salto_Color_Todo_DEM = 0.0;
       },
       [](PaginasOpciones& t) {
         // No control is touched here, so the case also shows that opening the page leaves a step
         // of 0 as it is.
         t.Paso([] {
           EXPECT_EQ(Dlg().IsDlgButtonChecked(1170), 0);
           EXPECT_FALSE(Dlg().ItemActivo(1017));
           EXPECT_FALSE(Dlg().ItemActivo(1171));
         });
       },
       [] { EXPECT_EQ(static_cast<double>(config_global.Salto_Color_Todo_DEM), 0.0); }},
      {"language: the present entry still stores the seven units", 121, Dlg_Opciones_Idioma,
       [] {
         config_global.num_idioma = 0;
         // -1 marks each unit as unwritten, so that a value of 0 or more afterwards proves that
         // the page stored it.
         for (TintConfig* u : {&config_global.Unidad_Distancia, &config_global.Unidad_Alturas,
                               &config_global.Unidad_Velocidad, &config_global.Unidad_Vario,
                               &config_global.Unidad_Aceleracion, &config_global.Unidad_Anillo,
                               &config_global.Unidad_Area})
           *u = -1;
       },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_EQ(Dlg().Lista(1017)->Seleccionado(), 0);
           EXPECT_EQ(Texto(1017), "English");
         });
         // Chooses the entry that is already selected: the notification alone must store the
         // units, without a change of language.
         t.EligeEntrada(1017, 0);
       },
       [] {
         EXPECT_EQ(config_global.num_idioma, 0);
         for (TintConfig* u : {&config_global.Unidad_Distancia, &config_global.Unidad_Alturas,
                               &config_global.Unidad_Velocidad, &config_global.Unidad_Vario,
                               &config_global.Unidad_Aceleracion, &config_global.Unidad_Anillo,
                               &config_global.Unidad_Area})
           EXPECT_GE(static_cast<int>(*u), 0);
       }},
      {"coordinates: another system hides the degree list and keeps its setting", 122, Dlg_Opciones_Coordenadas,
       [] {
         config_global.Sistema = PROY_LATLON;
         config_global.Modo_Grados_Min_Seg = 2;
       },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_TRUE(Dlg().ItemVisible(1023));
           // The space after \xBA matters: a hex escape takes in every hex digit that follows, and
           // the blank ends it.
           EXPECT_EQ(Texto(1023), "dd\xBA mm'ss.s\"");
         });
         t.Paso([] {
           TDialogo& d = Dlg();
           // The entry is found by its item data, which holds the system's number, so the test
           // does not depend on the order of the list.
           for (int i = 0; i < d.Cuenta(1017); i++)
             if (d.GetItemData(1017, i) == PROY_UTM) {
               d.Lista(1017)->Selecciona(i);
               d.Envia(kp::kWmCommand, 1017u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
             }
           // Checked in the same step, so the page must have hidden the list by the time Envia
           // returns.
           EXPECT_FALSE(d.ItemVisible(1023));
         });
       },
       [] {
         EXPECT_EQ(config_global.Sistema, PROY_UTM);
         EXPECT_EQ(config_global.Modo_Grados_Min_Seg, 2);
       }},
      {"coordinates: an unknown system opens with none and stays", 122, Dlg_Opciones_Coordenadas,
       [] {
         // 77 matches no entry, so the list opens at -1. The later choice in the degree list must
         // not store that -1 over the system.
         config_global.Sistema = 77;
         config_global.Modo_Grados_Min_Seg = 1;
       },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_EQ(Dlg().Lista(1017)->Seleccionado(), -1);
           EXPECT_FALSE(Dlg().ItemVisible(1023));
         });
         // The degree list is hidden here and cannot be tapped, so the choice is sent to it
         // directly.
         t.Elige(1023, 3);
       },
       [] {
         EXPECT_EQ(config_global.Sistema, 77);
         EXPECT_EQ(config_global.Modo_Grados_Min_Seg, 3);
       }},
      {"coordinates: a system without a datum of its own keeps the datum chosen", 122, Dlg_Opciones_Coordenadas,
       [] {
         config_global.Sistema = PROY_LATLON;
         config_global.Datum = 0;
       },
       [](PaginasOpciones& t) {
         t.Paso([] { EXPECT_EQ(Texto(1026), Lista_Datums()[0].nombre.c_str()); });
         t.Paso([] {
           TDialogo& d = Dlg();
           // The position in the list need not be the datum's index in the table, so the entry is
           // looked for by its name.
           const std::string buscado = Lista_Datums()[Lista_Datums().Obten_Datum_Str("European 1950")].nombre.c_str();
           for (int i = 0; i < d.Cuenta(1026); i++)
             if (kd::TextoEntrada(*d.Lista(1026), i) == buscado) d.Lista(1026)->Selecciona(i);
           d.Envia(kp::kWmCommand, 1026u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
         });
       },
       [] { EXPECT_EQ(config_global.Datum, Lista_Datums().Obten_Datum_Str("European 1950")); }},
      {"communications: COM9 stores 8, a two-digit COM10 stores 9", 123, Dlg_Opciones_Comunicaciones,
       [] { Pon_Registro0(0, 4, -1, ""); },
       [](PaginasOpciones& t) {
         t.Paso([] { EXPECT_EQ(Texto(1017).substr(0, 5), "COM1:"); });
         t.Paso([] {
           TDialogo& d = Dlg();
           int com9 = -1;
           for (int i = 0; i < d.Cuenta(1017); i++)
             if (kd::TextoEntrada(*d.Lista(1017), i).rfind("COM9:", 0) == 0) com9 = i;
           // Leaves only this lambda on failure; the steps queued after it still run, Escape
           // included, so the page closes.
           ASSERT_GE(com9, 0);
           d.Lista(1017)->Selecciona(com9);
           d.Envia(kp::kWmCommand, 1017u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
           // The port is stored although its device cannot be opened; the failure only shows in
           // the line under the list.
           EXPECT_EQ(Registro0().puerto, 8);
           EXPECT_EQ(Texto(1205), "Cannot open the port COM9 (/dev/ttyUSB8-absent: No such file or directory)");
           // A two-digit entry reads the whole number after "COM".
           const int com10 = kd::AnadeTexto(*d.Lista(1017), "COM10: /dev/ttyUSB9");
           // The stored index is one below the number in the text: "COM10" gives 9, while reading
           // a single digit would give 0.
           d.Lista(1017)->Selecciona(com10);
           d.Envia(kp::kWmCommand, 1017u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
         });
       },
       [] { EXPECT_EQ(Registro0().puerto, 9); }},
      {"communications: a new protocol shows its default rate, the stored rate stays", 123,
       Dlg_Opciones_Comunicaciones, [] { Pon_Registro0(0, PROTOCOLO_NMEA, 38400, ""); },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_EQ(Dlg().Lista(1018)->Seleccionado(), PROTOCOLO_NMEA);
           EXPECT_EQ(Texto(1019), "38400");
         });
         t.Elige(1018, PROTOCOLO_GARMIN);
         t.Paso([] {
           Vector<int> r(8, 8);
           int defecto = -1;
           DString nota;
           // Asks the protocol itself for its rates and its default, so the expected text follows
           // the protocol's own table.
           LProtocolos[PROTOCOLO_GARMIN].Lista_Baudios(r, defecto, nota);
           // A protocol that offers no rates shows no default; then the rate list must be disabled
           // instead.
           if (r.Numero() > 0) {
             EXPECT_EQ(Texto(1019), std::to_string(defecto));
           } else {
             EXPECT_FALSE(Dlg().ItemActivo(1019));
           }
         });
       },
       [] {
         const TConfigPuerto r = Registro0();
         EXPECT_EQ(r.protocolo, PROTOCOLO_GARMIN);
         EXPECT_STREQ(r.nombre_protocolo.c_str(), LProtocolos[PROTOCOLO_GARMIN].Nombre_Largo().c_str());
         // The new default is only shown: the record keeps 38400 until a rate is chosen.
         EXPECT_EQ(r.baudios, 38400);
       }},
      {"communications: a protocol without rates leaves the list empty and disabled", 123,
       Dlg_Opciones_Comunicaciones, [] { Pon_Registro0(0, PROTOCOLO_NMEA, 4800, ""); },
       [](PaginasOpciones& t) {
         t.Paso([] {
           int sin = -1;
           // Takes the first protocol that is a device and offers no rates; sin < 0 in the
           // condition ends the search at the first match.
           for (int i = 0; i < LProtocolos.Numero() && sin < 0; i++) {
             Vector<int> r(8, 8);
             int defecto = -1;
             DString nota;
             LProtocolos[i].Lista_Baudios(r, defecto, nota);
             if (r.Numero() == 0 && LProtocolos[i].Es_Dispositivo()) sin = i;
           }
           ASSERT_GE(sin, 0) << "every protocol offers rates";
           EXPECT_TRUE(Dlg().ItemActivo(1019));
           // An entry's position in list 1018 is used as the protocol's index in LProtocolos.
           Dlg().Lista(1018)->Selecciona(sin);
           Dlg().Envia(kp::kWmCommand, 1018u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
           EXPECT_EQ(Dlg().Cuenta(1019), 0);
           EXPECT_FALSE(Dlg().ItemActivo(1019));
           EXPECT_FALSE(Dlg().ItemActivo(1037));
         });
       },
       [] { EXPECT_EQ(Registro0().baudios, 4800); }},
      {"communications: a name no protocol has opens the stored index", 123, Dlg_Opciones_Comunicaciones,
       [] { Pon_Registro0(-101, PROTOCOLO_NMEA, -1, "No such receiver"); },
       [](PaginasOpciones& t) {
         t.Paso([] {
           EXPECT_EQ(Dlg().Lista(1018)->Seleccionado(), PROTOCOLO_NMEA);
           EXPECT_EQ(Dlg().Lista(1017)->Seleccionado(), -1);  // the automatic search is no serial port
         });
       },
       [] {
         EXPECT_EQ(Registro0().puerto, -101);
         // With no protocol of the stored name, the index decides, and the page replaces the
         // unknown name with that protocol's long name.
         EXPECT_STREQ(Registro0().nombre_protocolo.c_str(), LProtocolos[PROTOCOLO_NMEA].Nombre_Largo().c_str());
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Must come before Pagina, because the page reads the settings when it opens.
    c.antes();
    c.pasos(*this);
    // Queued last: it ends the sheet, and any step behind it would be left over.
    Escape();
    EXPECT_EQ(Pagina(c.plantilla, c.pagina), kd::kIdCancel);
    c.despues();
    // A step still queued means that the page closed too early. The queue is then emptied so that
    // the rest does not run in the next case's page.
    EXPECT_TRUE(pasos.empty());
    pasos.clear();
  }
}

// A system with a datum of its own (the Swiss grid, CH-1903) selects that
// datum, and while it is chosen another datum is undone at once.
TEST_F(PaginasOpciones, SystemDatumWins) {
  TListaProyecciones propia;  // made with the datum table read
  propia.Init();
  // Puts the global list back on every way out, including the return of a failed ASSERT. Declared
  // after propia and so destroyed before it, it never leaves the global pointer on a dead list.
  struct Repone {
    TListaProyecciones* global = Lista_Proyecciones();
    ~Repone() { Set_Lista_Proyecciones(global); }
  } repone;
  Set_Lista_Proyecciones(&propia);
  const int ch1903 = Lista_Datums().Obten_Datum_Str("CH-1903");
  // Has to differ from datum 0, which the test starts with, or a change of datum could not be
  // seen.
  ASSERT_GT(ch1903, 0);
  config_global.Sistema = PROY_LATLON;
  config_global.Datum = 0;
  Paso([] {
    TDialogo& d = Dlg();
    int suiza = -1;
    for (int i = 0; i < d.Cuenta(1017); i++)
      if (d.GetItemData(1017, i) == PROY_SUIZA) suiza = i;
    ASSERT_GE(suiza, 0);
    d.Lista(1017)->Selecciona(suiza);
    d.Envia(kp::kWmCommand, 1017u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
  });
  // The system's datum must be both stored and shown, though only the system list was touched.
  Paso([ch1903] {
    EXPECT_EQ(config_global.Datum, ch1903);
    EXPECT_EQ(Texto(1026), Lista_Datums()[ch1903].nombre.c_str());
  });
  // Tries to go back to datum 0; the next step finds the datum of the Swiss grid still set.
  Elige(1026, 0);
  Paso([ch1903] { EXPECT_EQ(config_global.Datum, ch1903); });
  Escape();
  EXPECT_EQ(Pagina(122, Dlg_Opciones_Coordenadas), kd::kIdCancel);
  EXPECT_EQ(config_global.Sistema, PROY_SUIZA);
}

TEST_F(PaginasOpciones, OpeningCommunicationsWritesThePortRecords) {
  Pon_Registro0(2, PROTOCOLO_NMEA, 4800, "");
  // Pon_Registro0 changes only the records in memory, so the protocol's name is not in the stored
  // text yet.
  EXPECT_EQ(Guardado("Com", "config0").find("NMEA"), std::string::npos) << Guardado("Com", "config0");
  std::string al_abrir;
  // Read while the page is up and before Escape, so it shows what opening alone has written.
  Paso([&al_abrir] { al_abrir = Guardado("Com", "config0"); });
  Escape();
  EXPECT_EQ(Pagina(123, Dlg_Opciones_Comunicaciones), kd::kIdCancel);
  const std::string nombre = LProtocolos[PROTOCOLO_NMEA].Nombre_Largo().c_str();
  // The commas on both sides make sure that the name fills a whole field and is not part of a
  // longer one.
  EXPECT_NE(al_abrir.find("," + nombre + ","), std::string::npos) << al_abrir;
  // Closing with Escape neither takes back nor changes what opening wrote.
  EXPECT_EQ(Guardado("Com", "config0"), al_abrir);
}

// A device path typed under the list: a pseudo-terminal gets the first port
// without a device (COM10 here) and opens; the same path again keeps that
// port; a path that is no device or no absolute path shows why on the page.
TEST_F(PaginasOpciones, ATypedDevicePathGetsAPortOfItsOwn) {
  kt_test::Pty pty;
  ASSERT_FALSE(pty.path.empty());
  Pon_Registro0(0, PROTOCOLO_NMEA, 4800, "");
  struct CasoRuta {
    const char* legend;
    std::string ruta;
    int puerto;            // of the record afterwards
    std::string aviso;     // the line under the list
  };
  // The rows build on one another within one page visit. COM1 to COM9 are taken, so the first path
  // gets index 9 (COM10), and the same path finds it again. Each new absolute path takes the next
  // port even if it fails to open: 10, then 11. The relative path is turned down and leaves 11.
  const CasoRuta casos[] = {
      {"a pseudo-terminal", pty.path, 9, ""},
      {"the same again", pty.path, 9, ""},
      {"no such device", "/dev/ttyNone7", 10, "Cannot open the port COM11 (/dev/ttyNone7: No such file or directory)"},
      {"a file that is no tty", "/dev/null", 11, "Cannot open the port COM12 (/dev/null: not a serial device)"},
      {"a relative path", "ttyUSB0", 11, "Not a device path: ttyUSB0"},
  };
  for (const CasoRuta& c : casos) {
    // The case is held by reference, which works because casos is still alive when Pagina runs the
    // steps below. The trace is set inside the steps, since the loop has ended by then.
    Paso([&c] {
      SCOPED_TRACE(c.legend);
      Dlg().SetDlgItemText(1203, c.ruta.c_str());
    });
    Toca(1204);
    Paso([&c] {
      SCOPED_TRACE(c.legend);
      EXPECT_EQ(Registro0().puerto, c.puerto);
      EXPECT_EQ(Texto(1205), c.aviso);
      // Only the message for the relative path begins with "Not"; that path gets no entry, while
      // the others must be shown as "COM10: " and the path, with their own number.
      if (c.aviso.rfind("Not", 0) != 0) {
        EXPECT_EQ(Texto(1017), "COM" + std::to_string(c.puerto + 1) + ": " + c.ruta);
      }
    });
  }
  Escape();
  EXPECT_EQ(Pagina(123, Dlg_Opciones_Comunicaciones), kd::kIdCancel);
  // The device name outlasts the page: index 9 still leads to the pseudo-terminal.
  EXPECT_STREQ(Dispositivo_Com(9).c_str(), pty.path.c_str());
  EXPECT_TRUE(pasos.empty());
}

TEST_F(PaginasOpciones, AdvancedDatumStaysAfterCancel) {
  Pon_Registro0(0, PROTOCOLO_NMEA, -1, "");
  const int elegido = Lista_Datums().Obten_Datum_Str("European 1950");
  ASSERT_GT(elegido, 0);
  // Answers the one message box expected in this test with OK and records its text, which is
  // compared below.
  kt_test::CajaMensajesGuion caja({RESP_OK});
  Toca(1113);
  Paso([] {
    EXPECT_TRUE(Dlg().ItemVisible(1026));
    EXPECT_TRUE(Dlg().ItemVisible(1111));
  });
  Paso([elegido] {
    TDialogo& d = Dlg();
    int item = -1;
    for (int i = 0; i < d.Cuenta(1026); i++)
      if (kd::TextoEntrada(*d.Lista(1026), i) == Lista_Datums()[elegido].nombre.c_str()) item = i;
    ASSERT_GE(item, 0);
    d.Lista(1026)->Selecciona(item);
    d.Envia(kp::kWmCommand, 1026u | (static_cast<uintptr_t>(kd::kSelChange) << 16), 0);
  });
  // Two sheets are open, one over the other, so two Escapes are needed; the first one cancels the
  // advanced settings.
  Escape();  // the advanced settings
  Escape();  // the page
  EXPECT_EQ(Pagina(123, Dlg_Opciones_Comunicaciones), kd::kIdCancel);
  // The datum was stored in the record when it was chosen, so cancelling does not take it back.
  EXPECT_EQ(Registro0().datum, elegido);
  // Stops the test if no question was asked, because the next line reads the first one.
  ASSERT_EQ(caja.preguntas.size(), 1u);
  EXPECT_EQ(caja.preguntas[0].texto, Idioma_Comm[55]);
  // OK writes the flags and the records.
  const bool rumbo = config_global.Use_GPS_bearing;
  // A second visit to the page: tapping 1128 flips the flag, the title's OK ends the advanced
  // settings, and Escape closes only the page.
  Toca(1113);
  Toca(1128);
  TocaOkTitulo();
  Escape();
  EXPECT_EQ(Pagina(123, Dlg_Opciones_Comunicaciones), kd::kIdCancel);
  // Compared with the inverted old value, so the check holds whichever way the flag stood before.
  EXPECT_EQ(static_cast<bool>(config_global.Use_GPS_bearing), !rumbo);
  config_global.Use_GPS_bearing = rumbo;
}

}  // namespace
