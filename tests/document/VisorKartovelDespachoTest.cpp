// Command dispatch of both views on a headless 240 x 320 view with a map
// open: a spy view records which action each id ran, a spy document answers
// its message boxes "No", and a scripted device layer stands for the GPS.
// Settings rows are checked by their effect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/Window.hpp"

namespace {

using Ejecutada = std::pair<int, std::string>;

// The device: every transfer answers at once.
class DispositivoMudo : public TDispositivoDocumento {
 public:
  // Asking for a route number answers false, and the void sends below do nothing with what they
  // are given.
  bool Pide_Numero_Ruta() override { return false; }
  void Enviar_Ruta(TRuta&, void**) override {}
  void Envia_Vuelos(TVecVuelos&, void**) override {}
  void Enviar_Balizas(TBalizas&, void**) override {}
  bool Activa_TiempoReal(void**) override { return false; }
  // The downloads answer false and leave their containers untouched, so the commands that fetch
  // tracks, waypoints and routes get no data from the device.
  bool Bajar_Balizas(TBalizas&) override { return false; }
  bool Bajar_Track(VectorP<TVolGPS>&) override { return false; }
  bool Bajar_Ruta(VectorP<TRuta>&) override { return false; }
  // The sends that return a result answer true without reading their argument, and so does setting
  // the clock.
  bool Envia_Balizas(TBalizas&, int) override { return true; }
  bool Envia_Tracks(VectorP<TVolGPS>&) override { return true; }
  bool Poner_en_Hora() override { return true; }
};

// Message boxes asked through this document need no user: the text is kept and the answer is
// ready, so a command that asks first can run in a loop, and a test can check that nothing was
// asked.
class DocumentoDespacho : public TDatos_Kartovel_Quivet {
 public:
  DocumentoDespacho() : TDatos_Kartovel_Quivet(nullptr) {}
  // A null text is kept as an empty string, because building a std::string from a null pointer is
  // undefined.
  int MessageBoxGPS(const char* texto, const char*, unsigned) override {
    cajas.push_back(texto ? texto : "");
    return kIDNO;
  }
  std::vector<std::string> cajas;
};

// The handheld view with three calls replaced: the report of a dispatched command is recorded, and
// the two calls that concern starting or reviving the moving map are counted instead of run.
class VisorDespacho : public TVisor_KartovelQuivet {
 public:
  // The dispatcher hands over the id and the name of the action it chose. The tests compare that
  // pair with the tables below, so an action renamed in a view must be renamed in its table too.
  void Comanda_Despachada(int id, const char* accion) override {
    ejecutadas.emplace_back(id, accion);
  }
  // Counted only, so that the loop over all the ids does not start the moving map when it reaches
  // 201.
  void StartMovingMap_Silent() override { ++arranques; }
  void Reactiva_Movingmap_Comm() override { ++reactivado; }
  // The loops clear this list before each command, so its length tells how many actions that one
  // command reported.
  std::vector<Ejecutada> ejecutadas;
  int arranques = 0, reactivado = 0;
};

// The common view alone, over a context of its own.
struct ConContexto {
  // The context sits in a base class so that it is built before the view, which takes a reference
  // to it. As a plain member of ComunEspia it would be built only after all the bases.
  IDC_Kartovel contexto;
};
// Bases are built in the order written here, so ConContexto must stay ahead of
// TVisor_Kartovel_Comun. The class records reports as VisorDespacho does, but has none of the
// handheld view's commands.
class ComunEspia : private ConContexto, public TVisor_Kartovel_Comun {
 public:
  ComunEspia() : TVisor_Kartovel_Comun(contexto) {}
  void Comanda_Despachada(int id, const char* accion) override {
    ejecutadas.emplace_back(id, accion);
  }
  std::vector<Ejecutada> ejecutadas;
};

// What each listed id runs, as the command tables give it.
const std::map<int, std::string> kComunSinElemento = {
    {101, "ZoomDins"},
    {102, "ZoomFora"},
    {106, "VerTodo"},
    {107, "Ver_Hints_Mapa"},
    {119, "SetEscalaPorc 2.0"},
    {120, "SetEscalaPorc 1.0"},
    {121, "SetEscalaPorc 0.5"},
    {122, "SetEscalaPorc 0.25"},
    {124, "SetEscalaPorc 0.75"},
    {127, "nothing"},
    {129, "Click_Command_Vistas_Vision_Nocturna"},
    {130, "Click_Command_Vistas_Cursor_Teclas"},
    {145, "Gira +15"},
    {146, "Gira -15"},
    {202, "Click_Command_MovingMap_Activar_Ploteo"},
    {203, "Cambia_Ploteo"},
    {204, "Elimina_Ultimo_Tramo"},
    {205, "Click_Command_MovingMap_Crear_Marca_Pos_GPS"},
    {206, "CambioMapa_MovingMap 1"},
    {209, "Incre_Color_Tramo"},
    {210, "Incre_Grosor_Tramo"},
    {213, "Mostrar_Vectores_Vel_Accel"},
    {215, "NuevaBalizaDefault"},
    {216, "CenterMode_MovingMap 3"},
    {217, "CenterMode_MovingMap 2"},
    {218, "CenterMode_MovingMap = 1"},
    {219, "CenterMode_MovingMap = 0"},
    {220, "Mostrar_Radio_Giro"},
    {221, "TrackUp_MovingMap"},
    {222, "Usar_Linea_Proa"},
    {224, "Navegacion_Cambia_Baliza -1"},
    {225, "Navegacion_Cambia_Baliza +1"},
    {226, "Elastic_Line"},
    {231, "CambioMapa_MovingMap 2"},
    {235, "Click_Command_MovingMap_Cancel_Navigation"},
    {236, "Click_Command_MovingMap_Recalcula_Corte_DEM"},
    {238, "Reset_Odometro_Parcial"},
    {239, "Reset_Odometro_Total"},
    {245, "Reset_Altura_Maxima"},
    {246, "Reset_Velocidad_Maxima"},
    {260, "GPRS_Sending_Enabled"},
    {263, "Click_Command_MovingMap_Create_Wpt_Home"},
    {265, "nothing"},
    {266, "nothing"},
    {267, "nothing"},
    {269, "Click_Command_MovingMap_Vista_3D"},
    {270, "Click_Command_MovingMap_Autozoom"},
    {271, "Click_Command_MovingMap_Goto_Home"},
    {276, "Click_Command_MovingMap_OffRoad_OnRoad"},
    {277, "Click_Command_MovingMap_Set_Home_at_Destination"},
    {302, "Cerrar_Todos_Mapas"},
    {323, "Click_Command_Mapas_AbrirMejorPant"},
    {329, "Pintar_RecuadrosMapas"},
    {330, "Click_Command_Mapas_Buscar_Mas_Detallado"},
    {331, "Click_Command_Mapas_Buscar_Menos_Detallado"},
    {333, "Click_Command_Mapas_Alternar_Mapa"},
    {335, "Click_Command_Mapas_Transparencia_50"},
    {403, "Click_Command_Waypoints_Cerrar"},
    {406, "Click_Command_Waypoints_Save"},
    {407, "Click_Command_Waypoints_Save_As"},
    {412, "Click_Command_Waypoints_Calcular_Alt_Todos"},
    {413, "Click_Command_Waypoints_Archivo_Nuevo"},
    {414, "Click_Command_Waypoints_Cerrar_Todos"},
    {502, "GuardarTodo"},
    {510, "Click_Command_Archivo_RecentFiles_n"},
    {511, "Click_Command_Archivo_RecentFiles_n"},
    {512, "Click_Command_Archivo_RecentFiles_n"},
    {513, "Click_Command_Archivo_RecentFiles_n"},
    {514, "Click_Command_Archivo_RecentFiles_n"},
    {515, "Click_Command_Archivo_RecentFiles_n"},
    {516, "Click_Command_Archivo_RecentFiles_n"},
    {517, "Click_Command_Archivo_RecentFiles_n"},
    {518, "Click_Command_Archivo_RecentFiles_n"},
    {519, "Click_Command_Archivo_RecentFiles_n"},
    {652, "Pintar_Grid_Todo__DEM"},
    {806, "Click_Command_Rutas_CerrarTodas"},
    {1005, "Enviar_Balizas"},
    {1006, "Enviar_Rutas"},
    {1012, "Poner_en_Hora"},
    {1014, "Enviar_Tracks"},
    {2501, "Click_Command_MovingMap_Routing_Options_x"},
    {2502, "Click_Command_MovingMap_Routing_Options_x"},
    {2503, "Click_Command_MovingMap_Routing_Options_x"},
    {2504, "Click_Command_MovingMap_Routing_Options_x"},
    {2505, "Click_Command_MovingMap_Routing_Options_x"},
    {2506, "Click_Command_MovingMap_Routing_Options_x"},
    {2507, "Click_Command_MovingMap_Routing_Options_x"},
};

// Commands given with an element. A row marked "nothing" is still a listed id: the dispatcher must
// answer true and report that word. Id 403 is also in the table without elements, with the same
// action.
const std::map<int, std::string> kComunConElemento = {
    {123, "Zoom_To_it"},
    {150, "Click_Command_Pupup_Vistas_EjecutaAsociado"},
    {280, "Click_Command_Popup_MovingMap_SelectMobile"},
    {285, "Click_Command_Popup_MovingMap_Enviarle_SMS"},
    {286, "Click_Command_Popup_MovingMap_Goto_a_El"},
    {353, "Click_Command_Popup_Mapas_Cerrar"},
    {355, "Click_Command_Popup_Mapas_SetPrimario"},
    {357, "Click_Command_Popup_Mapas_Enviar_Atras"},
    {358, "Click_Command_Popup_Mapas_Enviar_Delante"},
    {361, "Click_Command_Popup_Mapas_Marco_Abrir"},
    {367, "nothing"},
    {368, "Click_Command_Popup_Mapas_Recargar"},
    {374, "Click_Command_Popup_Archivo_Guardar"},
    {375, "nothing"},
    {403, "Click_Command_Waypoints_Cerrar"},
    {452, "Click_Command_Popup_Waypoints_Eliminar"},
    {453, "Click_Command_Popup_Waypoints_Goto"},
    {454, "Click_Command_Popup_Waypoints_SendGPS"},
    {580, "Click_Command_Popup_Archivo_Enviar_Email"},
    {581, "Click_Command_Popup_Archivo_Guardar"},
    {582, "Click_Command_Popup_Archivo_Guardar_Como"},
    {650, "Click_Command_Popup_Mapa3D_Cerrar"},
    {654, "nothing"},
    {750, "Click_Command_Popup_Vuelos_Cerrar"},
    {752, "Click_Command_Popup_Vuelos_Guardar"},
    {753, "Click_Command_Popup_Vuelos_Guardar_Como"},
    {754, "Click_Command_Popup_Vuelos_Convert_Ruta"},
    {756, "Click_Command_Popup_Vuelos_Enviar_GPS"},
    {768, "Click_Command_Popup_Tramos_Cambiar_Aqui"},
    {769, "Click_Command_Popup_Tramos_Eliminar"},
    {786, "Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este"},
    {788, "nothing"},
    {852, "Click_Command_Popup_Rutas_Cerrar"},
    {853, "Click_Command_Popup_Rutas_Activar"},
    {855, "Click_Command_Pupup_Rutas_EnviarGPS"},
    {860, "Click_Command_Popup_Rutas_Guardar"},
    {861, "Copia_Ruta_a_Tracks"},
    {866, "Click_Command_Popup_Rutas_Guardar_Como"},
    {870, "nothing"},
    {2206, "Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin"},
    {2207, "Click_Command_Popup_Vuelos_Reducir_Puntos"},
    {2209, "Click_Command_Popup_vuelos_Eliminar_Aberrantes"},
};

// The handheld view's commands without an element. Ids 106 and 502 are in the common table too:
// 106 has the same action in both, while 502 is "SaveAll" here and "GuardarTodo" there, so it
// shows which view answered.
const std::map<int, std::string> kQuivetSinElemento = {
    {104, "IniZoomWindow"},
    {105, "IniPanning"},
    {106, "VerTodo"},
    {109, "Click_Command_Vistas_Ver_MapaTotal"},
    {116, "Click_Command_Vistas_Girar"},
    {141, "Apaga_Pantalla"},
    {142, "Click_Command_Vistas_Giro2D_Mouse"},
    {143, "peticion_popup"},
    {201, "StartMovingMap_Silent"},
    {211, "Click_Command_MovingMap_Anillo_Variable"},
    {212, "Click_Command_MovingMap_Anillo_Fijo"},
    {227, "Click_Command_MovingMap_Navega_HaciaWP"},
    {228, "Click_Command_MovingMap_Navega_Ruta"},
    {229, "Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg"},
    {230, "Ejecuta_Barra_MovingMap"},
    {232, "Ejecuta_Dlg_Satelites"},
    {233, "Log_NMEA"},
    {242, "BotMovingMap_GPS2"},
    {247, "Execute_Dialog_Lista_Moviles"},
    {251, "Click_Command_MovingMap_Activar_Amigos"},
    {253, "nothing"},
    {258, "Click_Command_MovingMap_Activar_Broadcast"},
    {275, "SetEstado 5"},
    {301, "Click_Command_Mapas_Abrir"},
    {303, "Execute_Dialog_Lista_Mapas"},
    {327, "Click_Command_Mapas_ListaMejorPant"},
    {340, "Ejecuta_Dlg_Propiedades charts"},
    {342, "Execute_Maps_Manager"},
    {351, "Click_Command_Popup_Mapas_Buscar_Mejor"},
    {352, "Click_Command_Popup_Mapas_Lista_Disponible"},
    {365, "Click_Command_Popup_Mapas_MoverCalibracion"},
    {402, "Click_Command_Waypoints_Abrir"},
    {405, "Execute_Dialog_Lista_Waypoints"},
    {450, "Click_Command_Popup_Waypoints_Create_Cursor"},
    {501, "Click_Command_Archivo_Opciones 0"},
    {502, "SaveAll"},
    {503, "Clear_All_b"},
    {554, "FileOpen"},
    {601, "Abrir_Relieve"},
    {602, "Execute_Dialog_Lista_DEMs"},
    {701, "Click_Command_Vuelos_Abrir"},
    {702, "Execute_Dialog_Lista_Vuelos"},
    {706, "Click_Command_Vuelos_Play"},
    {707, "Click_Command_Vuelos_Pause"},
    {708, "Click_Command_Vuelos_Stop"},
    {709, "Click_Command_Vuelos_CerrarTodos"},
    {714, "Click_Command_Vuelos_Rew"},
    {715, "Click_Command_Vuelos_FF"},
    {801, "Click_Command_Rutas_Abrir"},
    {802, "Execute_Dialog_Lista_Rutas"},
    {803, "Click_Command_Rutas_Crear"},
    {805, "SetEstado 0"},
    {1001, "BajarTrack"},
    {1002, "BajarWaypoints"},
    {1003, "Bajar_Rutas"},
    {1013, "Click_Command_Archivo_Opciones 1"},
    {1505, "Abre_Ayuda"},
    {1903, "SetEstado 0"},
    {1904, "SetEstado 1"},
    {1905, "SetEstado 3 / 0"},
    {2509, "Click_Command_MovingMap_SelectCampos2"},
};

// The handheld view's commands on an element. It shares 650 and 853 with the common table; 853 has
// the same action in both, but 650 differs, so the common entry for 650 must not be the one
// reported by the handheld view.
const std::map<int, std::string> kQuivetConElemento = {
    {151, "Muestra_Propiedades"},
    {354, "Click_Command_Popup_Mapas_Propiedades"},
    {451, "Click_Command_Popup_Waypoints_Propiedades"},
    {456, "Click_Command_Popup_Waypoints_Anyadir_a_Ruta"},
    {650, "Elimina_Objeto relieve"},
    {653, "Muestra_Propiedades"},
    {751, "Click_Command_Popup_Vuelos_Properties"},
    {755, "Ejecuta_Dlg_Comandas_Obj"},
    {757, "nothing"},
    {758, "Click_Command_Popup_Vuelos_Eliminar_Disk"},
    {759, "Click_Command_Popup_Vuelos_Renombrar"},
    {760, "nothing"},
    {761, "Click_Command_Popup_Vuelos_PlayAqui"},
    {767, "Click_Command_Popup_Tramos_Propiedades"},
    {850, "Click_Command_Popup_Rutas_Editar"},
    {851, "Ejecuta_Dlg_Propiedades"},
    {853, "Click_Command_Popup_Rutas_Activar"},
    {854, "Click_Command_Popup_Rutas_Invertir"},
    {856, "nothing"},
    {868, "Click_Command_Popup_Rutas_Empezar_Nueva_Aqui"},
    {871, "Execute_Dialog_Edit_Ruta"},
};

// The first table's entry, else the second's.
std::map<int, std::string> Union(const std::map<int, std::string>& primero,
                                 const std::map<int, std::string>& luego) {
  // Starting from the second table and writing the first over it makes the first win on a shared
  // id: with the handheld table first, 502 gives "SaveAll" and not "GuardarTodo".
  std::map<int, std::string> r = luego;
  for (const auto& [id, accion] : primero) r[id] = accion;
  return r;
}

class Despacho : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // A command that opens a document outside the program starts this one instead, which does
    // nothing and exits with success.
    kt_platform::Pon_Programa_Apertura("/bin/true");
    Set_Dispositivo_Documento(&dispositivo);
    // Document and view are linked to each other before Init, so the view already has its data
    // when it is attached to the window.
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 1000, 1000, c);
    DString error;
    unsigned char falta = 0;
    // The assertion is fatal because the steps after it need the map: the matrices are computed
    // from the open map, and centring needs the projection that results.
    ASSERT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    visor.Calcula_Matrices();
    TPuntoCoord centro;
    ASSERT_TRUE(m->Pixel_a_Coords(vector2D(500, 500), centro));
    // Pixel (500, 500) is the middle of the 1000 x 1000 map, so the view starts well inside it, at
    // scale 1.0.
    visor.dc.Centra_En(centro, 1.0);
  }
  void TearDown() override {
    // The view is declared last and so is destroyed first; clearing this pointer keeps the
    // document from reaching a view that is already gone.
    doc.visor = nullptr;
    // The device is a member of this fixture, so the global pointer to it is cleared while it
    // still exists.
    Set_Dispositivo_Documento(nullptr);
    kt_platform::Pon_Programa_Apertura("");
    ConDatums::TearDown();
  }

  // Destruction runs in reverse order of declaration: view, document, device, window and last the
  // directory. The view therefore goes before the things it was connected to in SetUp.
  kt_test::TempDir dir;
  kt_platform::VentanaHeadless ventana{240, 320};
  DispositivoMudo dispositivo;
  DocumentoDespacho doc;
  VisorDespacho visor;
};

