// The engine's global objects, all in this one translation unit so that they
// are built in this order when the library loads and destroyed in the reverse
// order when it unloads. Add new globals at their place in the list; each
// sits in a header that depends on foundation folders only.
//
//   the raster cells: the shared default bitmap of the pyramid viewers
//     (null until the first viewer makes it), the cell-blocking lock, the
//     multi-threaded cell cache (whose teardown ends its loader thread) and
//     the single-threaded cell cache
//   settings store name "gps.ini", then the settings object (which fixes the
//     executable folder from "Path_EXE"), its writes of missing defaults
//     kept together in one write of the store
//   the hypsometric colour ramp (reads "ipsometric_colors.dat" from the
//     executable folder, so it follows the settings object), then the night
//     filter
//   the folder of each file-dialog kind and the empty default folder
//   the datum table link (the table itself is built empty on first use)
//   the serial-port list, empty until first rebuilt
//   the full-repaint request {1, 0}
//   the language sections "Windows" to "Video", holding no lines but the
//     built-in captions of "Windows" until start-up reads the language file
//   the language definition of "idioma.def" and its second pointer
//   the projection catalogue, empty until engine start-up fills it
//   the map plug-in manager (no plug-in loaded until engine start-up)
//   the static slow-process slot
//   the global log "kartovel_log.txt" (needs the executable folder)
//   the eighteen command lists, bound to their layout files, empty
//   the packet-container manager, installed before any file is opened
//   the pop-up menu records and the menu command parameters, empty
//
// The executable and documents folders live with the file names of the base
// library (TStringNomFitx), empty until set.
#include <cstdio>
#include <string>

#include "base/DocumentoXML.hpp"
#include "base/ArchivoMultipleRead.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ListasComandas.hpp"
#include "document/MenusComandas.hpp"
#include "services/ProcesosLentos.hpp"
#include "services/PuertosSerie.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/TextosMapas.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "maps/raster/GlobalesRaster.hpp"
#include "platform/RegistryStore.hpp"

// Raster cells.
std::unique_ptr<TDibIG> Dib_Defecto_Visor_Raster;
TCriticalSectionQOR Lock_Bloqueo_Celdas;
TCacheCeldas_GENERAL Cache_Celdas_Multi;
TCacheCeldas Cache_Celdas_Simple;

// Settings. Building the settings object writes every default the store
// lacks (some three hundred on a first start): they go to the store file in
// one write when it is built.
DString Nombre_Almacen_Config("gps.ini");
namespace {
struct LoteAjustes {
  LoteAjustes() { kt_platform::RegistryBeginBatch(); }
} lote_ajustes;
}  // namespace
TConfig config_global;
namespace {
// A store that cannot be written (a read-only home) loses the settings of
// this run: said once, on the error output now and in the global log when
// it opens.
bool ajustes_no_guardados = false;
std::string Aviso_Ajustes_No_Guardados() {
  return "The settings could not be written to " + kt_platform::RegistryStorePath() +
         ": changes made in this run will not be kept";
}
struct FinLoteAjustes {
  FinLoteAjustes() {
    if (kt_platform::RegistryEndBatch()) return;
    ajustes_no_guardados = true;
    std::fprintf(stderr, "kartovel: %s\n", Aviso_Ajustes_No_Guardados().c_str());
  }
} fin_lote_ajustes;
}  // namespace

// Elevation colours and the night filter.
TColorVariableHipsometrico Colores_Hipsometricos;
TFiltroDibNocturno Filtro_Nocturno;

// Folder memory of the file dialogs.
DString Carpetas_Tipo_Archivo[kNumTiposDialogoArchivo];
DString Carpeta_Defecto_Vacia;

// The datum table (built on first use) reads and writes the configured
// datum through the settings object.
namespace {
struct EnlaceDatum {
  EnlaceDatum() { TListaDatums::Set_Variable_Datum(&config_global.Datum); }
  ~EnlaceDatum() { TListaDatums::Set_Variable_Datum(nullptr); }
} enlace_datum;
}  // namespace

// Serial ports.
VectorP<TDescPuertoSerie> Puertos_Serie(256, 256, true);

