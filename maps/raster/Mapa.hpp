// The map element: every map the engine shows (raster images, remote
// images, vector maps, hipermaps of layers) is one TMapa; what differs is
// which owned objects are present.
//
// Threads: user-interface thread, except EvEndChart, which image viewers
// call from their loader threads (it stores two lock-free values and posts a
// window message).
#pragma once

#include <atomic>

#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/ChartBase.hpp"

class TDibIGformat;
class TDibIG;
class TMatriz3;
class TParamsSubTDib;
class TRectIG;
class TRectIGd;
class TMapaVectorialBase;
class TRelieve;
class TGeoCode;
template <class T>
class VectorP;
class IDCcoord;
class TFicheroQOR;

// Window message number of the repaint request EvEndChart posts; its first
// parameter addresses the process-wide completion float.
enum : unsigned int { WM_CHART_REPINTAR_REMOTE = 4 };

class TMapa;

// The end-of-load callback record handed with each image request: EvEndChart
// with the map (see Pinta_Imagen).
using TCallbackFinCarga = TNotificadorCarga;

class KT_API TMapa : public TChartBase {
public:
  explicit TMapa(TElementoGPS* padre);
  ~TMapa() override;

  // --- element operations ---
  void Hint_Elemento(DString& text, int indice) override;
  void Nom__Elemento(DString& text) override;
  TContenedor* GetContenedor(int) override { return nullptr; }
  bool Esta_Vacio() override;
  bool Valida(DString&) override { return true; }
  TStringNomFitx Nombre_Fichero() override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  bool Clonate(TTipoObjetoGPS, void*) const override { return false; }
  void ObtenHijos(VectorP<TElementoGPS>&) override {}
  int TieneHijos() const override { return 0; }
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  bool NombreElemNatural() const override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Modifica_Campo_Global2(TEnumCampo, TValCampo&, DString&) override { return true; }
  bool Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos) override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override { return &element == this; }
  void TeModifique() override;
  int Dragable(int) const override { return 0; }
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  bool Inserta_Hijo(TElementoGPS&, TElementoGPS*, DString&) override { return false; }
  bool Saca_Hijo(TElementoGPS& hijo) override;
  int PuedeCopiarCortarPegarBorrar() override { return 15; }
  bool SetMenuPopup(TVectorComandas& comandas, bool sin_guardar, bool extra, int punto) override;
  void Calcula_Flags_Tipo() override;
  // 68: the relief this map is (reliefs answer themselves), or null.
  virtual TRelieve* Como_Relieve() { return nullptr; }
  // 69
  virtual bool Es_Chart_Index() const { return false; }

  // --- state ---
  // Empties the map in place and records it as saved.
  void Cierra();
  uint32_t Get_Flags_Tipo() const { return flags_tipo; }
  // 0 local, 2 declared remote, 3 downloaded over HTTP (or the viewer's answer).
  int Tipo_Remoto() const;
  bool Es_Vectorial() const { return vectorial != nullptr; }
  bool Tiene_Imagen() const { return imagen != nullptr; }
  // Creates the vector map for an mpvf or vmap name when none is held.
  void Crea_Vectorial();
  void Revisa_Bits_Per_Pixel();
  // Memory estimate [bytes].
  int64_t Memoria_Uso();
  // Memory in use [bytes]; con_estimacion adds the estimate for a map without image.
  int64_t Memoria_Usada(bool con_estimacion);
  void Detecta_Mundo();
  void Modo_Transparencia(bool& transparente, bool& vectorial_, bool& tercero, double& opacidad_) const;
  // The view's metres per pixel.
  bool Visible_en_Escala(double m_pixel) const;
  // The view's rotation [radians].
  bool Giro_Valido(double angulo);
  bool Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision);
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado, int maximo,
                        DString& letras);

  // --- calibration ---
  bool Crea_Matriz_Transformacion();
  bool Calcula_Error_Calibracion(DString& error);
  bool Coords_a_Pixel(const TPuntoCoordE& c, vector2D& pixel) const;
  bool Pixel_a_Coords(const vector2D& pixel, TPuntoCoord& c) const;
  bool Esquinas_Coords(TPuntoCoord esquinas[4]) const;
  // A displacement on the ground of `metros` (east, north [m]) in the map's
  // projected units, the units of `offset`: as it stands when these are
  // metres (UTM and the other grids); on a latitude/longitude map the
  // degrees that the displacement spans at the image's centre (the offset
  // left out), through the radii of curvature of the map's datum. False,
  // and `unidades` untouched, when that centre cannot be placed or lies
  // within 0.01 degree of a pole.
  bool Metros_a_Unidades_Proyeccion(const vector2D& metros, vector2D& unidades) const;
  bool Puntos_Medios_Coords(TPuntoCoord medios[4]) const;
  // [pixels per metre]
  double Calcula_Escala() const;
  double Escala() const;
  // [metres per pixel]
  double Escala_MPix() const;
  bool Contiene_Punto(const TPuntoCoord& p, int nivel);
  void Poligono_Coords_a_Pixel();
  void Poligono_Pixel_a_Coords();

  // --- drawing into the view (MapaPinta.cpp) ---
  // Mode bits: 1 outline in light red, 2 in light blue, else in
  // "Color_Marco_Mapas"; 4 the content. Any bit draws the outline.
  void Pinta_Elemento(IDCcoord& dc, int modo, int otro, TParamsSubTDib* params) override;
  void Pinta_Marco(IDCcoord& dc, int modo);
  // Image, vector map and hipermap track and waypoint layers; true when
  // something was drawn. `params`, when given, gets the image request back.
  bool Pinta_Mapa(IDCcoord& dc, DString& error, TMonitorProc* monitor, TParamsSubTDib* params);
  bool Pinta_Imagen(IDCcoord& dc, DString& error, TMonitorProc* monitor, TParamsSubTDib* params);
  // The part of the drawn image to draw [image pixels, rows from the top]
  // and where [view pixels].
  bool Rectangulos_Dibujo(IDCcoord& dc, TRectIG& origen, TRectIG& destino);
  // The angle of the image's top edge in the view [rad]; 0 under 0.001.
  double Angulo_en_Vista(IDCcoord& dc);
  // The image corners grown by `margen` pixels, in the view.
  bool Esquinas_en_Vista(IDCcoord& dc, vector2D esquinas[4], double margen);
  bool Vista_a_Pixel_Esquinas(IDCcoord& dc, const vector2D vista[4], vector2D pixel[4]);
  bool Pixel_a_Vista(IDCcoord& dc, const vector2D& pixel, vector2D& vista) const;
  // The image's rectangle in projected units.
  void Extension_Proyectada(TRectIGd& rect);
  // Image pixels to projected units with y up, and the map's north angle
  // [rad] (0 for a map drawn north up).
  void Matriz_Pixel_a_Vista(TMatriz3& m, double& angulo) const;

  // --- binary calibration record ---
  bool Graba_IMP_Binario(TFicheroQOR& f);

  // --- opening by file kind ---
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  // The image file name resolved for opening; false without image name.
  bool Nombre_Imagen(TStringNomFitx& fichero) const;
  // Loads the map's content (image, vector map or hipermap layers).
  // Request flag 4 also sets the loaded-layers flag. falta_fichero is set
  // when the image's file and its folder are both missing.
  virtual bool Carga(int flags, DString& error, unsigned char& falta_fichero, bool cancelable, TMonitorProc* monitor);
  // Loads the image the map names (used by Carga).
  bool Carga_Imagen(int flags, DString& error, bool cancelable, unsigned char& falta_fichero, TMonitorProc* monitor);
  // Opens a vector map file (mpv, dbx, txt, gml, mpvf, vmap) as a map.
  bool Lee_Vectorial(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor);
  // Loads the vector map the map names (used by Carga).
  bool Carga_Vectorial(int peticion, DString& error, bool cancelable, TMonitorProc* monitor);
  // Calibrates the map as a virtual image over its vector map's extent.
  bool Calibra_Vectorial();
  // The georeference in an ECW or JPEG 2000 image's header into three
  // calibration points. False on a hard failure; true with
  // `con_calibracion` cleared when the datum, the projection or the
  // georeference is not usable (the caller looks for a calibration file).
  bool Lee_ECW(const TStringNomFitx& fichero, DString& error, bool& con_calibracion);
  // A hipermap folder: its mainfile.imp.
  bool Lee_Hipermapa(const TStringNomFitx& carpeta, DString& error);
  // A map whose calibration text a map plug-in supplies.
  bool Lee_Calibracion_PlugIn(const TStringNomFitx& fichero, DString& error, bool& resultado);
  // Calibrates the map as a virtual image w x h pixels [at most] showing the
  // rectangle, keeping its shape, in `proy` (null: Mercator, or
  // latitude/longitude for a polar rectangle).
  bool Calibra_Dos_Esquinas(const TRectCoord& rect, double w, double h, const TProyeccion* proy);
  // The element when it is one of the hipermap's map layers, else null.
  TMapa* Busca_Submapa(const TElementoGPS* elemento) const;

  // --- calibration text (.imp) ---
  // Writes the sectioned form; always true.
  bool Graba_IMP(TFicheroQOR& f, DString& error);
  // Saves the map as a calibration text under fichero (a temporary file
  // renamed over the old one); the map's file name becomes fichero.
  bool Guarda_IMP(const TStringNomFitx& fichero, DString& error);
  // Reads either form, told by the first line.
  bool Lee_IMP(const TStringNomFitx& fichero, DString& error);
  // The sectioned form from f (after its first line); resultado is cleared
  // when the header's projection or datum is not accepted.
  bool Lee_IMP2(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error, bool& resultado);
  // The sectioned form from a text in memory (plug-ins' calibrations).
  bool Lee_IMP2_Texto(const TStringNomFitx& fichero, const DString& texto, DString& error, bool& resultado);

  // --- OziExplorer map files ---
  // Reads an OziExplorer .map file into the map; true on success.
  bool Lee_OZI(const TStringNomFitx& fichero, DString& error);
  // The last "Map Projection," and "Projection Setup," lines into the projection.
  bool Lee_Proyeccion_OZI(TFicheroQOR& f, DString& error);
  // The IWH, MMPXY and MMPLL lines; pixel values divided by escala. Always true.
  bool Lee_Poligonos_OZI(TFicheroQOR& f, DString& error, int datum_fichero, double escala);
  // The "Point" lines replace the calibration points; fewer than two fail.
  bool Lee_Puntos_Calibracion(TFicheroQOR& f, DString& error, int datum_fichero, double escala);

  TMapaVectorialBase* vectorial = nullptr;   // owned
  unsigned char transparente = 0;
  int32_t color_transparente = 8995607;      // TransparentColor key; -1 none
  unsigned char tol_transparente = 0;
  double opacidad = 1.0;
  double periodo_recarga = 0.0;              // ReloadTime key [s]
  TTempsUTC ultimo_uso;
  TDibIGformat* imagen = nullptr;            // owned
  TDibIG* imagen_pintada = nullptr;          // the image itself or null
  double giro_pantalla = 0.0;                // [radians]
  unsigned char anyadido = 0;
  unsigned char flag_indice = 0;
  int32_t valor_vista = 0;
  int32_t puntos_proyectados = 0;
  IDCcoord* contexto_aviso = nullptr;    // not owned
  std::atomic<double> completado{1.0};       // written by loader threads
  double ultima_zona = -1.0;
  unsigned char no_cargado = 0;
  TVectorComandas* menu_contexto = nullptr;  // owned
  float zoom_max = -1.0f, zoom_min = -1.0f;  // MaxZoomLevel, MinZoomLevel [m/pixel]
  unsigned char capas_cargadas = 0;
  TCallbackFinCarga callback_fin;

