// Command dispatch of both views: each view keeps one table of {id, action}
// rows. The handheld view tries its own table first and hands what it does
// not list to the common view's; the common view's object table hands every
// id it does not list, and every call without an element, to the (virtual)
// element-less dispatcher, so the handheld rows come first there too.
//
// Also the handlers that only these tables use: the overview window toggle,
// navigating to a chosen waypoint, the options pages, and the properties of
// a map, a track and a track segment.
#include <cmath>

#include "base/Dispositivo.hpp"
#include "base/Registra.hpp"
#include "base/RelojTierra.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// One shared default request with static lifetime, so handlers can pass its address without
// building one per call. Some handlers pass nullptr to Invalidate instead; the two are different
// arguments, so do not swap one for the other casually.
const TTipoInvalidate kInvalidaDefecto{};
// Pi/12 is about 0.2618 radians, so 24 presses of the same turn command add up to a full circle.
// Rows 145 and 146 use it with opposite signs.
constexpr double kQuinceGrados = M_PI / 12.0;

using Comun = TVisor_Kartovel_Comun;
using Quivet = TVisor_KartovelQuivet;

// A plain aggregate, so that a table can be written as nested braces. V is the view class the
// action receives, which lets rows of the handheld table call methods the common view does not
// have.
template <class V>
struct TFila {
  // The lookup key. Rows need no particular order. The same id may stand in more than one table:
  // 403 is in both common tables, closing the given element in one and passing nullptr in the
  // other.
  int id;
  // A label for reporting only; the lookup does not read it. It points at a string literal, so the
  // row owns nothing.
  const char* accion;
  // Called without a null test, so every row must supply an action. A plain function pointer holds
  // no state: whatever an action needs has to come through these arguments or from globals. The
  // element is null when the call came through an element-less dispatcher.
  void (*hacer)(V& v, int id, TElementoGPS* e, bool flag, const char* texto);
};

// Linear search in which the first match wins, so a second row with the same id in one table would
// be unreachable. N is deduced from the array, so adding or removing rows needs no count kept in
// step. The result points into the table itself.
template <class V, std::size_t N>
const TFila<V>* Busca_Fila(const TFila<V> (&tabla)[N], int id) {
  // Taken by reference because the address of the row is returned; with a copy the pointer would
  // dangle.
  for (const TFila<V>& f : tabla)
    if (f.id == id) return &f;
  // Null means that the id is not listed, which differs from a row that is listed and does
  // nothing. The dispatchers move on to the next table only in the first case.
  return nullptr;
}

// The program's main view is the handheld one; rows of the common tables
// whose handler lives there reach it through this.
Quivet* Q(Comun& v) { return dynamic_cast<Quivet*>(&v); }

// A dynamic_cast of a null pointer gives null, so a view without a document and a document of
// another type look the same to callers: one test covers both.
TDatos_Kartovel_Quivet* DocQ(Comun& v) { return dynamic_cast<TDatos_Kartovel_Quivet*>(v.datos); }

// The cast reads the setting as a plain bool, and the opposite is stored through the setting's own
// assignment. Rows that act on the new state must therefore read the setting after this call, as
// row 221 does.
void Alterna(TboolConfig& ajuste) { ajuste = !static_cast<bool>(ajuste); }

// `valor` when the setting is not at it already, else 0.
void Alterna_Modo(TintConfig& ajuste, int valor) {
  // Makes the values of one setting exclude each other while a repeated command switches it off.
  // With CambioMapa_MovingMap at 0, command 206 stores 1, then 231 stores 2, and 231 again stores
  // 0. The previous value is not remembered: CenterMode_MovingMap going from 1 to 2 by command 217
  // falls back to 0, not to 1, when 217 is repeated.
  ajuste = static_cast<int>(ajuste) == valor ? 0 : valor;
}

// Turns the view relative to its present heading; the angle is in radians and its sign gives the
// direction.
void Gira(Comun& v, double angulo) {
  // The sum is not wrapped here, so repeated turns one way keep growing past a full circle.
  v.dc.rumbo += angulo;
  // A factor of 1.0 asks for no change of scale. The call follows the write to rumbo here and in
  // row 221 as well, so keep the two steps together and in this order.
  v.dc.Zoom_Escala(1.0, nullptr);
}

// Sends with the moving-map ports stopped meanwhile.
void Envia(Comun& v, void (TDatos_Kartovel::*envio)()) {
  // Leaves before anything is suspended, so there is nothing to resume on this path. The member
  // pointer below also needs a real document to be applied to.
  if (!v.datos) return;
  // The answer has to be kept until after the transfer, because it is what the resume call is
  // given. Asking again later would describe the suspended state, not the one the user had.
  const bool activo = v.Suspende_Movingmap();
  (v.datos->*envio)();
  // Must come after the transfer has returned, or the ports would be running again while data is
  // still being sent. Passing the saved value lets the call tell a moving map that was running
  // from one that was not.
  v.Reanuda_Movingmap(activo);
}

// The fleet is a member of the document, so the pointer is non-null exactly when there is a
// document and must not be kept beyond its life. It says nothing about whether the moving map is
// running; row 215 asks EsActivo separately before it creates a waypoint.
TControlFlota* Flota(Comun& v) { return v.datos ? &v.datos->control_flota : nullptr; }

// Wraps a row's statements in a lambda without captures, which converts to the function pointer in
// the row. The auto parameter takes the view type from the table, so one macro serves both views.
// Being variadic, it accepts bodies with bare commas. A return inside a body leaves only that
// action, and the command still counts as handled.
#define ACCION(...)                                                      \
  []([[maybe_unused]] auto& v, [[maybe_unused]] int id, [[maybe_unused]] TElementoGPS* e, \
     [[maybe_unused]] bool flag, [[maybe_unused]] const char* texto) { __VA_ARGS__; }