// Full-repaint request: the view hands this pointer to its invalidation to
// ask for a full repaint. Never freed.
unsigned char* const Peticion_Repintado_Total = new unsigned char[2]{1, 0};

// Language sections, in the order of the language file.
TIdiomaWindows Idioma_Windows;
TIdiomaPrinter Idioma_Printer;
TIdiomaSeccion Idioma_Macros("Macros", 'D');
TIdiomaGPS Idioma_GPS;
// The XML reader words its file errors from this section.
[[maybe_unused]] const bool idioma_errores_xml = (Set_Idioma_Errores_XML(&Idioma_GPS), true);
TIdiomaVanto Idioma_Competicion;
TIdiomaOpciones Idioma_Opciones;
TIdiomaMenu Idioma_Menu;
TIdiomaVuelos Idioma_Vuelos;
TIdiomaRutas Idioma_Rutas;
TIdiomaMapas Idioma_Mapas;
TIdiomaBalizas Idioma_Balizas;
TIdiomaComm Idioma_Comm;
TIdiomaRelieves Idioma_Relieves;
TIdiomaRace Idioma_Race;
TIdiomaOLC Idioma_OLC;
TIdiomaTrackServer Idioma_TrackServer;
TIdiomaMovingmap Idioma_MovingMap;
TIdiomaGraficas Idioma_Graficas;
TIdiomaQuivetVantoComm Idioma_QuivetVantoComm;
TIdiomaCapas Idioma_Capas;
TIdioma3D Idioma_3D;
TIdiomaFotos Idioma_Fotos;
TIdiomaVideo Idioma_Video;

// The language definition; never freed (the sections it lists are).
TIdiomaDefGPS* Idioma_Def_GPS = new TIdiomaDefGPS("idioma.def");
TIdiomaDefGPS* Idioma_Def_GPS_Interfaz = Idioma_Def_GPS;

// The units read the user's units from the settings object, and the
// projections their display names from section "Mapas" (a line the section
// does not hold yet gives the projection's own English name).
namespace {
const char* Texto_Linea_Mapas(int line) {
  return line >= 0 && line < Idioma_Mapas.Numero_Lineas() ? Idioma_Mapas[line] : nullptr;
}

struct EnlaceUnidadesTextos {
  EnlaceUnidadesTextos() {
    TVariablesUnidades v;
    v.distancia = &config_global.Unidad_Distancia;
    v.alturas = &config_global.Unidad_Alturas;
    v.velocidad = &config_global.Unidad_Velocidad;
    v.vario = &config_global.Unidad_Vario;
    v.temperatura = &config_global.Unidad_Temperatura;
    v.aceleracion = &config_global.Unidad_Aceleracion;
    v.anillo = &config_global.Unidad_Anillo;
    v.escala_mapa = &config_global.Unidad_Escala_Mapa;
    v.area = &config_global.Unidad_Area;
    v.energia = &config_global.Unidad_Energia;
    v.resolucion_pant_mmpix = &config_global.Resolucion_Pant_mmPIX;
    TUnidades::Set_Variables(&v);
    Set_Lector_Textos_Mapas(Texto_Linea_Mapas);
  }
  ~EnlaceUnidadesTextos() {
    Set_Lector_Textos_Mapas(nullptr);
    TUnidades::Set_Variables(nullptr);
  }
} enlace_unidades_textos;
}  // namespace

// The UTM zone label of projection descriptions: line 12 of "DodadEDI";
// the built-in label until the language file has been read.
namespace {
const char* Etiqueta_Zona() { return Idioma_GPS.Numero_Lineas() > 12 ? Idioma_GPS[12] : nullptr; }
struct EnlaceEtiquetaZona {
  EnlaceEtiquetaZona() { Set_Lector_Etiqueta_Zona(Etiqueta_Zona); }
  ~EnlaceEtiquetaZona() { Set_Lector_Etiqueta_Zona(nullptr); }
} enlace_etiqueta_zona;
}  // namespace

