// A waypoint: a named position with altitude, description, icon, map label,
// proximity radius, link, optional label font and linked files. It belongs
// to a waypoint file or a route (its parent), which owns it.
//
// Its text lines are those of the own waypoint format (BalizaTexto.cpp:
// "W", "w", "t", "m" records) and of OziExplorer .wpt files
// (BalizaOzi.cpp). Data fields: BalizaCampos.cpp; drawing: BalizaPinta.cpp.
//
// A waypoint is read, edited and drawn on the user-interface thread; device
// downloads fill new ones on their worker before handing them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "base/DString.hpp"
#include "base/FontConfig.hpp"
#include "base/Temps.hpp"
#include "base/TextoCompartido.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TDibIGyMask;
class TIconIG;
class TItemXML;
class TRectIG;
struct TSizeIG;
struct TTrackPointPlugIn;

// Display flags of a waypoint (what the map shows).
enum : uint8_t {
  WPT_VER_NOMBRE = 1,
  WPT_VER_DESCRIPCION = 2,
  WPT_VER_ICONO = 4,       // the icon, or a cross without one
  WPT_VER_ALTURA = 8,
  WPT_VER_LINK = 16,
  WPT_VER_RADIO = 32,      // the proximity circle
  WPT_VER_DEFECTO = 39,    // name, description, icon, circle
};

// Label positions beside the symbol.
enum : int {
  WPT_TEXTO_CONFIG = 0,  // the setting "TextPos"
  WPT_TEXTO_ARRIBA = 1,
  WPT_TEXTO_ABAJO = 2,
  WPT_TEXTO_IZQUIERDA = 3,
  WPT_TEXTO_DERECHA = 4,
  WPT_TEXTO_CENTRO = 5,
};

// Altitude of a waypoint whose altitude is unknown [m].
constexpr float WPT_SIN_ALTURA = -9999.0f;
// Whether an altitude [m] is one: in memory any altitude of -1000 m or
// below means none (files carry -9999).
constexpr bool Altura_Conocida(float altura) { return altura > -1000.0f; }
// What a waypoint's list, properties and field values show for an unknown
// altitude, as the instruments show a value they lack.
constexpr char WPT_TEXTO_SIN_ALTURA[] = "--";

class KT_API TBaliza : public TElementoGPS {
public:
  explicit TBaliza(TElementoGPS* padre_ = nullptr);
  TBaliza(const TBaliza& other);
  ~TBaliza() override;
  // Copies the presentation, texts, position, radius, proximity distance,
  // speed, linked files and font; not the UTM point, date, link or polyline.
  TBaliza& operator=(const TBaliza& other);
  // Same name (case counts).
  bool operator==(const TBaliza& other) const;