// Claims an id without acting on it. Because the row exists, the dispatcher reports success and
// the search stops: 757 in the handheld element table, for example, never reaches the common
// tables. Deleting such a row would let the id fall through.
#define NADA ACCION((void)v)

// --- the common view, no element ---
const TFila<Comun> kComun[] = {
    {101, "ZoomDins", ACCION(v.ZoomDins(nullptr, true, -1.0))},
    {102, "ZoomFora", ACCION(v.ZoomFora(nullptr, true, -1.0))},
    {106, "VerTodo", ACCION(v.VerTodo())},
    {107, "Ver_Hints_Mapa", ACCION(Alterna(config_global.Ver_Hints_Mapa); v.Actu_Checks_Global())},
    {119, "SetEscalaPorc 2.0", ACCION(v.SetEscalaPorc(2.0))},
    {120, "SetEscalaPorc 1.0", ACCION(v.SetEscalaPorc(1.0))},
    {121, "SetEscalaPorc 0.5", ACCION(v.SetEscalaPorc(0.5))},
    {122, "SetEscalaPorc 0.25", ACCION(v.SetEscalaPorc(0.25))},
    {124, "SetEscalaPorc 0.75", ACCION(v.SetEscalaPorc(0.75))},
    {127, "nothing", NADA},
    {129, "Click_Command_Vistas_Vision_Nocturna",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Vistas_Vision_Nocturna())},
    {130, "Click_Command_Vistas_Cursor_Teclas", ACCION(v.Click_Command_Vistas_Cursor_Teclas())},
    {145, "Gira +15", ACCION(Gira(v, kQuinceGrados))},
    {146, "Gira -15", ACCION(Gira(v, -kQuinceGrados))},
    {202, "Click_Command_MovingMap_Activar_Ploteo",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Activar_Ploteo())},
    {203, "Cambia_Ploteo",
     ACCION(if (TControlFlota* f = Flota(v)) f->Cambia_Ploteo(); v.Invalidate(&kInvalidaDefecto))},
    {204, "Elimina_Ultimo_Tramo",
     ACCION(if (TControlFlota* f = Flota(v)) f->Elimina_Ultimo_Tramo();
            v.Invalidate(&kInvalidaDefecto))},
    {205, "Click_Command_MovingMap_Crear_Marca_Pos_GPS",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Crear_Marca_Pos_GPS())},
    {206, "CambioMapa_MovingMap 1",
     ACCION(Alterna_Modo(config_global.CambioMapa_MovingMap, 1); v.Actu_Checks_Global())},
    {209, "Incre_Color_Tramo",
     ACCION(if (TControlFlota* f = Flota(v)) f->Incre_Color_Tramo();
            v.Invalidate(&kInvalidaDefecto))},
    {210, "Incre_Grosor_Tramo",
     ACCION(if (TControlFlota* f = Flota(v)) f->Incre_Grosor_Tramo();
            v.Invalidate(&kInvalidaDefecto))},
    {213, "Mostrar_Vectores_Vel_Accel",
     ACCION(Alterna(config_global.Mostrar_Vectores_Vel_Accel); v.Invalidate(&kInvalidaDefecto);
            v.Actu_Checks_Global())},
    {215, "NuevaBalizaDefault", ACCION({
       TControlFlota* f = Flota(v);
       if (!f || !f->EsActivo()) return;
       TBalizas* usuario = v.datos->BalizasUserN();
       TBaliza* b = usuario ? usuario->NuevaBalizaDefault(v.dc, f->Ultimo(), nullptr) : nullptr;
       if (b && texto && *texto) b->nombre = texto;
       v.Invalidate(&kInvalidaDefecto);
     })},
    {216, "CenterMode_MovingMap 3",
     ACCION(Alterna_Modo(config_global.CenterMode_MovingMap, 3); v.Actu_Checks_Global())},
    {217, "CenterMode_MovingMap 2",
     ACCION(Alterna_Modo(config_global.CenterMode_MovingMap, 2); v.Actu_Checks_Global())},
    {218, "CenterMode_MovingMap = 1",
     ACCION(config_global.CenterMode_MovingMap = 1; v.Actu_Checks_Global())},
    {219, "CenterMode_MovingMap = 0",
     ACCION(config_global.CenterMode_MovingMap = 0; v.Actu_Checks_Global())},
    {220, "Mostrar_Radio_Giro",
     ACCION(Alterna(config_global.Mostrar_Radio_Giro); v.Invalidate(nullptr);
            v.Actu_Checks_Global())},
    {221, "TrackUp_MovingMap", ACCION({
       Alterna(config_global.TrackUp_MovingMap);
       if (config_global.TrackUp_MovingMap) return;
       // Not 0: a north-up view that is still marked as turned.
       v.dc.rumbo = 0.01;
       v.dc.Zoom_Escala(1.0, nullptr);
     })},
    {222, "Usar_Linea_Proa",
     ACCION(Alterna(config_global.Usar_Linea_Proa); v.Invalidate(nullptr); v.Actu_Checks_Global())},
    {224, "Navegacion_Cambia_Baliza -1", ACCION({
       TControlFlota* f = Flota(v);
       if (TDatosMovilMovingMap* m = f ? f->MovilSeleccionado() : nullptr)
         m->Navegacion_Cambia_Baliza(-1);
     })},
    {225, "Navegacion_Cambia_Baliza +1", ACCION({
       TControlFlota* f = Flota(v);
       if (TDatosMovilMovingMap* m = f ? f->MovilSeleccionado() : nullptr)
         m->Navegacion_Cambia_Baliza(1);
     })},
    {226, "Elastic_Line", ACCION(Alterna(config_global.Elastic_Line); v.Actu_Checks_Global())},
    {231, "CambioMapa_MovingMap 2",
     ACCION(Alterna_Modo(config_global.CambioMapa_MovingMap, 2); v.Actu_Checks_Global())},
    {235, "Click_Command_MovingMap_Cancel_Navigation",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Cancel_Navigation())},
    {236, "Click_Command_MovingMap_Recalcula_Corte_DEM",
     ACCION(v.Click_Command_MovingMap_Recalcula_Corte_DEM())},
    {238, "Reset_Odometro_Parcial",
     ACCION(if (TControlFlota* f = Flota(v)) f->Reset_Odometro_Parcial())},
    {239, "Reset_Odometro_Total",
     ACCION(if (TControlFlota* f = Flota(v)) f->Reset_Odometro_Total())},
    {245, "Reset_Altura_Maxima", ACCION(if (TControlFlota* f = Flota(v)) f->Reset_Altura_Maxima())},
    {246, "Reset_Velocidad_Maxima",
     ACCION(if (TControlFlota* f = Flota(v)) f->Reset_Velocidad_Maxima())},
    {260, "GPRS_Sending_Enabled", ACCION(Alterna(config_global.GPRS_Sending_Enabled))},
    {263, "Click_Command_MovingMap_Create_Wpt_Home",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Create_Wpt_Home())},
    {265, "nothing", NADA},
    {266, "nothing", NADA},
    {267, "nothing", NADA},
    {269, "Click_Command_MovingMap_Vista_3D", ACCION(v.Click_Command_MovingMap_Vista_3D())},
    {270, "Click_Command_MovingMap_Autozoom",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Autozoom())},
    {271, "Click_Command_MovingMap_Goto_Home", ACCION(v.Click_Command_MovingMap_Goto_Home())},
    {276, "Click_Command_MovingMap_OffRoad_OnRoad",
     ACCION(v.Click_Command_MovingMap_OffRoad_OnRoad())},
    {277, "Click_Command_MovingMap_Set_Home_at_Destination",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_MovingMap_Set_Home_at_Destination())},
    {302, "Cerrar_Todos_Mapas", ACCION(v.Cerrar_Todos_Mapas())},
    {323, "Click_Command_Mapas_AbrirMejorPant", ACCION(v.Click_Command_Mapas_AbrirMejorPant())},
    {329, "Pintar_RecuadrosMapas",
     ACCION(Alterna(config_global.Pintar_RecuadrosMapas); v.Invalidate(&kInvalidaDefecto))},
    {330, "Click_Command_Mapas_Buscar_Mas_Detallado",
     ACCION(v.Click_Command_Mapas_Buscar_Mas_Detallado())},
    {331, "Click_Command_Mapas_Buscar_Menos_Detallado",
     ACCION(v.Click_Command_Mapas_Buscar_Menos_Detallado())},
    {333, "Click_Command_Mapas_Alternar_Mapa", ACCION(v.Click_Command_Mapas_Alternar_Mapa())},
    {335, "Click_Command_Mapas_Transparencia_50",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Mapas_Transparencia_50())},
    {403, "Click_Command_Waypoints_Cerrar", ACCION(v.Click_Command_Waypoints_Cerrar(nullptr))},
    {406, "Click_Command_Waypoints_Save", ACCION(v.Click_Command_Waypoints_Save(nullptr))},
    {407, "Click_Command_Waypoints_Save_As", ACCION(v.Click_Command_Waypoints_Save_As(nullptr))},
    {412, "Click_Command_Waypoints_Calcular_Alt_Todos",
     ACCION(v.Click_Command_Waypoints_Calcular_Alt_Todos())},
    {413, "Click_Command_Waypoints_Archivo_Nuevo",
     ACCION(v.Click_Command_Waypoints_Archivo_Nuevo())},
    {414, "Click_Command_Waypoints_Cerrar_Todos", ACCION(v.Click_Command_Waypoints_Cerrar_Todos())},
    {502, "GuardarTodo", ACCION(v.GuardarTodo(true))},
    {510, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {511, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {512, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {513, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {514, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {515, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {516, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {517, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {518, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {519, "Click_Command_Archivo_RecentFiles_n",
     ACCION(v.Click_Command_Archivo_RecentFiles_n(id - 509))},
    {652, "Pintar_Grid_Todo__DEM",
     ACCION(Alterna(config_global.Pintar_Grid_Todo__DEM); v.Invalidate(&kInvalidaDefecto))},
    {806, "Click_Command_Rutas_CerrarTodas", ACCION(v.Click_Command_Rutas_CerrarTodas())},
    {1005, "Enviar_Balizas", ACCION(Envia(v, &TDatos_Kartovel::Enviar_Balizas))},
    {1006, "Enviar_Rutas", ACCION(Envia(v, &TDatos_Kartovel::Enviar_Rutas))},
    {1012, "Poner_en_Hora", ACCION(v.Poner_en_Hora())},
    {1014, "Enviar_Tracks", ACCION(Envia(v, &TDatos_Kartovel::Enviar_Tracks))},
    {2501, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2502, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2503, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2504, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2505, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2506, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
    {2507, "Click_Command_MovingMap_Routing_Options_x",
     ACCION(v.Click_Command_MovingMap_Routing_Options_x(id))},
};

// --- the common view, on an element ---
const TFila<Comun> kComunObj[] = {
    {123, "Zoom_To_it", ACCION(v.Zoom_To_it(e, -1.0, 100.0))},
    {150, "Click_Command_Pupup_Vistas_EjecutaAsociado",
     ACCION(v.Click_Command_Pupup_Vistas_EjecutaAsociado(e, texto))},
    {280, "Click_Command_Popup_MovingMap_SelectMobile",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_MovingMap_SelectMobile(e))},
    {285, "Click_Command_Popup_MovingMap_Enviarle_SMS",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_MovingMap_Enviarle_SMS(e))},
    {286, "Click_Command_Popup_MovingMap_Goto_a_El",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_MovingMap_Goto_a_El(e))},
    {353, "Click_Command_Popup_Mapas_Cerrar", ACCION(v.Click_Command_Popup_Mapas_Cerrar(e))},
    {355, "Click_Command_Popup_Mapas_SetPrimario",
     ACCION(v.Click_Command_Popup_Mapas_SetPrimario(e))},
    {357, "Click_Command_Popup_Mapas_Enviar_Atras",
     ACCION(v.Click_Command_Popup_Mapas_Enviar_Atras(e))},
    {358, "Click_Command_Popup_Mapas_Enviar_Delante",
     ACCION(v.Click_Command_Popup_Mapas_Enviar_Delante(e))},
    {361, "Click_Command_Popup_Mapas_Marco_Abrir",
     ACCION(v.Click_Command_Popup_Mapas_Marco_Abrir(e))},
    {367, "nothing", NADA},
    {368, "Click_Command_Popup_Mapas_Recargar",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Mapas_Recargar(e))},
    {374, "Click_Command_Popup_Archivo_Guardar", ACCION(v.Click_Command_Popup_Archivo_Guardar(e))},
    {375, "nothing", NADA},
    {403, "Click_Command_Waypoints_Cerrar", ACCION(v.Click_Command_Waypoints_Cerrar(e))},
    {452, "Click_Command_Popup_Waypoints_Eliminar",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Waypoints_Eliminar(e))},
    {453, "Click_Command_Popup_Waypoints_Goto", ACCION(v.Click_Command_Popup_Waypoints_Goto(e))},
    {454, "Click_Command_Popup_Waypoints_SendGPS",
     ACCION(v.Click_Command_Popup_Waypoints_SendGPS(e))},
    {580, "Click_Command_Popup_Archivo_Enviar_Email",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Archivo_Enviar_Email(e))},
    {581, "Click_Command_Popup_Archivo_Guardar", ACCION(v.Click_Command_Popup_Archivo_Guardar(e))},
    {582, "Click_Command_Popup_Archivo_Guardar_Como",
     ACCION(v.Click_Command_Popup_Archivo_Guardar_Como(e))},
    {650, "Click_Command_Popup_Mapa3D_Cerrar", ACCION(v.Click_Command_Popup_Mapa3D_Cerrar(e))},
    {654, "nothing", NADA},
    {750, "Click_Command_Popup_Vuelos_Cerrar",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Vuelos_Cerrar(e))},
    {752, "Click_Command_Popup_Vuelos_Guardar", ACCION(v.Click_Command_Popup_Vuelos_Guardar(e))},
    {753, "Click_Command_Popup_Vuelos_Guardar_Como",
     ACCION(v.Click_Command_Popup_Vuelos_Guardar_Como(e))},
    {754, "Click_Command_Popup_Vuelos_Convert_Ruta",
     ACCION(v.Click_Command_Popup_Vuelos_Convert_Ruta(e))},
    {756, "Click_Command_Popup_Vuelos_Enviar_GPS",
     ACCION(v.Click_Command_Popup_Vuelos_Enviar_GPS(e))},
    {768, "Click_Command_Popup_Tramos_Cambiar_Aqui",
     ACCION(v.Click_Command_Popup_Tramos_Cambiar_Aqui(e))},
    {769, "Click_Command_Popup_Tramos_Eliminar",
     ACCION(v.Click_Command_Popup_Tramos_Eliminar(e, true))},
    {786, "Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este(e))},
    {788, "nothing", NADA},
    {852, "Click_Command_Popup_Rutas_Cerrar",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Rutas_Cerrar(e))},
    {853, "Click_Command_Popup_Rutas_Activar",
     ACCION(if (Quivet* q = Q(v)) q->Click_Command_Popup_Rutas_Activar(e))},
    {855, "Click_Command_Pupup_Rutas_EnviarGPS", ACCION(v.Click_Command_Pupup_Rutas_EnviarGPS(e))},
    {860, "Click_Command_Popup_Rutas_Guardar", ACCION(v.Click_Command_Popup_Rutas_Guardar(e))},
    {861, "Copia_Ruta_a_Tracks",
     ACCION(if (TRuta* r = v.datos ? v.datos->Busca_Ruta(e) : nullptr) v.Copia_Ruta_a_Tracks(*r))},
    {866, "Click_Command_Popup_Rutas_Guardar_Como",
     ACCION(v.Click_Command_Popup_Rutas_Guardar_Como(e))},
    {870, "nothing", NADA},
    {2206, "Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin",
     ACCION(v.Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin(e))},
    {2207, "Click_Command_Popup_Vuelos_Reducir_Puntos",
     ACCION(v.Click_Command_Popup_Vuelos_Reducir_Puntos(e))},
    {2209, "Click_Command_Popup_vuelos_Eliminar_Aberrantes",
     ACCION(v.Click_Command_Popup_vuelos_Eliminar_Aberrantes(e))},
};

// Called last in the rows that use it, so that the update sees the state the command has left
// behind.
void Checks(Quivet& v) { v.Actu_Checks_Global(); }
// Common ending for the list dialogs of waypoints, tracks and routes (commands 405, 702 and 802),
// which are passed in as plain functions.
void Lista_E_Invalida(Quivet& v, void (*lista)()) {
  lista();
  // The dialog returns nothing, so there is no telling whether the user changed the list; the view
  // is redrawn in either case.
  v.Invalidate(nullptr);
  Checks(v);
}

// --- the handheld view, no element ---
const TFila<Quivet> kQuivet[] = {
    {104, "IniZoomWindow", ACCION(v.IniZoomWindow(); Checks(v))},
    {105, "IniPanning", ACCION(v.IniPanning(); Checks(v))},
    {106, "VerTodo", ACCION(v.VerTodo(); Checks(v))},
    {109, "Click_Command_Vistas_Ver_MapaTotal", ACCION(v.Click_Command_Vistas_Ver_MapaTotal())},
    {116, "Click_Command_Vistas_Girar", ACCION(v.Click_Command_Vistas_Girar())},
    {141, "Apaga_Pantalla", ACCION(Apaga_Pantalla(v.pantalla_energia))},
    {142, "Click_Command_Vistas_Giro2D_Mouse",
     ACCION(v.Click_Command_Vistas_Giro2D_Mouse(); Checks(v))},
    {143, "peticion_popup", ACCION(v.peticion_popup = true; Checks(v))},
    {201, "StartMovingMap_Silent", ACCION(v.StartMovingMap_Silent(); Checks(v))},
    {211, "Click_Command_MovingMap_Anillo_Variable",
     ACCION(v.Click_Command_MovingMap_Anillo_Variable())},
    {212, "Click_Command_MovingMap_Anillo_Fijo", ACCION(v.Click_Command_MovingMap_Anillo_Fijo())},
    {227, "Click_Command_MovingMap_Navega_HaciaWP",
     ACCION(v.Click_Command_MovingMap_Navega_HaciaWP())},
    {228, "Click_Command_MovingMap_Navega_Ruta", ACCION(v.Click_Command_MovingMap_Navega_Ruta())},
    {229, "Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg",
     ACCION(v.Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg())},
    {230, "Ejecuta_Barra_MovingMap", ACCION(v.Click_Command_MovingMap_SelectCampos())},
    // No window slot: the sky view refreshes itself from the document.
    {232, "Ejecuta_Dlg_Satelites", ACCION(Ejecuta_Dlg_Satelites(v.datos, nullptr))},
    {233, "Log_NMEA", ACCION({
       config_global.Log_NMEA = !config_global.Log_NMEA;
       Registra_Log_Global(config_global.Log_NMEA ? "Log NMEA on" : "Log NMEA off");
     })},
    {242, "BotMovingMap_GPS2", ACCION(v.BotMovingMap_GPS2(); Checks(v))},
    {247, "Execute_Dialog_Lista_Moviles", ACCION(Execute_Dialog_Lista_Moviles())},
    {251, "Click_Command_MovingMap_Activar_Amigos",
     ACCION(v.Click_Command_MovingMap_Activar_Amigos())},
    {253, "nothing", NADA},
    {258, "Click_Command_MovingMap_Activar_Broadcast",
     ACCION(v.Click_Command_MovingMap_Activar_Broadcast())},
    {275, "SetEstado 5", ACCION(v.SetEstado(ESTADO_ELIGE_POSICION))},
    {301, "Click_Command_Mapas_Abrir", ACCION(v.Click_Command_Mapas_Abrir())},
    {303, "Execute_Dialog_Lista_Mapas", ACCION(Execute_Dialog_Lista_Mapas())},
    {327, "Click_Command_Mapas_ListaMejorPant", ACCION(v.Click_Command_Mapas_ListaMejorPant())},
    {340, "Ejecuta_Dlg_Propiedades charts",
     ACCION(if (v.datos) Ejecuta_Dlg_Propiedades(&v.datos->charts))},
    {342, "Execute_Maps_Manager", ACCION(Execute_Maps_Manager())},
    {351, "Click_Command_Popup_Mapas_Buscar_Mejor",
     ACCION(v.Click_Command_Popup_Mapas_Buscar_Mejor(v.punto_popup, 2); Checks(v))},
    {352, "Click_Command_Popup_Mapas_Lista_Disponible",
     ACCION(v.Click_Command_Popup_Mapas_Lista_Disponible())},
    {365, "Click_Command_Popup_Mapas_MoverCalibracion",
     ACCION(v.Click_Command_Popup_Mapas_MoverCalibracion())},
    {402, "Click_Command_Waypoints_Abrir",
     ACCION(if (TDatos_Kartovel_Quivet* d = DocQ(v)) d->Click_Command_Waypoints_Abrir())},
    {405, "Execute_Dialog_Lista_Waypoints",
     ACCION(Lista_E_Invalida(v, &Execute_Dialog_Lista_Waypoints))},
    {450, "Click_Command_Popup_Waypoints_Create_Cursor",
     ACCION(v.Click_Command_Popup_Waypoints_Create_Cursor())},
    {501, "Click_Command_Archivo_Opciones 0", ACCION(v.Click_Command_Archivo_Opciones(0))},
    {502, "SaveAll", ACCION(if (TDatos_Kartovel_Quivet* d = DocQ(v)) d->SaveAll())},
    {503, "Clear_All_b", ACCION({
       v.Clear_All_b(false);
       v.SetEstado(ESTADO_NORMAL);
       v.Invalidate(nullptr);
       v.Modificado_Objetos(true, nullptr);
     })},
    {554, "FileOpen", ACCION(v.FileOpen(nullptr))},
    {601, "Abrir_Relieve", ACCION(v.Abrir_Relieve(static_cast<TFileThumbPaint*>(nullptr)))},
    {602, "Execute_Dialog_Lista_DEMs", ACCION(Execute_Dialog_Lista_DEMs(); Checks(v))},
    {701, "Click_Command_Vuelos_Abrir", ACCION(v.Click_Command_Vuelos_Abrir())},
    {702, "Execute_Dialog_Lista_Vuelos", ACCION(Lista_E_Invalida(v, &Execute_Dialog_Lista_Vuelos))},
    {706, "Click_Command_Vuelos_Play", ACCION(v.Click_Command_Vuelos_Play())},
    {707, "Click_Command_Vuelos_Pause", ACCION(v.Click_Command_Vuelos_Pause())},
    {708, "Click_Command_Vuelos_Stop", ACCION(v.Click_Command_Vuelos_Stop())},
    {709, "Click_Command_Vuelos_CerrarTodos", ACCION(v.Click_Command_Vuelos_CerrarTodos())},
    {714, "Click_Command_Vuelos_Rew", ACCION(v.Click_Command_Vuelos_Rew())},
    {715, "Click_Command_Vuelos_FF", ACCION(v.Click_Command_Vuelos_FF())},
    {801, "Click_Command_Rutas_Abrir",
     ACCION(if (TDatos_Kartovel_Quivet* d = DocQ(v)) d->Click_Command_Rutas_Abrir())},
    {802, "Execute_Dialog_Lista_Rutas", ACCION(Lista_E_Invalida(v, &Execute_Dialog_Lista_Rutas))},
    {803, "Click_Command_Rutas_Crear", ACCION(v.Click_Command_Rutas_Crear())},
    {805, "SetEstado 0", ACCION(v.SetEstado(ESTADO_NORMAL); v.Invalidate(nullptr))},
    {1001, "BajarTrack", ACCION(v.BajarTrack())},
    {1002, "BajarWaypoints", ACCION(v.BajarWaypoints())},
    {1003, "Bajar_Rutas", ACCION(v.Bajar_Rutas())},
    {1013, "Click_Command_Archivo_Opciones 1", ACCION(v.Click_Command_Archivo_Opciones(1))},
    {1505, "Abre_Ayuda", ACCION(Abre_Ayuda(nullptr, ""))},
    {1903, "SetEstado 0", ACCION(v.SetEstado(ESTADO_NORMAL))},
    {1904, "SetEstado 1", ACCION(v.SetEstado(ESTADO_CREANDO_WPTS))},
    {1905, "SetEstado 3 / 0",
     ACCION(v.SetEstado(v.estado == ESTADO_EDITANDO ? ESTADO_NORMAL : ESTADO_EDITANDO))},
    {2509, "Click_Command_MovingMap_SelectCampos2",
     ACCION(v.Click_Command_MovingMap_SelectCampos2())},
};

// --- the handheld view, on an element ---
const TFila<Quivet> kQuivetObj[] = {
    {151, "Muestra_Propiedades", ACCION(if (e) v.Muestra_Propiedades(e))},
    {354, "Click_Command_Popup_Mapas_Propiedades",
     ACCION(v.Click_Command_Popup_Mapas_Propiedades(e))},
    {451, "Click_Command_Popup_Waypoints_Propiedades",
     ACCION(v.Click_Command_Popup_Waypoints_Propiedades(e))},
    {456, "Click_Command_Popup_Waypoints_Anyadir_a_Ruta",
     ACCION(v.Click_Command_Popup_Waypoints_Anyadir_a_Ruta(e))},
    {650, "Elimina_Objeto relieve",
     ACCION(if (TRelieve* r = v.datos ? v.datos->Busca_Relieve(e) : nullptr) v.Elimina_Objeto(r))},
    {653, "Muestra_Propiedades", ACCION(if (e) v.Muestra_Propiedades(e))},
    {751, "Click_Command_Popup_Vuelos_Properties",
     ACCION(v.Click_Command_Popup_Vuelos_Properties(e))},
    {755, "Ejecuta_Dlg_Comandas_Obj",
     ACCION(if (TVolGPS* t = v.datos ? v.datos->Busca_Vuelo(e) : nullptr) Ejecuta_Dlg_Comandas_Obj(t, &v))},
    {757, "nothing", NADA},
    {758, "Click_Command_Popup_Vuelos_Eliminar_Disk",
     ACCION(v.Click_Command_Popup_Vuelos_Eliminar_Disk(e))},
    {759, "Click_Command_Popup_Vuelos_Renombrar",
     ACCION(v.Click_Command_Popup_Vuelos_Renombrar(e))},
    {760, "nothing", NADA},
    {761, "Click_Command_Popup_Vuelos_PlayAqui", ACCION(v.Click_Command_Popup_Vuelos_PlayAqui(e))},
    {767, "Click_Command_Popup_Tramos_Propiedades",
     ACCION(v.Click_Command_Popup_Tramos_Propiedades(e))},
    {850, "Click_Command_Popup_Rutas_Editar", ACCION(v.Click_Command_Popup_Rutas_Editar(e))},
    {851, "Ejecuta_Dlg_Propiedades",
     ACCION(if (e) Ejecuta_Dlg_Propiedades(e); v.Invalidate(nullptr))},
    {853, "Click_Command_Popup_Rutas_Activar", ACCION(v.Click_Command_Popup_Rutas_Activar(e))},
    {854, "Click_Command_Popup_Rutas_Invertir", ACCION(v.Click_Command_Popup_Rutas_Invertir(e))},
    {856, "nothing", NADA},
    {868, "Click_Command_Popup_Rutas_Empezar_Nueva_Aqui",
     ACCION(v.Click_Command_Popup_Rutas_Empezar_Nueva_Aqui(e))},
    {871, "Execute_Dialog_Edit_Ruta", ACCION({
       if (TRuta* r = v.datos ? v.datos->Busca_Ruta(e) : nullptr) Execute_Dialog_Edit_Ruta(*r);
       v.Invalidate(nullptr);
     })},
};

#undef NADA
#undef ACCION

// Runs the row for an id, if the table has one. V is deduced from both the table and the view, and
// the two must agree, so a handheld table cannot be paired with a common view by mistake. The
// result tells whether the id was listed, not whether the action achieved anything: row 402
// returns true even when the document is not the handheld kind and nothing is opened.
template <class V, std::size_t N>
bool Ejecuta(const TFila<V> (&tabla)[N], V& v, int id, TElementoGPS* e, bool flag,
             const char* texto) {
  const TFila<V>* f = Busca_Fila(tabla, id);
  // Nothing has been reported or changed yet, so a caller can safely go on to another table after
  // a miss.
  if (!f) return false;
  // Reported before the action, so the notice does not wait for a dialog that the action may open.
  // Only the table that takes the command gets here, which means one report per lookup that
  // succeeds.
  v.Comanda_Despachada(id, f->accion);
  // The id is passed along because some neighbouring rows share one body and work out their
  // argument from it. Commands 510 to 519 call the recent-files handler with id - 509, so 510
  // gives 1 and 519 gives 10; the rows 2501 to 2507 hand over the id unchanged.
  f->hacer(v, id, e, flag, texto);
  return true;
}

}  // namespace

// --- dispatchers ---

bool TVisor_Kartovel_Comun::Ejecuta_Comanda(int id, bool flag, const char* texto) {
  // The last table in every chain of lookups: false from here means that none of the tables tried
  // lists the id.
  return Ejecuta(kComun, *this, id, nullptr, flag, texto);
}

// Takes commands aimed at an element of the map, such as those of its popup menu, and treats an
// unlisted id as an ordinary command.
bool TVisor_Kartovel_Comun::Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag,
                                                const char* texto) {
  // The test on the element comes first and short-circuits, so actions in this table can rely on a
  // non-null element. With none, 403 skips the row that closes one element's waypoints and reaches
  // the row of the same id that passes nullptr.
  if (elemento && Ejecuta(kComunObj, *this, id, elemento, flag, texto)) return true;
  // The call is left unqualified on purpose of dispatch: on a handheld view it resolves to the
  // override. Command 106 sent with an element is in neither element table, so it arrives here and
  // runs the handheld row, which also updates the checks. The element is dropped at this point.
  return Ejecuta_Comanda(id, flag, texto);
}