private:
  // Image pixels straight to view pixels (the view matrix, the projection
  // change fitted over the visible part, the calibration); false without one.
  bool Matriz_Imagen_a_Vista(IDCcoord& dc, TMatriz3& m);
  bool Calibra_OZI(DString& error);
  bool Lee_ECW_Calibracion(const TStringNomFitx& fichero, DString& error);
  // An own tiled raster file: the calibration text of its extra data.
  bool Lee_RMAP(const TStringNomFitx& fichero, DString& error);
  void Completa_Poligonos();
  void Texto_Punto_IMP(int i, bool geografico, DString& out) const;
  static bool Lee_Punto_IMP(TPuntoUnion& p, const DString& valor, int tipo_coords);
  bool Paso_Coordenadas_IMP(DString& error);
  bool Lee_Capas_Hipermapa(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error);
  bool Lee_IMP_Antiguo(const TStringNomFitx& fichero, TFicheroQOR& f, DString& error);
};

// The placement callback of the image requests a map makes for a turned or
// reprojected view: `contexto` is a TContextoEscalaVista.
struct TContextoEscalaVista {
  TMapa* mapa = nullptr;
  IDCcoord* dc = nullptr;
};
KT_API bool Escala_Local_Vista(void* contexto, const vector2D& punto_imagen, vector2D& punto_vista, double& escala);

// The end-of-load notification (image viewers, any thread); always 0.
KT_API int EvEndChart(TMapa* mapa, float valor);
// The process-wide value whose address message 4 carries.
KT_API std::atomic<float>& Valor_EvEndChart();

// One OziExplorer "Point" line into punto (pixel divided by escala, the
// coordinate in the file's datum); false when the line holds no point.
KT_API bool Lee_Punto_OZI(const DString& linea, TPuntoUnion& punto, const TProyeccion& proyeccion, int datum,
                          double escala);

// Reads one binary calibration record into the map; true on success.
KT_API bool Lee_IMP_Binario(TMapa& mapa, TFicheroQOR& f, DString& error);
