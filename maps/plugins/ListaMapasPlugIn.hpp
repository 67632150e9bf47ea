// The map plug-in manager: the loaded map plug-ins (VantoPlugIn.h), the
// formats each declared, the look-ups by extension and every call into a
// plug-in.
//
// One global instance (Lista_Mapas_PlugIn, document/Globales.cpp) is filled by
// Init during engine start-up on the user-interface thread, before any map
// drawing thread exists, and not changed afterwards except by a further
// Init. It holds no lock: the look-ups only read the list; the raster calls
// (AbreRaster, AbreZona, CierraRaster...) are serialised per raster by the
// plug-in raster viewer (VisorPlugInRasters.hpp) unless the plug-in declared
// itself concurrent.
//
// Safety: a plug-in file that other users may change (world-writable, or
// owned by neither this user nor root) is not loaded; zone files that a
// plug-in leaves are moved or deleted only inside the temporary folder
// ("Temporal"), and a zone file elsewhere is refused and left alone.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "maps/plugins/VantoPlugIn.h"
#include "platform/Export.hpp"
#include "platform/Modules.hpp"

class TDibIG;
class TMonitorProc;
class TPuntoCoord;
class TRectIG;
class TStringNomFitx;
class TVecDatosSubtipo;
class vector2D;

// Error texts of the dispatchers.
inline constexpr const char* kNoHayPlugIn = "There is No plugIn for this extension";

// One declared file type.
class KT_API TTipotFitxPlugIn {
public:
  int tipo = 0;          // declared code modulo 1000
  DString descripcion;
  DString extension;     // without dot
  bool listado = false;  // declared code from 1000 to 1999
};

// The options a plug-in sent when it opened a raster.
class KT_API TAdvancedDatosDibPlugIn {
public:
  TAdvancedDatosDibPlugIn();
  ~TAdvancedDatosDibPlugIn();
  TAdvancedDatosDibPlugIn(const TAdvancedDatosDibPlugIn&) = delete;
  TAdvancedDatosDibPlugIn& operator=(const TAdvancedDatosDibPlugIn&) = delete;

  bool cache_it = false;
  int cache_dx = 0;
  int cache_dy = 0;
  double cache_quality = 0.5;
  bool cache_multithread = false;
  int concurrent = 0;
  Vector<double> layer_scales{10, 10};
  bool barritas = true;
  bool cutsburder = false;
  bool cache_disk = false;
};

// Parses an option text ("key=value" lines) into `datos`. An empty text
// changes nothing.
KT_API void Lee_Opciones_Raster_PlugIn(const char* texto, TAdvancedDatosDibPlugIn& datos);

// The progress object handed to long plug-in calls, over the caller's
// monitor (null: no progress, never stopped).
class KT_API TMonitorProcessPlugInPriv : public TMonitorProcessPlugIn {
public:
  explicit TMonitorProcessPlugInPriv(TMonitorProc* monitor);
  // The engine monitor held by a progress object a plug-in hands back.
  static TMonitorProc* Monitor_De(const TMonitorProcessPlugIn* m);
};

// One loaded plug-in library.
class KT_API TFormatMapaPlugIn : public TElementoGPS {
public:
  TFormatMapaPlugIn();
  // Frees the library.
  ~TFormatMapaPlugIn() override;
  TFormatMapaPlugIn(const TFormatMapaPlugIn&) = delete;
  TFormatMapaPlugIn& operator=(const TFormatMapaPlugIn&) = delete;

  // Loads the library at `path` (internal form) and runs the loading steps;
  // false with `error` at the first failure.
  bool Carga(const TStringNomFitx& path, const DString& login1, const DString& login2, const DString& login3,
             DString& error);
  // The login call; false with the plug-in's text when it refuses.
  bool Login_PlugIn(const DString& login1, const DString& login2, const DString& login3, DString& error);

  // The list of one type code (1, 2, 3, 6, 7, 8, 9); null for other codes.
  Vector<TTipotFitxPlugIn>* Lista(int codigo);

  DString nombre_dll;  // library file name with extension, without folder
  Vector<TTipotFitxPlugIn> mapas{5, 5};
  Vector<TTipotFitxPlugIn> rasters{5, 5};
  Vector<TTipotFitxPlugIn> dems{5, 5};
  Vector<TTipotFitxPlugIn> vectores{5, 5};
  Vector<TTipotFitxPlugIn> pruebas{5, 5};
  Vector<TTipotFitxPlugIn> tracks{5, 5};
  Vector<TTipotFitxPlugIn> wpts{5, 5};
  kt_platform::Modulo modulo = nullptr;
  DString version;
  int version_priv = 0;
  int palabra_init = 0;

