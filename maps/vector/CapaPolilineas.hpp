// Polyline layers: a style layer (TCapaPolilineas, element type 18) and a set
// of them (TCapasPolilineas, element type 31).
//
// A layer is a category code that features and polylines refer to, a style
// record, a range of scales in which it is shown, a symbol for point
// features, a show-text flag and an optional owned set of sub-layers. Every
// vector map owns one set, filled from its binary layer section (Graba/Lee
// below) or from a layer-definition text, the "<Layers>" block of a vlay
// file or of a map's calibration text (CapasPolilineasXML.cpp).
//
// Binary layer record (little-endian; a string is a 16-bit length, the
// characters and a NUL):
//   int32 category, uint32 edge colour, uint32 fill colour, bool visible,
//   double maximum m/px; v2 name; v3 double opacity; v4 char fill type;
//   v5 char minimum width (low byte), double width [m]; v6 int16 line style;
//   v7 double minimum m/px, symbol name; v8 char field 1114; v9 float field
//   1116; v11 int32 field 1117; v12 char has sub-layers + a set record;
//   v13 char show text.
// Set record: int32 version (13 written), int32 count, the layers, and from
// version 10 the default layer's category code.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Export.hpp"

class TCapasPolilineas;

// Property fields of a layer.
enum : int {
  CAMPO_CAPA_CATEGORIA = 1101,
  CAMPO_CAPA_NOMBRE = 1102,
  CAMPO_CAPA_COLOR_BORDE = 1103,
  CAMPO_CAPA_COLOR_RELLENO = 1104,
  CAMPO_CAPA_VISIBLE = 1105,
  CAMPO_CAPA_MAX_M_PIXEL = 1106,
  CAMPO_CAPA_ANCHO_MIN = 1107,
  CAMPO_CAPA_ANCHO_M = 1108,
  CAMPO_CAPA_OPACIDAD = 1109,
  CAMPO_CAPA_TIPO_RELLENO = 1110,
  CAMPO_CAPA_ESTILO = 1111,
  CAMPO_CAPA_MIN_M_PIXEL = 1112,
  CAMPO_CAPA_1114 = 1114,
  CAMPO_CAPA_1115 = 1115,
  CAMPO_CAPA_1116 = 1116,
  CAMPO_CAPA_1117 = 1117,
  CAMPO_CAPA_MUESTRA_TEXTO = 1118,
  CAMPO_CAPA_SIMBOLO = 2319,
};

// Deepest nesting of sub-layer sets read from a file (binary or text).
constexpr int kMaxProfundidadCapas = 16;
// Largest layer count of a binary set record.
constexpr int kMaxCapasSet = 100000;
// Version of the set record the writer writes; newer ones are refused.
constexpr int kVersionCapas = 13;

class KT_API TCapaPolilineas : public TElementoGPS {
public:
  explicit TCapaPolilineas(TCapasPolilineas* set);
  // Deletes the sub-layer set (the symbol belongs to the bitmap cache).
  ~TCapaPolilineas() override;
  TCapaPolilineas(const TCapaPolilineas&) = delete;
  TCapaPolilineas& operator=(const TCapaPolilineas&) = delete;