// Every id from 1 to 3000: the listed ones run their action (the handheld
// view's before the common view's), the others answer false and run nothing.
TEST_F(Despacho, EachDispatcherRunsTheActionItsTableListsAndNothingElse) {
  const auto sin_elemento = Union(kQuivetSinElemento, kComunSinElemento);
  // With an element: the object tables, then what the element-less ones take.
  const auto con_elemento = Union(Union(kQuivetConElemento, kComunConElemento), sin_elemento);
  // A waypoint the document does not hold: no command removes it.
  TBaliza suelta;
  const struct {
    const char* nombre;
    // Held by reference, so the two unions must be named locals that outlive the loop.
    const std::map<int, std::string>& tabla;
    TElementoGPS* elemento;
  } casos[] = {{"handheld, no element", sin_elemento, nullptr},
               {"handheld, on an element", con_elemento, &suelta}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The range takes in the gaps between the listed ids and goes past 2509, the highest in the
    // tables, so an id taken by mistake shows up.
    for (int id = 1; id <= 3000; ++id) {
      SCOPED_TRACE(id);
      visor.ejecutadas.clear();
      const auto it = c.tabla.find(id);
      // The element decides the entry point. The loose waypoint goes through Ejecuta_Comanda_Obj,
      // which must take the object ids and also the ids of the tables without elements.
      const bool tomado = c.elemento ? visor.Ejecuta_Comanda_Obj(id, c.elemento, false, nullptr)
                                     : visor.Ejecuta_Comanda(id, false, nullptr);
      // An unlisted id must be refused, and it must not have reported an action before the
      // refusal.
      if (it == c.tabla.end()) {
        EXPECT_FALSE(tomado);
        EXPECT_TRUE(visor.ejecutadas.empty());
        continue;
      }
      EXPECT_TRUE(tomado);
      // Exactly one report: a command run by the handheld view must not be passed on and reported
      // again by the common one, which an id in both tables, such as 106, would show. The
      // assertion is fatal because the next line reads entry 0.
      ASSERT_EQ(visor.ejecutadas.size(), 1u);
      EXPECT_EQ(visor.ejecutadas[0], Ejecutada(id, it->second));
    }
    // Back to a plain view for the next pass.
    visor.SetEstado(ESTADO_NORMAL);
  }
}

