// The polyline in map coordinates: an ordered list of geographic positions
// that forms a line, a closed line, an area (one or several rings), groups
// of four points or a single point. It is the frame of a raster map, the
// leg geometry and computed path of a route, a road arc of a vector map and
// the element of polyline layers.
//
// Beside its points it holds an optional style record (TAtributosLinea), an
// optional label record, the ring sizes of a multi-ring area, a cache of its
// points in the projection of the last view (stamped with that projection),
// per-point cumulative distances (made on request) and its length.
//
// Binary record (little-endian tokens of TFicheroQOR, versioned; every older
// version is read): PolilineaCoordsBinario.cpp.
//
// This header depends on foundation folders only: routes (data/) are made of
// polylines. No lock: the owner guards a shared polyline.
#pragma once

#include <cstdint>
#include <vector>

#include "base/VectorQ.hpp"
#include "base/vector2D.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class TCapaPolilineas;
class TProyeccion;
class TDibIGyMask;
class TBalizas;
class TRuta;
class IDCcoord;
class TRegionIG;
class TColorIG;
class vector3D;

// What the points form (TPolilineaCoords::tipo_poli); any other value is
// drawn as a line.
enum : signed char {
  POLI_AREA = 3,              // closed ring or rings, filled
  POLI_LINEA = 4,
  POLI_CUADRILATEROS = 5,     // groups of four points
  POLI_LINEA_CERRADA = 6,
  POLI_PUNTO = 9,             // a single point
};

// Property fields of a polyline.
enum : int {
  CAMPO_POLI_NOMBRE = 2301,
  CAMPO_POLI_TIPO = 2302,
  CAMPO_POLI_COLOR_BORDE = 2303,
  CAMPO_POLI_COLOR_RELLENO = 2304,
  CAMPO_POLI_TIPO_RELLENO = 2305,
  CAMPO_POLI_OPACIDAD = 2306,
  CAMPO_POLI_MAX_M_PIXEL = 2307,
  CAMPO_POLI_FLAG_LINEA = 2308,
  CAMPO_POLI_ALTITUD2 = 2309,
  CAMPO_POLI_ALTITUD = 2310,
  CAMPO_POLI_ANCHO_MIN = 2311,
  CAMPO_POLI_ANCHO_M = 2312,
  CAMPO_POLI_CATEGORIA = 2313,
  CAMPO_POLI_2314 = 2314,
  CAMPO_POLI_2315 = 2315,
  CAMPO_POLI_2316 = 2316,
  CAMPO_POLI_ESTILO = 2317,
  CAMPO_POLI_2318 = 2318,
  CAMPO_POLI_SIMBOLO = 2319,
  CAMPO_POLI_2320 = 2320,
  CAMPO_POLI_SUBTIPO = 2404,
};

// The style record: colours, widths, fill, symbol and scale limit. Values
// at creation mean "unset"; the drawing completes them from its override.
struct KT_API TAtributosLinea {
  float opacidad = -1.0f;              // fill opacity; filled from 0.999
  uint32_t color_borde = 0xFFFFFFFF;   // TColorIG word; >= 0xFF000000 unset
  uint32_t color_relleno = 0xFFFFFFFF; // fill, and second colour of the double styles
  signed char tipo_relleno = -1;       // -1 unset, 0 "bsSolid", 1 "bsClear"
  int16_t estilo_linea = -1;           // -1 unset, else IDC::RetornaStringTipoLineas index
  int32_t ancho_minimo = -1;           // [pixels]
  float ancho_m = -1.0f;               // [m] on the ground
  TDibIGyMask* simbolo = nullptr;      // of the global bitmap cache, not owned
  float max_m_pixel = 0.0f;            // not drawn above [m/pixel]; <= 0 always
  float altitud = -9999.0f;            // [m]; -9999 none
  float altitud2 = -9999.0f;           // a second level value, stored only
};

// The label record (binary record version 23 and later).
struct KT_API TEtiquetaPolilinea {
  DString fuente;       // font face; empty: the default face
  int16_t tamanyo = 0;  // [m] on the ground
  int16_t segundo = 0;  // handed to the font choice beside the size
  char byte = 0;
};

// The view-extent record of Incre_Extremos_Vista.
struct KT_API TExtremosVista {
  TRectCoord extremos;
  const TProyeccion* proyeccion = nullptr;
  double x_min = 0, x_max = 0, y_max = 0, y_min = 0;  // projected box
};

class KT_API TPolilineaCoords : public TElementoGPS {
public:
  TPolilineaCoords();
  explicit TPolilineaCoords(TElementoGPS* padre_);
  // Deletes the owned records, the caches and the points (not the symbol).
  ~TPolilineaCoords() override;
  TPolilineaCoords(const TPolilineaCoords&) = delete;
  TPolilineaCoords& operator=(const TPolilineaCoords&) = delete;