// A handheld row replaces a common one with the same id instead of adding to it. Command 502 runs
// SaveAll on the document here, and the common GuardarTodo(true) is not called as well.
bool TVisor_KartovelQuivet::Ejecuta_Comanda(int id, bool flag, const char* texto) {
  // Done before the lookup, so the timer is reset by any command, including one that no table
  // lists.
  ResetTimerTitulos();
  if (Ejecuta(kQuivet, *this, id, nullptr, flag, texto)) return true;
  // The class name is needed: an unqualified call would be virtual, come back to this method and
  // recurse without end.
  return TVisor_Kartovel_Comun::Ejecuta_Comanda(id, flag, texto);
}

// The same order of precedence for commands on an element: with 853 in both element tables, the
// handheld row is the one that runs.
bool TVisor_KartovelQuivet::Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag,
                                                const char* texto) {
  // When the id is found in no element table, the common method calls the virtual Ejecuta_Comanda
  // and the timer is reset a second time. Code added here must stand being run twice in that way.
  ResetTimerTitulos();
  // Unlike the common view, this one consults its table even when the element is null. Actions in
  // kQuivetObj must therefore cope with that, as rows 151 and 653 do with their test and the map
  // properties do with a fallback. A listed id ends the search even if its action finds nothing:
  // when 650 finds no relief for the element, the common row 650 is not tried.
  if (Ejecuta(kQuivetObj, *this, id, elemento, flag, texto)) return true;
  // Qualified for the same reason as in Ejecuta_Comanda: a virtual call would return to this
  // override.
  return TVisor_Kartovel_Comun::Ejecuta_Comanda_Obj(id, elemento, flag, texto);
}