TEST_F(Despacho, TheCommonViewAloneAnswersItsOwnTables) {
  // This view draws on a context of its own but works on the fixture's document, whose visor still
  // points to the handheld view.
  ComunEspia comun;
  comun.datos = &doc;
  TBaliza suelta;
  TBaliza* w = &suelta;
  // Only 403 is in both tables, with the same action, so the order of the two makes no difference
  // here.
  const auto con_elemento = Union(kComunConElemento, kComunSinElemento);
  for (int id = 1; id <= 3000; ++id) {
    SCOPED_TRACE(id);
    comun.ejecutadas.clear();
    const auto it = kComunSinElemento.find(id);
    // Without the handheld view in front, 502 is expected to report "GuardarTodo", its action in
    // the common table.
    EXPECT_EQ(comun.Ejecuta_Comanda(id, false, nullptr), it != kComunSinElemento.end());
    if (it != kComunSinElemento.end()) {
      EXPECT_EQ(comun.ejecutadas, (std::vector<Ejecutada>{{id, it->second}}));
    }
    // On a waypoint the document does not hold.
    comun.ejecutadas.clear();
    const auto jt = con_elemento.find(id);
    // An id such as 101 is not in the object table, yet it is taken with a waypoint given, because
    // the object entry falls back on the commands without elements.
    EXPECT_EQ(comun.Ejecuta_Comanda_Obj(id, w, false, nullptr), jt != con_elemento.end());
    if (jt != con_elemento.end()) {
      EXPECT_EQ(comun.ejecutadas, (std::vector<Ejecutada>{{id, jt->second}}));
    }
  }
  // Without an element an object command goes to the element-less table,
  // where 353 is not listed.
  comun.ejecutadas.clear();
  EXPECT_FALSE(comun.Ejecuta_Comanda_Obj(353, nullptr, false, nullptr));
  EXPECT_TRUE(comun.ejecutadas.empty());
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1) << "no map closed";
  // The null element takes the same path that refused 353, but 101 is listed there, so the zoom
  // runs.
  EXPECT_TRUE(comun.Ejecuta_Comanda_Obj(101, nullptr, false, nullptr));
  EXPECT_EQ(comun.ejecutadas.back(), Ejecutada(101, "ZoomDins"));
}

