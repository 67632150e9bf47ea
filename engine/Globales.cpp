// The engine's global objects, all in this one translation unit so that they
// are built in this order when the library loads and destroyed in the reverse
// order when it unloads. Add new globals at their place in the list; each
// sits in a header that depends on foundation folders only.
//
//   1. the settings object (fixes the executable folder from "Path_EXE")
//   2. the global log "kartovel_log.txt" (needs the executable folder)
//   3. the packet-container manager, installed before any file is opened
//   4. the datum table, empty until engine start-up fills it
//   5. the language sections "Windows" to "Video"
//   6. the projection catalogue, empty until engine start-up fills it
#include "base/ArchivoMultipleRead.hpp"
#include "base/Registra.hpp"
#include "engine/Config.hpp"
#include "engine/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/TextosMapas.hpp"
#include "geodesy/Unidades.hpp"

// 1. Settings.
TConfig config_global;

namespace {

// 2. The global log, published to Registra_Log_Global while it lives.
struct TLogGlobal {
  TLogGlobal() : log("kartovel_log.txt") { Set_Log_Global(&log); }
  ~TLogGlobal() { Set_Log_Global(nullptr); }
  TRegistra log;
};
TLogGlobal log_global;

// 3. The packet-container manager, serving reads of paths inside packets.
struct TGestorPaquetes {
  TGestorPaquetes() { Set_MultipleFiles_Manager(&gestor); }
  ~TGestorPaquetes() { Set_MultipleFiles_Manager(nullptr); }
  TArchivoMultipleReadR gestor;
};
TGestorPaquetes gestor_paquetes;

}  // namespace

// 4. The datum table (built on first use) reads and writes the configured
// datum through the settings object.
namespace {
struct EnlaceDatum {
  EnlaceDatum() { TListaDatums::Set_Variable_Datum(&config_global.Datum); }
  ~EnlaceDatum() { TListaDatums::Set_Variable_Datum(nullptr); }
} enlace_datum;
}  // namespace

// 5. Language sections, in the order of the language file.
TIdiomaWindows Idioma_Windows;
TIdiomaPrinter Idioma_Printer;
TIdiomaSeccion Idioma_Macros("Macros", 'D');
TIdiomaGPS Idioma_GPS;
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

// 6. The projection catalogue, empty until engine start-up fills it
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
}  // namespace

TCatalogoGlobal lista_proyecciones_global;