  void Nom__Elemento(DString& text) override;
  // A single layer is not read from a stream: false.
  bool LeeStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc* monitor) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Modifica_Campo_Global2(TEnumCampo campo, TValCampo& valor, DString& error) override;
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  void TeModifique() override;
  int Dragable(int modo) const override;
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  bool Saca_Hijo(TElementoGPS& hijo) override;
  // The type of the elements the layer styles: polylines.
  int Tipo_Hijos() override;
  int PuedeCopiarCortarPegarBorrar() override;

  // The name, or the category's text of the "Layers" language section when
  // the name is empty (empty for a code without text).
  DString Nombre_Categoria() const;

  // Binary layer record of the set's version; `profundidad` counts the sub-
  // layer sets above this layer.
  using TElementoGPS::Lee;
  void Graba(TFicheroQOR& f, int version) const;
  bool Lee(TFicheroQOR& f, int version, const char* carpeta, int profundidad = 0);

  int32_t categoria = 9000;          // field 1101
  unsigned char predeterminada = 0;  // the set's default layer
  TAtributosLinea atributos;         // the style handed to the layer's features
  double min_m_pixel = 0.0;          // field 1112; <= 0 no lower limit
  double max_m_pixel = 0.0;          // field 1106; <= 0 no upper limit
  DString nombre_simbolo;            // field 2319: file name without folder and extension
  float valor_1116 = 0.0f;
  signed char valor_1114 = 0;
  signed char muestra_texto = 1;     // field 1118: labels drawn
  int32_t valor_1117 = -1;
  int32_t valor_1115 = 0;
  TCapasPolilineas* subcapas = nullptr;  // owned
};

class KT_API TCapasPolilineas : public TElementoGPS {
public:
  explicit TCapasPolilineas(TElementoGPS* padre_);
  ~TCapasPolilineas() override;
  TCapasPolilineas(const TCapasPolilineas&) = delete;
  TCapasPolilineas& operator=(const TCapasPolilineas&) = delete;

  void Nom__Elemento(DString& text) override;
  void Vacia() override;
  // Writes the layer-definition file (extension vlay).
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  // Binary set record when no format name is given.
  bool GravaStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc* monitor,
                   const char* extra) override;
  bool LeeStream(TFicheroQOR& file, const char* formato, DString& error, TMonitorProc* monitor) override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  // One entry per layer: number the category, text the layer's name, the
  // layer itself in the entry's record pointer.
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override;
  int Dragable(int modo) const override;
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  bool Saca_Hijo(TElementoGPS& hijo) override;
  int PuedeCopiarCortarPegarBorrar() override;
  // Reordering by the user: with more than one layer.
  bool Ordenable(int posicion, bool flag) const;

  // Binary set record (the writer writes kVersionCapas).
  using TElementoGPS::Lee;
  void Graba(TFicheroQOR& f) const;
  bool Lee(TFicheroQOR& f, DString& error, const char* carpeta, int profundidad = 0);

  // Reads one "<Layers>" block (the set's layers are replaced). The file is
  // positioned after the block's opening line, or at the file's start.
  static void Lee_Capas_XML(TCapasPolilineas& set, TFicheroQOR& f, const char* carpeta);

  VectorP<TCapaPolilineas> capas{50, 50, true};
};

// Whether the layer, and every layer above it, is shown at this scale.
KT_API bool Visible_en_Escala(const TCapaPolilineas& capa, double m_por_pixel);
// The first layer with the code, depth first; null when none.
KT_API TCapaPolilineas* Busca_Capa(TCapasPolilineas& set, int categoria);
// Makes `capa` the set's only default layer, and visible.
KT_API void Marca_Predeterminada(TCapasPolilineas& set, TCapaPolilineas* capa);
// The default layer's category, else the first layer's, else 0.
KT_API int Categoria_Predeterminada(const TCapasPolilineas& set);
// Appends the layers with a symbol name of every set owned by an element
// named "POIs", at any depth (not owned).
KT_API void Obten_Capas_POIs(TCapasPolilineas& set, VectorP<TCapaPolilineas>& lista);
// Loads the layer's symbol bitmap from the folder (a BMP of the symbol's
// name) or, without one, from the image search path.
KT_API void Carga_Simbolo(TCapaPolilineas& capa, const char* carpeta);
// A symbol name from a file reduced to a file name: folder parts and ".."
// dropped.
KT_API DString Nombre_Simbolo_Seguro(const char* nombre);

// The text form.
KT_API void Guarda_Capas_XML(const TCapasPolilineas& set, TFicheroQOR& f);
// One layer line; false when it has fewer than two fields.
KT_API bool Lee_Linea_XML(TCapaPolilineas& capa, const char* linea, const char* carpeta);