// Id 1905 is listed only in the handheld table without elements, so given with a map it has to get
// past both object tables. The new state is checked as well as the report, since a report alone
// would not show that the action took effect.
TEST_F(Despacho, AnObjectCommandTheCommonTableDoesNotListReachesTheHandheldTableFirst) {
  visor.ejecutadas.clear();
  EXPECT_TRUE(visor.Ejecuta_Comanda_Obj(1905, &doc.charts.abiertos[0], false, nullptr));
  EXPECT_EQ(visor.ejecutadas, (std::vector<Ejecutada>{{1905, "SetEstado 3 / 0"}}));
  EXPECT_EQ(visor.estado, ESTADO_EDITANDO);
  // 353 without an element: not a map close, and not listed element-less.
  EXPECT_FALSE(visor.Ejecuta_Comanda_Obj(353, nullptr, false, nullptr));
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1);
}

TEST_F(Despacho, SettingsRowsSetOrAlternateTheirValue) {
  // Each row gives the value before the command, after one run and after a second. Row 216 goes
  // from 1 to 3 and then to 0, so it alternates; rows 218 and 219 set their value and keep it, 0
  // to 1 to 1 and 3 to 0 to 0.
  const struct {
    int id;
    // A reference to the global setting itself, so the loop can write the start value and read
    // what the command left.
    TintConfig& ajuste;
    int inicio, primero, segundo;
  } casos[] = {
      {216, config_global.CenterMode_MovingMap, 1, 3, 0},
      {217, config_global.CenterMode_MovingMap, 1, 2, 0},
      {218, config_global.CenterMode_MovingMap, 0, 1, 1},
      {219, config_global.CenterMode_MovingMap, 3, 0, 0},
      {206, config_global.CambioMapa_MovingMap, 2, 1, 0},
      {231, config_global.CambioMapa_MovingMap, 1, 2, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    // Several rows share a setting, so the start is written each time instead of relying on what
    // the row before left.
    c.ajuste = c.inicio;
    EXPECT_TRUE(visor.Ejecuta_Comanda(c.id, false, nullptr));
    EXPECT_EQ(static_cast<int>(c.ajuste), c.primero);
    EXPECT_TRUE(visor.Ejecuta_Comanda(c.id, false, nullptr));
    EXPECT_EQ(static_cast<int>(c.ajuste), c.segundo);
  }
  // These commands switch a yes/no setting. Two runs must bring back the first value, so the rows
  // work from whatever was configured and leave it as they found it.
  const struct {
    int id;
    TboolConfig& ajuste;
  } alternas[] = {
      {107, config_global.Ver_Hints_Mapa},        {213, config_global.Mostrar_Vectores_Vel_Accel},
      {220, config_global.Mostrar_Radio_Giro},    {222, config_global.Usar_Linea_Proa},
      {226, config_global.Elastic_Line},          {260, config_global.GPRS_Sending_Enabled},
      {329, config_global.Pintar_RecuadrosMapas}, {652, config_global.Pintar_Grid_Todo__DEM}};
  for (const auto& c : alternas) {
    SCOPED_TRACE(c.id);
    const bool antes = c.ajuste;
    EXPECT_TRUE(visor.Ejecuta_Comanda(c.id, false, nullptr));
    EXPECT_NE(static_cast<bool>(c.ajuste), antes);
    EXPECT_TRUE(visor.Ejecuta_Comanda(c.id, false, nullptr));
    EXPECT_EQ(static_cast<bool>(c.ajuste), antes);
  }
  const bool log = config_global.Log_NMEA;
  EXPECT_TRUE(visor.Ejecuta_Comanda(233, false, nullptr));
  EXPECT_NE(config_global.Log_NMEA, log);
  // Id 233 ran only once, so the value is put back by hand; config_global outlives the test.
  config_global.Log_NMEA = log;
}

TEST_F(Despacho, NothingRowsAnswerTrueAndLeaveTheViewAsItWas) {
  TMapa* mapa = &doc.charts.abiertos[0];
  const double escala = visor.dc.Escala(), rumbo = visor.dc.rumbo;
  // Cleared before the commands run, so that a repaint asked for by one of them would still show
  // at the end.
  visor.dc.repintar_pendiente = false;
  // These ids are in the table without elements, so both entry points must take them.
  for (int id : {127, 265, 266, 267}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(visor.Ejecuta_Comanda(id, false, nullptr));
    EXPECT_TRUE(visor.Ejecuta_Comanda_Obj(id, mapa, false, nullptr));
  }
  // These ids are in the object table only: taken with the map, refused when no element is given.
  for (int id : {367, 375, 654, 788, 870}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(visor.Ejecuta_Comanda_Obj(id, mapa, false, nullptr));
    EXPECT_FALSE(visor.Ejecuta_Comanda(id, false, nullptr)) << "listed on an element only";
  }
  EXPECT_EQ(visor.dc.Escala(), escala);
  EXPECT_EQ(visor.dc.rumbo, rumbo);
  EXPECT_FALSE(visor.dc.repintar_pendiente);
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1);
  // No row asked the user anything either.
  EXPECT_TRUE(doc.cajas.empty());
}