  PtrVantoPlugIn_Version Ptr_VantoPlugIn_Version = nullptr;
  PtrVantoPlugIn_VersionStr Ptr_VantoPlugIn_VersionStr = nullptr;
  PtrVantoPlugIn_VersionPriv Ptr_VantoPlugIn_VersionPriv = nullptr;
  PtrVantoPlugIn_SetTempFolder Ptr_VantoPlugIn_SetTempFolder = nullptr;
  PtrVantoPlugIn_Init Ptr_VantoPlugIn_Init = nullptr;
  PtrVantoPlugIn_InitLogin Ptr_VantoPlugIn_InitLogin = nullptr;
  PtrVantoPlugIn_InitLogin2 Ptr_VantoPlugIn_InitLogin2 = nullptr;
  PtrVantoPlugIn_GetTipoArchivos Ptr_VantoPlugIn_GetTipoArchivos = nullptr;
  PtrVantoPlugIn_Abre_Raster Ptr_VantoPlugIn_Abre_Raster = nullptr;
  PtrVantoPlugIn_Abre_Zona Ptr_VantoPlugIn_Abre_Zona = nullptr;
  PtrVantoPlugIn_Cierra_Raster Ptr_VantoPlugIn_Cierra_Raster = nullptr;
  PtrVantoPlugIn_GetLocalizacion Ptr_VantoPlugIn_GetLocalizacion = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_GetCoordsLocalizacion = nullptr;
  PtrVantoPlugIn_CalculaRuta Ptr_VantoPlugIn_CalculaRuta = nullptr;
  PtrVantoPlugIn_Lee_Calibracion Ptr_VantoPlugIn_Lee_Calibracion = nullptr;
  PtrVantoPlugIn_Lee_DEM Ptr_VantoPlugIn_Lee_DEM = nullptr;
  PtrVantoPlugIn_Read_Track Ptr_VantoPlugIn_Read_Track = nullptr;
  PtrVantoPlugIn_Read_Track2 Ptr_VantoPlugIn_Read_Track2 = nullptr;
  PtrVantoPlugIn_Read_Wpts Ptr_VantoPlugIn_Read_Wpts = nullptr;
  PtrVantoPlugIn_Read_Wpts2 Ptr_VantoPlugIn_Read_Wpts2 = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Read_Vector_Map3 = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Open_Vector_Map = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Add_Layer = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Add_Poliline_Vector_Map = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Delete_Poliline_Vector_Map = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Close_Vector_Map = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Configure_Task = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Validate_Track = nullptr;
  PtrVantoPlugIn_Download_Map Ptr_VantoPlugIn_Download_Map = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Save_Raster_Create = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Save_Raster_AddLines = nullptr;
  PtrVantoPlugIn_Generica Ptr_VantoPlugIn_Save_Raster_Close = nullptr;

private:
  void Lee_Tipos(const char* tipos);
};

// Parses a type string into `plugin`'s format lists (tests and fuzzing use
// it on a record that loaded nothing).
KT_API void Lee_Tipos_PlugIn(const char* tipos, TFormatMapaPlugIn& plugin);

class KT_API TListaMapasPlugIn : public TElementoGPS, public TConsultaPlugInsMapas {
public:
  // Registers itself as the data tree's plug-in list while it lives.
  TListaMapasPlugIn();
  ~TListaMapasPlugIn() override;
  TListaMapasPlugIn(const TListaMapasPlugIn&) = delete;
  TListaMapasPlugIn& operator=(const TListaMapasPlugIn&) = delete;

  // Empties the list, keeps the three texts and loads every
  // "VantoPlugIn_*.so" of the program folder in name order; one line per
  // refused file is appended to `errores`.
  void Init(const char* login1, const char* login2, const char* login3, DString& errores);
  void ReLogin(const char* login1, const char* login2, const char* login3);
  // Loads one library (internal path); its number, or -1 with `error`.
  int Registra_DLL(const TStringNomFitx& path, DString& error);
  bool PngOk();

  int Numero() const { return plugins.Numero(); }
  TFormatMapaPlugIn* PlugIn(int n);

  // Look-ups by extension: the plug-in number or -1.
  int Busca_PlugInMapa(const TStringNomFitx& fichero);
  int Busca_PlugInDEM(const TStringNomFitx& fichero);
  int Busca_PlugInTrack(const TStringNomFitx& fichero);
  int Busca_PlugInWpts(const TStringNomFitx& fichero);
  int Busca_PlugInVecImport(const TStringNomFitx& fichero);
  int Busca_PlugInRaster(const TStringNomFitx& fichero, bool solo_listados);
  // By library file name, ignoring case; "X.dll" is taken as "X.so".
  int BuscaPlugInNombre(const char* nombre_dll);