// The projection catalogue, empty until engine start-up fills it
// (TListaProyecciones::Init, after the datum table); installed for the
// geodesy look-ups while it lives, reading "Sistema" from the settings.
namespace {
class TCatalogoGlobal : public TListaProyecciones {
public:
  TCatalogoGlobal() {
    TListaProyecciones::Set_Variable_Sistema(&config_global.Sistema);
    Set_Lista_Proyecciones(this);
  }
  ~TCatalogoGlobal() override {
    Set_Lista_Proyecciones(nullptr);
    TListaProyecciones::Set_Variable_Sistema(nullptr);
  }
};
TCatalogoGlobal lista_proyecciones_global;

}  // namespace

// The map plug-in manager, registered as the data tree's plug-in list.
TListaMapasPlugIn Lista_Mapas_PlugIn;

// The static slow-process slot: no task, a fresh monitor.
TSlotProcesoLento Slot_Proceso_Lento;

namespace {

// The global log, published to Registra_Log_Global while it lives. At
// unload it writes its end line once: the entry closes the file, so the
// log's own destructor (which ends an open file) adds no second one.
struct TLogGlobal {
  TLogGlobal() : log("kartovel_log.txt") {
    Set_Log_Global(&log);
    if (ajustes_no_guardados) log << Aviso_Ajustes_No_Guardados().c_str();
  }
  ~TLogGlobal() {
    Set_Log_Global(nullptr);
    log << "fin\n";
  }
  TRegistra log;
};
TLogGlobal log_global;

}  // namespace

// The command lists.
const TFicheroListaComandas Ficheros_Listas_Comandas[NUM_LISTAS_COMANDAS] = {
    {"buttons.vnx", false},      {"buttons2D.vnx", false},    {"keys.vnx", false},
    {"MovingMap.vnx", false},    {"buttons3D.vnx", false},    {"keys3D.vnx", false},
    {"main.vnx", false},         {"left.vnx", false},         {"QvMenuPPC.vnx", true},
    {"QvButtonsPPC.vnx", true},  {"QvButtons2PPC.vnx", true}, {"QvButtons3PPC.vnx", true},
    {"QvMenuPPC2.vnx", true},    {"QvKeysPPC.vnx", true},     {"EditPol.vnx", false},
    {"PopupMap.vnx", false},     {"PopupTrack.vnx", false},   {"PopupWpt.vnx", false},
};

namespace {
struct TListasComandas {
  TListasComandas() {
    for (int i = 0; i < NUM_LISTAS_COMANDAS; ++i)
      listas[i] = new TVectorComandas(Ficheros_Listas_Comandas[i].fichero, Ficheros_Listas_Comandas[i].nombre_sin_cambio);
  }
  ~TListasComandas() {
    for (int i = NUM_LISTAS_COMANDAS - 1; i >= 0; --i) delete listas[i];
  }
  TVectorComandas* listas[NUM_LISTAS_COMANDAS];
} listas_comandas;
}  // namespace

TVectorComandas& Lista_Comandas_Global(int indice) { return *listas_comandas.listas[indice]; }
TVectorComandas& CjtoComandas_MenuQuivet = *listas_comandas.listas[LISTA_QVMENU];
TVectorComandas& CjtoComandas_BotonesQuivet = *listas_comandas.listas[LISTA_QVBUTTONS];
TVectorComandas& CjtoComandas_BotonesQuivet2 = *listas_comandas.listas[LISTA_QVBUTTONS2];
TVectorComandas& CjtoComandas_BotonesQuivet3 = *listas_comandas.listas[LISTA_QVBUTTONS3];

namespace {

// The packet-container manager, serving reads of paths inside packets.
struct TGestorPaquetes {
  TGestorPaquetes() { Set_MultipleFiles_Manager(&gestor); }
  ~TGestorPaquetes() { Set_MultipleFiles_Manager(nullptr); }
  TArchivoMultipleReadR gestor;
};
TGestorPaquetes gestor_paquetes;

}  // namespace

// The pop-up menu records and the menu command parameters.
VectorP<TPopupMen> Menus_Popup_Globales(10, 10, true);
Vector<TComParam> Comandas_Menu_Params(100, 100);