TEST_F(Despacho, TheFleetWaypointNeedsAnActiveFleet) {
  TBalizas* usuario = doc.BalizasUserN();
  // The answer is true even without an active fleet, because the id is listed; only the empty
  // waypoint file shows that the command had nothing to do.
  EXPECT_TRUE(visor.Ejecuta_Comanda(215, false, "Here"));
  EXPECT_EQ(usuario->Numero(), 0);
  // The simulator makes the fleet active without a GPS. The same command then adds one waypoint to
  // the user's file, named after the text passed as third argument.
  doc.control_flota.Ini_Simulador();
  ASSERT_TRUE(doc.control_flota.EsActivo());
  EXPECT_TRUE(visor.Ejecuta_Comanda(215, false, "Here"));
  ASSERT_EQ(usuario->Numero(), 1);
  EXPECT_STREQ((*usuario)[0].nombre.c_str(), "Here");
  doc.control_flota.Fin_Simulador();
}

TEST_F(Despacho, TurningAndTrackUpChangeTheContextsHeading) {
  visor.dc.rumbo = 0.0;
  EXPECT_TRUE(visor.Ejecuta_Comanda(145, false, nullptr));
  // The expected value is 15 degrees in radians, 15 x pi / 180. One turn of +15 and two of -15
  // then leave the heading at -15 degrees, the same number with its sign changed.
  EXPECT_NEAR(visor.dc.rumbo, 0.2617993877991494, 1e-12);
  EXPECT_TRUE(visor.Ejecuta_Comanda(146, false, nullptr));
  EXPECT_TRUE(visor.Ejecuta_Comanda(146, false, nullptr));
  EXPECT_NEAR(visor.dc.rumbo, -0.2617993877991494, 1e-12);

  config_global.TrackUp_MovingMap = true;
  // The heading starts away from its expected value so that a change shows. Switching the setting
  // off takes it from 1.0 to 0.01; switching it on again does not touch it.
  visor.dc.rumbo = 1.0;
  EXPECT_TRUE(visor.Ejecuta_Comanda(221, false, nullptr));
  EXPECT_FALSE(config_global.TrackUp_MovingMap);
  EXPECT_DOUBLE_EQ(visor.dc.rumbo, 0.01);
  EXPECT_TRUE(visor.Ejecuta_Comanda(221, false, nullptr));
  EXPECT_TRUE(config_global.TrackUp_MovingMap);
  EXPECT_DOUBLE_EQ(visor.dc.rumbo, 0.01) << "left to the next fix";
}