  // --- copying ---
  // Creates the style record with its creation values when there is none.
  void Crea_Atributos();
  // Kind, style record (symbol pointer included), extent, length, category,
  // sub-type, line flag, name and flag bit 2; the extra attributes' values
  // when both have them.
  void Copia_Atributos(const TPolilineaCoords& other);
  // Points first..last inclusive (negative first: 0, negative last: the last
  // point), the whole part list, then Copia_Atributos.
  void Copia(const TPolilineaCoords& other, int primero, int ultimo);

  // --- points ---
  // Appends copies of the other's points; then extent and Calcula_Longitud.
  void Anyade_Puntos(const TPolilineaCoords& other);
  // Inserts copies of the other's points before the first; then the extent.
  void Inserta_Puntos_Inicio(const TPolilineaCoords& other);
  // Reverses the points and clears the projection stamp.
  void Invierte();
  // The points become the waypoints' positions (extent not recomputed).
  void Set_Puntos_Balizas(const TBalizas& balizas);
  // Deletes the points and the cache, clears the stamp and the failed flag.
  void Vacia_Puntos();
  int Numero_Puntos() const { return puntos.Numero(); }

  // --- measures ---
  void Calcula_Extremos();
  // Extends r by the extent and projects every point into the record's box.
  bool Incre_Extremos_Vista(TExtremosVista& registro);
  // Sum of method-1 distances [m].
  void Calcula_Longitud();
  // Makes the cumulative distances when they do not exist yet: through the
  // projection (Proyecta_Puntos) or, without one, by method 1.
  void Calcula_Distancias(const TProyeccion* proyeccion);
  // [m] along the line from point i to j; 0 without distances or entries.
  float Distancia_Entre_Puntos(int i, int j) const;
  bool Tiene_Distancias() const { return distancias != nullptr; }
  // The first point's altitude for kinds 0 and 3, else the style record's.
  double Altitud() const;
  bool Es_Fin_Parte(int i) const;
  bool Es_Limite_Parte(int i) const;
  // Ring detection after reading: sets the part list when it finds two or
  // more rings.
  void Detecta_Partes();
  int Numero_Partes() const { return static_cast<int>(partes.size()); }
  const std::vector<int32_t>& Partes() const { return partes; }
  void Set_Partes(const std::vector<int32_t>& p) { partes = p; }

  // --- projection cache ---
  // True when the cache holds every point in the projection (plano: raw
  // longitude and latitude).
  bool Proyecta_Puntos(const TProyeccion* proyeccion, bool plano);
  const VectorQ<vector2D>& Puntos_Proyectados() const { return puntos_proy; }

  // --- position search and editing (PolilineaCoordsBusqueda.cpp) ---
  // Flags of Localiza_Punto.
  enum : int {
    LOC_PUNTOS = 1,            // test the points
    LOC_SEGMENTOS = 2,         // test the segments
    LOC_POSICION = 4,          // give the position on the polyline
    LOC_DISTANCIA = 8,         // give the position and the distance along
    LOC_SEGMENTOS_SI_NO = 16,  // test the segments when no point was found
  };
  // Whether something lies within radius [m] (negative: 10 m) of pos.
  bool Localiza_Punto(const TPuntoCoord& pos, int& primero, int& punto, int& segmento, double radio,
                      TPuntoCoord* pos_en_linea, double* distancia, const TProyeccion* proyeccion, int opciones);
  // Distance in projection units to the nearest segment or point; -1 without
  // points.
  double Punto_Cercano_Proyectado(const vector2D& p, const TProyeccion* proyeccion, int& indice,
                                  vector2D& cercano);
  // Bearing [rad] at the start or the end over distance [m] (negative: 20).
  double Rumbo_Extremo(bool desde_final, double distancia) const;

