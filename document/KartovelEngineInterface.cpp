#include "services/KartovelEngineInterface.hpp"

#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"

#include <new>

#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ListasComandas.hpp"
#include "services/MensajesMotor.hpp"
#include "services/ProcesosLentos.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "gps/DispositivoProtocolos.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolos.hpp"
#include "base/Mensaje.hpp"
#include "dialogs/FormSeleccionCampos.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/VisorECW.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowSystem.hpp"
#include "dialogs/toolkit/Recursos.hpp"

namespace {

// The one-word cell holding the main window, made by Inicializa2; field 15
// points at this pointer.
void** celda_ventana_principal = nullptr;

const char kLibreriaRecursos[] = "VantoResources.dll";
const char kCarpetaRecursos[] = "VantoResources";

// The map-index task of start-up: a forced rescan.
bool Tarea_Indice_Mapas(void* datos, DString&, TMonitorProc* monitor) {
  if (TIndiceMapas* ix = static_cast<TDatos_Kartovel*>(datos)->indice_mapas) ix->Crea_Indice(monitor, true);
  return true;
}

}  // namespace

TKartovelEngineInterface::TKartovelEngineInterface()
    : config(&config_global),
      log(Log_Global()),
      idioma_def(Idioma_Def_GPS_Interfaz),
      idioma_mapas(&Idioma_Mapas),
      idioma_gps(&Idioma_GPS),
      idioma_menu(&Idioma_Menu),
      idioma_movingmap(&Idioma_MovingMap),
      idioma_windows(&Idioma_Windows),
      idioma_opciones(&Idioma_Opciones),
      idioma_vuelos(&Idioma_Vuelos),
      idioma_balizas(&Idioma_Balizas),
      idioma_comm(&Idioma_Comm),
      celda_ventana_principal(&::celda_ventana_principal),
      mapas_plugin(&Lista_Mapas_PlugIn),
      comandas_menu(&CjtoComandas_MenuQuivet),
      comandas_teclas(&Lista_Comandas_Global(LISTA_QVKEYS)),
      comandas_botones(&CjtoComandas_BotonesQuivet),
      comandas_botones2(&CjtoComandas_BotonesQuivet2),
      comandas_botones3(&CjtoComandas_BotonesQuivet3),
      comandas_menu2(&Lista_Comandas_Global(LISTA_QVMENU2)),
      vista_total(nullptr),
      protocolos(&Protocolos),
      unidades(&Unidades()),
      proyecciones(Lista_Proyecciones()),
      datums(&Lista_Datums()),
      seleccion_campos(&TForm_Seleccion_Campos::Form_Seleccion_Campos),
      celda_mensajes(Celda_Mensajes_Motor()),
      etiqueta(kEtiqueta) {
  Set_Interfaz_Actual(this);
}

TKartovelEngineInterface::~TKartovelEngineInterface() {
  Deja_Interfaz_Actual(this);
}

bool TKartovelEngineInterface::Inicializa(DString& error) {
  if (etiqueta != kEtiqueta) return false;
  return Inicializa1(error);
}

bool TKartovelEngineInterface::Inicializa1(DString& error) {
  if (!idioma_def || !idioma_def->Init2(config->num_idioma, error, -1)) return false;
  if (!datums->Lee(error)) return false;
  // A stored datum beyond the table (a user datum file since removed) falls
  // back to the base datum before the projections read it.
  datums->Verifica_Configurado();
  if (proyecciones) proyecciones->Init();
  LProtocolos.Init();
  // The document sends through the device command facade unless another
  // device layer was registered first.
  if (!Dispositivo_Documento()) Set_Dispositivo_Documento(&Dispositivo_Protocolos);
  config->Crea_Carpetas();
  TColoresIG::Lee_Predeterminados(config->Basic_Colors.c_str());
  Calcula_Hora_Local();
  // The view, then the document under the view's element part, linked both
  // ways. Never deleted.
  if (!visor) visor = new (std::nothrow) TVisor_KartovelQuivet();
  auto* v = static_cast<TVisor_KartovelQuivet*>(visor);
  if (!datos) datos = new (std::nothrow) TDatos_Kartovel_Quivet(v ? static_cast<TElementoGPS*>(v) : nullptr);
  if (v && datos) {
    v->datos = static_cast<TDatos_Kartovel_Quivet*>(datos);
    static_cast<TDatos_Kartovel_Quivet*>(datos)->visor = v;
  }
  TStringNomFitx recursos(kLibreriaRecursos);
  recursos.Set_Path_Exe();
  Set_Instancia_Recursos(kt_platform::Carga_Modulo(recursos.c_str()));
  // The dialog templates and bitmaps: the folder beside the program.
  TStringNomFitx carpeta(kCarpetaRecursos);
  carpeta.Set_Path_Exe();
  kt_dialogos::Abre_Carpeta_Recursos(kt_platform::ToSystemPath(carpeta.c_str()));
  return true;
}

bool TKartovelEngineInterface::Inicializa2(void* ventana_principal, void* instancia,
                                           void* ventana_vista) {
  Set_Ventana_Mensajes(ventana_principal);
  Set_Ventana_Padre_Dialogos(ventana_principal);
  // Dialogs and message boxes are composited in the program window.
  auto* principal = static_cast<kt_platform::VentanaHeadless*>(ventana_principal);
  kt_dialogos::Set_Ventana_Programa(kt_platform::IsWindow(principal) ? principal : nullptr);
  if (datos) static_cast<TDatos_Kartovel_Quivet*>(datos)->Init(ventana_principal, instancia);
  if (visor) static_cast<TVisor_KartovelQuivet*>(visor)->Init(static_cast<HWND>(ventana_vista));
  // A second start-up in the same process reuses the cell.
  if (::celda_ventana_principal) {
    *::celda_ventana_principal = ventana_principal;
  } else {
    ::celda_ventana_principal = new (std::nothrow) void*(ventana_principal);
  }
  // The map plug-ins; the map services' login texts are not known here.
  DString errores("");
  mapas_plugin->Init("", "", "", errores);
  if (!errores.is_null()) Muestra_Mensaje(nullptr, errores.c_str(), Idioma_GPS[1], 16);
  if (!mapas_plugin->PngOk()) {
    Muestra_Mensaje(nullptr, "Error: VantoPlugIn_PNG file not loaded", Idioma_GPS[1], 16);
    return false;
  }
  // The wavelet-image library's cache; 0 counts as a value.
  if (config_global.Max_ECW_Cache >= 0) Set_Config_ECW(config_global.Max_ECW_Cache);
  // The map index, rescanned at every start under the loading page, on the
  // slow-task thread in a slot of its own; its answer is not looked at.
  if (datos) {
    DString error;
    Ejecuta_Proceso_Lento(Tarea_Indice_Mapas, datos, error, "Reading maps", Idioma_GPS[1], true, nullptr, true);
  }
  return true;
}

bool TKartovelEngineInterface::HayMapasGeocodes() const {
  // The set of open maps belongs to the document; without one no map is
  // open.
  const auto* d = static_cast<const TDatos_Kartovel_Quivet*>(datos);
  return d && d->charts.HayMapasGeocodes();
}