TEST_F(Despacho, RecentFilesTakeTenIdsAndEditingTogglesBack) {
  // Ten recent files; 519 opens the tenth (a track).
  TConfigRecentFiles& recientes = config_global.Recent;
  const std::string plt =
      kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  std::vector<std::string> nombres{plt};
  for (int i = 1; i < 10; ++i)
    nombres.push_back(kt_platform::FromSystemPath(dir.file("r" + std::to_string(i) + ".trk")));
  // Each file enters at the head of the list, so the track, added first, is pushed down to index 9
  // by the nine after it. The ids count from 510, and 519 - 510 = 9.
  for (const std::string& n : nombres) recientes.Nuevo_Archivo(n.c_str());
  // Fatal, because the next line reads index 9.
  ASSERT_GE(recientes.Numero(), 10);
  ASSERT_STREQ(recientes[9].c_str(), plt.c_str());
  EXPECT_TRUE(visor.Ejecuta_Comanda(519, false, nullptr));
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_STREQ(doc.vuelos.vuelos[0].nombre.nom_fitx_ext(), "blue_hills_gpsbabel-1.plt");
  // The ids on either side of the ten are refused, and the document still holds a single track.
  EXPECT_FALSE(visor.Ejecuta_Comanda(509, false, nullptr));
  EXPECT_FALSE(visor.Ejecuta_Comanda(520, false, nullptr));
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  // The list belongs to the global settings, which outlive this test, so the names are taken out
  // again.
  for (const std::string& n : nombres) recientes.Saca_Archivo(n.c_str());

  EXPECT_TRUE(visor.Ejecuta_Comanda(1905, false, nullptr));
  EXPECT_EQ(visor.estado, ESTADO_EDITANDO);
  EXPECT_TRUE(visor.Ejecuta_Comanda(1905, false, nullptr));
  EXPECT_EQ(visor.estado, ESTADO_NORMAL);
  // Hidden by hand first, so that finding the titles shown after the command proves that the
  // command did it.
  visor.titulos = false;
  EXPECT_TRUE(visor.Ejecuta_Comanda(1904, false, nullptr));
  EXPECT_EQ(visor.estado, ESTADO_CREANDO_WPTS);
  EXPECT_TRUE(visor.titulos) << "every command shows the titles again";
}