  // --- drawing (PolilineaCoordsPinta.cpp) ---
  // Drawing modes of Pinta.
  enum : int {
    PINTA_NORMAL = 0,
    PINTA_SELECCIONADA = 1,  // 2 pixels wider, every point, a ring round a single point
    PINTA_INVERTIDA = 2,     // negative colours, width 1 (the drag outline)
  };
  // False when the style record's largest metres per pixel is exceeded.
  bool Visible_en_Escala(IDCcoord& dc) const;
  // Draws the polyline; the style record is completed by `sobre` or, when
  // null, by the category layer's. With `comprueba` it first skips a
  // polyline outside its scale range (mode 0) and projects the points with
  // the context's projection; without it the caller has projected them.
  void Pinta(IDCcoord& dc, int modo, int, int, const TAtributosLinea* sobre, bool comprueba);
  // The fill of an area (kind 3) or of quadrilaterals (kind 5).
  void Pinta_Area(IDCcoord& dc, const TAtributosLinea* sobre, int modo);
  // One filled area (opacity >= 0.999) or its outline (ancho, estilo).
  static void Rellena_Area(IDCcoord& dc, TPointIG* pts, int n, double opacidad, const std::vector<int32_t>& partes_,
                           const TColorIG& borde, int ancho, int estilo);
  // Adds the bounding region of the pixel positions to rgn.
  void Anyade_Region(IDCcoord& dc, TRegionIG& rgn);
  // The style record of a category layer; set by the layer code (null: no
  // layer style).
  static const TAtributosLinea* (*atributos_capa)(const TCapaPolilineas* capa);
  // Lines from the dragged point's neighbours (or the single point) to at.
  void Pinta_Drag(IDCcoord& dc, const TPointIG& at, int indice) override;
  void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) override;
  // Whether a tap at pixel p touches the polyline: a point within 10
  // pixels (punto = its index), else a segment within 4 pixels (punto = -1,
  // segmento = its index).
  bool Toca_Pantalla(const TPointIG& p, int& primero, int& punto, IDCcoord& dc, int& segmento);
  bool Toca_en(const TPointIG& p, IDCcoord& dc, int& punto);

  // --- element operations ---
  bool Clonate(TTipoObjetoGPS tipo_, void* destino) const override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) override;
  void Hint_Elemento(DString& text, int modo) override;
  void Nom__Elemento(DString& text) override;
  void Predeterminar() override;
  int PuedeCopiarCortarPegarBorrar() override;
  void TeModifique() override;
  bool Inserta_Punto(const TPuntoCoord& pos, int& indice, TElementoGPS* origen, DString& text) override;
  bool Elimina_Punto(int indice) override;
  void Desplaza_a(TPuntoCoord& pos, int indice) override;
  TPuntoCoord* CoordPtr(int indice) override;
  // Inserts at index+1 (-2: the nearest place, needs the projection).
  bool Inserta_Punto_Proy(const TPuntoCoord& pos, int& indice, const TProyeccion* proyeccion);
  bool Borra_Punto(int indice);

  // --- binary record ---
  using TElementoGPS::Lee;
  void Graba(TFicheroQOR& f, EProyeccion kind, int version) const;
  bool Lee(TFicheroQOR& f, EProyeccion kind, int version);

  // Copies the source's property values into the destination.
  static void Copia_Valores_Campos(TElementoGPS& destino, TElementoGPS& origen);

  VectorQ<TPuntoCoord> puntos{true};       // packed while only appended to
  signed char tipo_poli = 0;               // POLI_*
  int32_t categoria = 0;                   // field 2313
  TCapaPolilineas* capa = nullptr;         // not owned
  unsigned char subtipo = 255;             // field 2404; 255 none
  bool flag_linea = false;                 // field 2308
  TElementoGPS* atributos_extra = nullptr; // owned
  TEtiquetaPolilinea* etiqueta = nullptr;  // owned
  TAtributosLinea* atributos = nullptr;    // owned
  unsigned char modo_valor_puntos = 0;     // 2: kilometre posts in each point's aux value
  TRectCoordf extremos;
  float longitud = 0.0f;                   // [m]

private:
  friend class TPolilineaCoordsPrueba;
  void Borra_Distancias();
  bool Localiza_Punto_Proyectado(const vector2D& p, double r2, int& primero, int& punto, int& segmento,
                                 vector2D& pie, int opciones);

  std::vector<int32_t> partes;             // ring sizes; empty: one run
  const TProyeccion* proy_stamp = nullptr; // projection the cache was built for
  bool proy_fallida = false;
  VectorQ<vector2D> puntos_proy{true};
  VectorQ<float>* distancias = nullptr;    // [m] from the first point, per point
};

// Joins every other polyline of the list into the first.
KT_API void Une_Polilineas(VectorP<TPolilineaCoords>& lista);
// The route becomes two points, "Start" and "End", at the polyline's ends,
// line width 5, with a copy of the polyline as the first point's leg.
// Nothing for fewer than 2 points.
KT_API void Ruta_De_Polilinea(const TPolilineaCoords& polilinea, TRuta& ruta);
// Appends the route's path (each point, then its leg's points) to the
// polyline, made a line of the route's colour and width. Nothing for fewer
// than 2 route points.
KT_API void Polilinea_De_Ruta(TRuta& ruta, TPolilineaCoords& polilinea);