  // Waypoints come from a store of their own (base/AlmacenBloques.hpp): a
  // file may hold a million of them. A class derived from this one, of
  // another size, comes from the heap.
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, std::size_t bytes);
  // Of a nothrow new whose constructor threw.
  static void operator delete(void* p, const std::nothrow_t&) noexcept;

  // Takes another waypoint's presentation (and its description when this
  // one has none, and its linked files when it has some).
  void Importa_Props(const TBaliza& other);

  // --- element operations ---
  void Hint_Elemento(DString& text, int modo) override;
  void Nom__Elemento(DString& text) override;
  TContenedor* GetContenedor(int indice) override;
  void Vacia() override;
  bool Valida(DString& error) override;
  void Cambia_Datums_Todo(int datum_origen, int datum_destino) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  bool Clonate(TTipoObjetoGPS tipo_, void* destino) const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Modifica_Campo_Global2(TEnumCampo campo, TValCampo& valor, DString& error) override;
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  int Dragable(int modo) const override;
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  void Desplaza_a(TPuntoCoord& pos, int indice) override;
  bool Inserta_Hijo(TElementoGPS& hijo, TElementoGPS* antes, DString& error) override;
  int PuedeCopiarCortarPegarBorrar() override;
  bool PuedePredeterminar() const override;
  void Predeterminar() override;
  TPuntoCoord* CoordPtr(int indice) override;
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  // Pinta with name and description, the highlight flags as selection.
  void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) override;
  // A black line from the waypoint's screen point to `at`.
  void Pinta_Drag(IDCcoord& dc, const TPointIG& at, int indice) override;

  // --- texts for devices and instruments ---
  // Name / description without characters above 127, in upper case.
  DString nom_curt_GPS(int) const;
  DString descripcion_GPS() const;
  // A name shorter than 4 characters gets "-" padding to 3 and the altitude
  // in tens of metres (hundreds of feet) as "%03d".
  void Set_Nombre_Altura_Brauniger();
  // The altitude in the user's altitude unit.
  void Obten_String_Altura(DString& out) const;
  // A point of a map plug-in (datum 0); false, unchanged, when the datum
  // conversion fails.
  bool Lee_PlugIn(const TTrackPointPlugIn& punto);
  void Elimina_Polilinea();
  // A linked-file line into the container (created when needed).
  bool Lee_Linea_Contenedor(const DString& linea);

  // --- own waypoint text format (BalizaTexto.cpp) ---
  // The "W" record, the "w" record when needed and the "t" record when the
  // waypoint has its own font, each CR LF ended, replacing text. datum -1:
  // the position as held; else converted to that datum first.
  void Grava_Linea_WPT(DString& text, EProyeccion kind, int datum) const;
  // The same, followed by one "a" line per linked file.
  void Grava_Linea_WPT(TFicheroQOR& f, EProyeccion kind, int datum) const;
  bool Lee_Linea_WPT(const char* linea, int datum, DString& error, EProyeccion kind);
  void Lee_Linea_WPT_Ext(const char* linea);
  bool Lee_Linea_m(const char* linea, int datum, DString& error, EProyeccion kind);
  bool Lee_Linea_WPT_W_w(const DString& text, int datum, DString& error, EProyeccion kind);
  // True when a "w" record must be written.
  bool Presentacion_No_Defecto() const;

  // --- GPX 1.1 (BalizasGPX.cpp) ---
  // Adds the waypoint to xml as an element `elemento` ("wpt" in the form
  // the GPX reader reads). True.
  virtual bool Guarda_GPX(TItemXML& xml, const char* elemento, DString& error) const;

  // --- OziExplorer waypoint line (BalizaOzi.cpp) ---
  bool Lee_OZI(DString& linea, int datum, DString& error);

  // --- drawing (BalizaPinta.cpp) ---
  // Visible at scale [pixels per metre].
  bool VisibleNivZoom(double escala) const;
  // Radius [m] of the proximity circle to draw; 0 for none.
  double CalculaRadioPintar() const;
  // The icon bitmap from the image cache; false (and no retry until the
  // icon name changes) when it cannot be loaded.
  bool Verifica_Carga_DIB();
  // Segments of the proximity circle for a radius of r pixels.
  static int Segmentos_Circulo(double r);
  // Visible by zoom and its screen point (widened by the circle) inside the
  // drawing area.
  bool Visible(IDCcoord& dc);
  // Draws the waypoint when it is visible by zoom and on screen (or the
  // screen is a high-density one). seleccion: bit 0 rings around the
  // point, bit 1 a light red disc under it. completo false: one pixel.
  void Pinta(IDCcoord& dc, bool con_nombre, bool con_descripcion, int seleccion, bool completo);
  // Draws at the screen point p with a proximity circle of radio_px pixels.
  void Pinta2(IDCcoord& dc, const TPointIG& p, int radio_px, bool con_nombre, bool con_descripcion, int seleccion,
              bool completo);
  // The icon image stretched around p (16 x 16 for a Garmin symbol larger
  // than that); false without one.
  bool Pinta_Icono(IDCcoord& dc, const TPointIG& p);
  // The Garmin icon file "iconGarmin<symbol>.ico" (folder of the setting
  // "IconsPlay", else the program's); whether it exists.
  bool Carga_Icono(TIconIG& ic) const;
  // The proximity circle through UTM, when it is wider than 4 pixels.
  void Pinta_Radio(IDCcoord& dc);

  // Its time (fecha): the null time when it has none.
  const TTemps& Fecha() const;

  // Waypoint data. Laid out by size (no padding between the small fields):
  // a large waypoint file holds a million of these.
  DString nom;                    // the name (the element's base name is not used)
  DString descripcion;
  TPuntoCoord pos;                // working datum; altitude [m], -9999 unknown
  std::unique_ptr<TTemps> fecha;  // its time, seldom had (null: none); not copied by assignment
  TTextoCompartido icono;         // icon image name, no folder or extension (mostly the same in a file)
  TDibIGyMask* dib = nullptr;     // of the image cache, not owned
  DString link;
  TElementoGPS* polilinea = nullptr;  // owned
  TContenedor* contenedor = nullptr;  // owned linked files
  TLogFont* fuente = nullptr;     // own label font, owned; null: the setting
  int32_t simbolo = 18;           // Garmin symbol number
  int32_t pos_texto = 0;          // WPT_TEXTO_*
  float visibilidad = -1.0f;      // [m per 100 pixels]; <= 0 always shown
  uint32_t color_fondo;           // label background (0x00BBGGRR)
  uint32_t color;                 // label text and symbol pen
  float radio;                    // proximity radius [m]
  float dist_proximidad = 0.0f;   // [m] to the last reference position
  float velocidad = -1.0f;        // field 1306
  bool icono_fallido = false;
  bool texto_transp;
  uint8_t flags_presentacion;     // WPT_VER_* bits

private:
  void Asigna(const TBaliza& other);
  void Resetea_Icono();
};

// Places a label rectangle of size (w, h) beside point p with gap g:
// positions 1 above, 2 below, 3 left, 5 centred, others right (0 takes the
// setting "TextPos").
KT_API void Posiciona_Rect_Texto(int posicion, TRectIG& rect, const TPointIG& p, const TSizeIG& size, int gap);