// The dialogs the handheld rows open, recorded with what they were given.
class DialogosEspia : public TDialogosMotor {
 public:
  // The object registers itself as the program's dialogs and clears the registration when
  // destroyed, so a test keeps one in a scope around the commands it watches. Two alive at once
  // would leave none registered as soon as one of them went.
  DialogosEspia() { Set_Dialogos_Motor(this); }
  ~DialogosEspia() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override { abiertos.push_back("satellites"); }
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // A null element is recorded as "none", so a call without one shows up in the list instead of
  // following a null pointer.
  bool Ejecuta_Dlg_Propiedades(TElementoGPS* e) override {
    abiertos.push_back("properties " + std::string(e ? e->nombre.nom_fitx_ext() : "none"));
    return true;
  }
  void Vista_Total_Activa(TVisor_KartovelQuivet*) override { abiertos.push_back("overview on"); }
  void Vista_Total_Desactiva() override { abiertos.push_back("overview off"); }
  void Ejecuta_Dlg_Comandas_Obj(TVolGPS* t, TVisor_KartovelQuivet*) override {
    abiertos.push_back("track commands " + std::string(t->nombre.nom_fitx_ext()));
  }
  // The point index is recorded with the name because it shows which point of the track the
  // command found.
  bool Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& t, int punto) override {
    abiertos.push_back("segment " + std::string(t.nombre.nom_fitx_ext()) + " " +
                       std::to_string(punto));
    return true;
  }
  void Execute_Dialog_Lista_Waypoints() override { abiertos.push_back("waypoints"); }
  void Execute_Dialog_Lista_Rutas() override { abiertos.push_back("routes"); }
  void Execute_Dialog_Lista_Vuelos() override { abiertos.push_back("tracks"); }
  void Execute_Dialog_Lista_Mapas() override { abiertos.push_back("maps"); }
  void Execute_Dialog_Lista_DEMs() override { abiertos.push_back("models"); }
  void Execute_Dialog_Lista_Moviles() override { abiertos.push_back("mobiles"); }
  void Execute_Maps_Manager() override { abiertos.push_back("map manager"); }
  void Execute_Dialog_Edit_Ruta(TRuta& r) override {
    abiertos.push_back("route editor " + std::string(r.nombre.c_str()));
  }
  void Dialog_Opciones(TDatos_Kartovel&, int pagina) override {
    abiertos.push_back("options " + std::to_string(pagina));
  }
  // Null stands for a user who closes the dialog without picking a waypoint.
  TBaliza* Pregunta_Balizas_Usuario() override {
    abiertos.push_back("pick a waypoint");
    return nullptr;
  }
  std::vector<std::string> abiertos;
};