// --- handlers of these tables ---

void TVisor_KartovelQuivet::Click_Command_Vistas_Ver_MapaTotal() {
  // The setting is flipped first, so the test below reads the new state: true means the window has
  // just been asked for.
  Alterna(config_global.Ver_Mapa_Miniatura);
  if (!config_global.Ver_Mapa_Miniatura) {
    // The switched-off path ends early: the view itself needs no redraw, only the checks have to
    // follow the setting.
    TForm_Vista_Total::Desactiva();
    Actu_Checks_Global();
    return;
  }
  // The window is given this view, so it has to come before the repaint that follows.
  TForm_Vista_Total::Activa(this);
  // Set by hand, since switching the window on does not move the view. It has to be set before the
  // repaint call, not after it.
  extremos_cambiados = true;
  Repinta_Ventana_Miniatura();
  Invalidate(&kInvalidaDefecto);
  Actu_Checks_Global();
}

// Gives the user a chance to open a waypoint file when the user list is empty, then asks for a
// waypoint and starts navigating to it. Giving up at either step leaves the navigation untouched.
void TVisor_KartovelQuivet::Click_Command_MovingMap_Navega_HaciaWP() {
  if (!datos) return;
  TBalizas* usuario = datos->BalizasUserN();
  // Only a list that exists and is empty leads to the open dialog; a missing list falls through to
  // the test further down and ends the command.
  if (usuario && usuario->Numero() == 0)
    if (TDatos_Kartovel_Quivet* d = DocQ(*this)) d->Click_Command_Waypoints_Abrir();
  // Fetched again because opening a file may have changed which list the document returns; the
  // earlier pointer should not be relied on after that call.
  usuario = datos->BalizasUserN();
  // Covers a missing list, a cancelled opening and a document that is not the handheld kind, so
  // the question below is asked only when there is something to choose from.
  if (!usuario || usuario->Numero() == 0) return;
  // A null answer means that no waypoint was chosen.
  if (TBaliza* b = Pregunta_Balizas_Usuario()) Moving_Map_Goto_Waypoint(b);
}