  // TConsultaPlugInsMapas.
  bool EsFicheroMapa(const TStringNomFitx& fichero) override;
  bool EsFicheroDEM(const TStringNomFitx& fichero) override;
  bool EsFicheroTrack(const TStringNomFitx& fichero) override;
  bool EsFicheroWpts(const TStringNomFitx& fichero) override;
  bool EsFicheroRaster(const TStringNomFitx& fichero) override { return EsFicheroRaster(fichero, false); }
  bool EsFicheroRaster(const TStringNomFitx& fichero, bool solo_listados);
  bool EsFicheroVectImport(const TStringNomFitx& fichero);
  void GetListaFormatosMapas(TVecDatosSubtipo& formatos, DString& filtro) override;
  void GetListaFormatosDEM(TVecDatosSubtipo& formatos, DString& filtro) override;
  void GetListaFormatosTrack(TVecDatosSubtipo& formatos, DString& filtro) override;
  void GetListaFormatosWpts(TVecDatosSubtipo& formatos, DString& filtro) override;
  void GetListaFormatosMapasVectImport(TVecDatosSubtipo& formatos, DString& filtro) override;
  void GetListaFormatosRaster(TVecDatosSubtipo& formatos, DString& filtro, bool solo_listados) override;
  void GetListaPruebasVanto(DString& texto);
  DString Descripcion();

  // Dispatchers.
  bool GetCalibracionMapa(const TStringNomFitx& fichero, DString& texto, DString& error) override;
  bool AbreRaster(const TStringNomFitx& fichero, TDatosDibPlugIn& raster, TAdvancedDatosDibPlugIn& avanzados,
                  DString& error);
  bool AbreZona(TDatosDibPlugIn& raster, const TRectIG& zona, int& ancho, int& alto, TDibIG* dib, bool flag,
                TMonitorProc* monitor, DString& error, double& escala, const TStringNomFitx* guarda_como,
                bool& guardado);
  void CierraRaster(TDatosDibPlugIn& raster);
  // The place text at a point (x longitude, y latitude [degrees]) into
  // `texto_lugar`, the geocode's place text.
  bool Coords_a_Geocode(TDatosDibPlugIn* raster, const TPuntoCoord& punto, double, DString& texto_lugar, int);
  bool Geocode_a_Coords(TDatosDibPlugIn*, const DString&, int) { return false; }
  bool CalculaRuta(TDatosDibPlugIn& raster, const vector2D& desde, const vector2D& hasta, DString& resultado);
  bool Lee_DEM(const TStringNomFitx& fichero, DString& cabecera, DString& proyeccion, char** grid, DString& error,
               bool con_grid, TMonitorProc* monitor);
  // TConsultaPlugInsMapas: the same, with the bytes Reserva_Memoria_PlugIn
  // gave for the grid.
  bool Lee_DEM(const TStringNomFitx& fichero, DString& cabecera, DString& proyeccion, char** grid,
               int64_t& bytes_grid, DString& error, bool con_grid, TMonitorProc* monitor) override;
  bool Lee_Track(const TStringNomFitx& fichero, DString& texto, DString& error, TTrackLoaderPlugIn& loader);
  bool Lee_Wpts(const TStringNomFitx& fichero, DString& texto, DString& error, TWptLoaderPlugIn& loader);
  // TConsultaPlugInsMapas: the data tree's callback record behind a
  // TWptLoaderPlugIn.
  bool Lee_Wpts(const TStringNomFitx& fichero, DString& texto, DString& error,
                TCallbackPuntosPlugIn* callback) override;
  bool Descarga_Mapa_PlugIn(const char* nombre_dll, const char* a, TGeoRectPlugInData& rect, const char* b,
                            DString& resultado1, TMonitorProc* monitor, DString& error, DString& resultado2);
  bool Descarga_Nuevo_PlugIn_Proc(const char* nombre, int, DString& error);
  bool Descarga_Nuevo_PlugIn(const char*, int, TMonitorProc*, DString&, bool) { return false; }

private:
  int Busca(const TStringNomFitx& fichero, int codigo, bool solo_listados);
  void GetListaFormatos(int codigo, bool solo_listados, TVecDatosSubtipo& formatos, DString& filtro);
  bool Valido(const TDatosDibPlugIn& raster) const;
  bool LeeFicheroZona(const DString& fichero, TPeticionZonaPlugIn& peticion, TDibIG* dib,
                      TMonitorProc* monitor, DString& error, const TStringNomFitx* guarda_como, bool& guardado);

  VectorP<TFormatMapaPlugIn> plugins{10, 10, true};  // load order
  DString login1_, login2_, login3_;
};

// The global manager (document/Globales.cpp).
KT_API extern TListaMapasPlugIn Lista_Mapas_PlugIn;