TEST_F(Despacho, HandheldRowsOpenTheirDialogsOnTheElementsTheyFind) {
  const std::string plt =
      kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  TVolGPS* t = visor.Anyadir_Vuelo_GPS(plt.c_str(), nullptr);
  ASSERT_NE(t, nullptr);
  t->Pon_Flag(ELEM_VISIBLE);
  // Point i is put at pixel (i, i) by hand, without painting the track, so the popup point (7, 7)
  // set below falls on point 7, which row 767 expects in its text.
  for (int i = 0; i < t->puntos.Numero(); ++i) t->Pon_Posicion_Pantalla(i, TPointIG(i, i));
  auto* r = new TRuta(&doc.rutas);
  r->nombre = "r.rte";
  doc.Anyade_Objeto(r);
  TMapa* mapa = &doc.charts.abiertos[0];
  // The name is what tells the map apart in the text recorded for the 354 rows.
  mapa->nombre = "m.imp";
  TBaliza suelta;
  visor.punto_popup = TPointIG(7, 7);
  // Id 109 alternates the overview, so it must start off. The first two rows expect it on and then
  // off, which makes their order matter.
  config_global.Ver_Mapa_Miniatura = false;
  const struct {
    int id;
    TElementoGPS* e;
    // An empty list means that the command was taken but opened no dialog, as when a map or track
    // command is given a waypoint. Row 767 goes by the popup point and not by the element, so the
    // loose waypoint still leads to the track's segment.
    std::vector<std::string> abiertos;
  } casos[] = {
      {109, nullptr, {"overview on"}},
      {109, nullptr, {"overview off"}},
      {232, nullptr, {"satellites"}},
      {247, nullptr, {"mobiles"}},
      {303, nullptr, {"maps"}},
      {340, nullptr, {"properties Charts"}},
      {342, nullptr, {"map manager"}},
      {405, nullptr, {"waypoints"}},
      {501, nullptr, {"options 0"}},
      {1013, nullptr, {"options 1"}},
      {602, nullptr, {"models"}},
      {702, nullptr, {"tracks"}},
      {802, nullptr, {"routes"}},
      // The only open map when there is no element.
      {354, nullptr, {"properties m.imp"}},
      {354, mapa, {"properties m.imp"}},
      {354, &suelta, {}},
      {751, t, {"properties blue_hills_gpsbabel-1.plt"}},
      {751, &suelta, {}},
      {755, t, {"track commands blue_hills_gpsbabel-1.plt"}},
      {755, &suelta, {}},
      {767, &suelta, {"segment blue_hills_gpsbabel-1.plt 7"}},
      {871, r, {"route editor r.rte"}},
      {151, nullptr, {}},
      {151, r, {"properties r.rte"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    // A new spy for each row starts with an empty list and is unregistered when the row ends.
    DialogosEspia dialogos;
    // 151 and 354 are object commands, given here with or without an element.
    const bool obj = c.e || c.id == 151 || c.id == 354;
    EXPECT_TRUE(obj ? visor.Ejecuta_Comanda_Obj(c.id, c.e, false, nullptr)
                    : visor.Ejecuta_Comanda(c.id, false, nullptr));
    EXPECT_EQ(dialogos.abiertos, c.abiertos);
  }
  // The two runs of 109 have brought the setting back to its start.
  EXPECT_FALSE(config_global.Ver_Mapa_Miniatura);

  // Options with the moving map running restart it afterwards.
  doc.control_flota.Ini_Simulador();
  {
    DialogosEspia dialogos;
    visor.Ejecuta_Comanda(501, false, nullptr);
  }
  // Rows 501 and 1013 above opened the options while no fleet was active and must have added
  // nothing, so the single count comes from this run.
  EXPECT_EQ(visor.reactivado, 1);
  doc.control_flota.Fin_Simulador();

  // Navigating to a waypoint: an empty user file asks for a file first
  // (cancelled here) and picks nothing; with waypoints the user picks one.
  {
    DialogosEspia dialogos;
    kt_test::SelectorArchivosGuion selector({""});
    visor.Ejecuta_Comanda(227, false, nullptr);
    // The scripted selector is asked once, and the picking dialog is not reached while the user's
    // file is still empty.
    EXPECT_EQ(selector.peticiones.size(), 1u);
    EXPECT_TRUE(dialogos.abiertos.empty());
    // With one waypoint in the user's file, the same command now goes on to the picking dialog.
    auto* w = new TBaliza(doc.BalizasUserN());
    doc.BalizasUserN()->Anyade(*w, -1, false);
    visor.Ejecuta_Comanda(227, false, nullptr);
    EXPECT_EQ(dialogos.abiertos, std::vector<std::string>{"pick a waypoint"});
  }
}

}  // namespace