// Compares the settings before and after the dialog and applies only the differences that need
// work beyond storing the value. Commands 501 and 1013 open it on pages 0 and 1.
void TVisor_KartovelQuivet::Click_Command_Archivo_Opciones(int pagina) {
  if (!datos) return;
  // These copies are taken before the dialog because it writes to config_global directly.
  // Afterwards they are the only record of the old values.
  const int datum = config_global.Datum;
  const int idioma = config_global.num_idioma;
  // Remembered from before the dialog, so that a moving map that was idle is not started by merely
  // visiting the options.
  const bool corria = datos->control_flota.EsActivo();
  // The steps below count on the dialog being finished when this returns. Its outcome is not
  // looked at; a cancelled dialog is simply one that leaves the settings equal.
  Dialog_Opciones(*datos, pagina);
  // Needs both values, old first, because existing data has to be taken from one to the other. If
  // the setting went from 5 to 7 the call gets (5, 7); changing it and changing it back leaves
  // them equal and skips the conversion.
  if (config_global.Datum != datum) datos->Cambia_Datums_Todo(datum, config_global.Datum);
  if (config_global.num_idioma != idioma) {
    // Must be a named object: it lives to the end of this block and so spans the language change,
    // while an unnamed temporary would be destroyed at once.
    TRelojTierra reloj;
    // The language object may not exist; the setting then keeps its new value and there is nothing
    // to switch over.
    if (Idioma_Def_GPS) Idioma_Def_GPS->Cambia_Idioma(config_global.num_idioma);
  }
  // Stops and restarts the communication whichever option was changed, so a running link picks up
  // the new settings. The cancel has to come before the restart.
  if (corria) {
    Cancela_Movingmap_Comm(false);
    Reactiva_Movingmap_Comm();
  }
  // Reached on every path past the dialog, so checks and view also follow the options that have no
  // step of their own above.
  Actu_Checks_Global();
  Invalidate(&kInvalidaDefecto);
}

// Shows the properties of a map, and can be called without an element, since the handheld
// dispatcher passes null through.
void TVisor_KartovelQuivet::Click_Command_Popup_Mapas_Propiedades(TElementoGPS* elemento) {
  if (!datos) return;
  // Without an element the map is chosen only if there is no doubt: one open map is taken, while
  // none or several give null and the command ends quietly. The count is tested before index 0 is
  // read, so an empty list is not accessed.
  TMapa* mapa = elemento
                    ? datos->Busca_Mapa(elemento)
                    : (datos->charts.abiertos.Numero() == 1 ? &datos->charts.abiertos[0] : nullptr);
  if (!mapa) return;
  // The result is not used here, so the redraw that follows happens whether or not anything was
  // edited.
  Ejecuta_Dlg_Propiedades(mapa);
  Invalidate(&kInvalidaDefecto);
}

// Brings the track's computed data up to date before showing it, so the dialog does not present
// stale figures.
void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_Properties(TElementoGPS* elemento) {
  TVolGPS* track = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (!track) return;
  {
    // The inner braces end this object's life as soon as the recalculation is done. Without them
    // it would last until the method returns, and so through the whole time the dialog is open.
    TRelojTierra reloj;
    track->Recalculate(true);
  }
  Ejecuta_Dlg_Propiedades(track);
  Invalidate(&kInvalidaDefecto);
}

// The element is ignored: it could name a track but not a place along it. The segment is found
// from punto_popup instead, so that point must be set before the command is run.
void TVisor_KartovelQuivet::Click_Command_Popup_Tramos_Propiedades(TElementoGPS*) {
  if (!datos) return;
  // Starting values that mean nothing found. Track and point numbers count from 0, so -1 cannot be
  // mistaken for a real one if the search leaves them as they are.
  double distancia = -1.0;
  int track = -1, punto = -1;
  Localiza_Punto_Track_Proximo(punto_popup, distancia, track, punto);
  TVolGPS* v = datos->vuelos.Vuelo(track);
  // Both tests are needed, since a track alone does not identify a segment. Point 0 is the first
  // of a track and is accepted, which is why the comparison is with less than zero.
  if (!v || punto < 0) return;
  // Here the dialog's answer decides: the view is redrawn only when it returns true, unlike the
  // map and track properties, which always redraw.
  if (Ejecuta_Dlg_Propiedades_Tramo(*v, punto)) Invalidate(&kInvalidaDefecto);
}
