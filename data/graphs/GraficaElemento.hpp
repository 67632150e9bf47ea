// TGraficaElemento: the profile graph of a track or a route, or of several
// tracks at once: one or more data fields (altitude by default) against
// time, distance along the path or another field, each series stacked on
// its own band with its own x axis or all on one shared band. It reads its
// data only through the path-point operations that tracks and routes share
// (TTrackRutaBase) and through the field catalogue, so the same code plots
// both.
//
// Values are plotted in the user's units. A track's points are sampled
// under the track's point lock (each path-point operation takes it).
//
// Built on the stack by its user on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "base/vector2D.hpp"
#include "base/VectorI.hpp"
#include "data/elements/EnumCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "data/graphs/IDCgraficas.hpp"
#include "platform/Export.hpp"

class TCampos;
class TElementoGPS;
class TTrackRutaBase;

// X kinds of a graph.
enum : int32_t { GRAFICA_X_TIEMPO = 0, GRAFICA_X_DISTANCIA = 1, GRAFICA_X_CAMPO = 2 };

// What a graph plots: a single element, or every element of a list.
struct KT_API TFuenteGrafica {
  TElementoGPS* actual = nullptr;          // the list's current element (drawn wider)
  VectorP<TElementoGPS>* lista = nullptr;  // not owned
  TElementoGPS* elemento = nullptr;        // the single element
};

// The graph's x kind and x field, shared by its series.
struct KT_API TDefinicionX {
  const int32_t* tipo = nullptr;
  const TEnumCampo* campo = nullptr;
};

// One plotted field.
class KT_API TVisualizacionY {
public:
  TVisualizacionY(TEnumCampo campo_, TFuenteGrafica* fuente_, TDefinicionX* x_);

  double escala;            // graph units of height per unit of the field
  TEnumCampo campo;
  double rango = 0;         // maximum minus minimum after rounding
  double base = 0;          // graph y of the series' minimum
  double minimo = 0;
  double maximo = 0;
  TColorIG color;
  TFuenteGrafica* fuente;
  TDefinicionX* definicion_x;
  double posicion_eje = 0;  // [pixels] x of the y axis from the graph's left edge
  double paso;              // y tick step, in the field's unit
};

class KT_API TGraficaElemento {
public:
  // A graph of `elemento` (a route gets a distance axis), limited to the
  // time window [ventana[0], ventana[1]] when given.
  TGraficaElemento(TElementoGPS* elemento, TTemps* ventana, bool compacto);
  ~TGraficaElemento();
  TGraficaElemento(const TGraficaElemento&) = delete;
  TGraficaElemento& operator=(const TGraficaElemento&) = delete;

  void Libera_Grafica();
  // Chooses the x axis and the series: an x field given makes x kind 2; else
  // distance for a route and the setting "ParamX_Graficas" otherwise. Series
  // from `campos`, else altitude alone on a shared band (compact), else the
  // setting "Graficas" of section "Campos".
  void Inicia_Series(bool ruta, bool compacto_, TCampos* campos, int* campo_x_);
  // One series per field, each with the next default colour.
  void Series_De_Campos(TCampos& campos);
  // Lays the graph out and draws it; `size` gets the pixel of its bottom
  // right corner.
  void Pinta(IDC& destino, TPointIG& size);

  double Grafica_X_a_Pixel(double x);
  double Grafica_Valor_Y(double v);
  TElementoGPS* Elemento_Fuente(int i);
  int Numero_Elementos_Fuente() const;
  bool Mismo_Tipo_Unidad();

  // Layout steps, public for the axis functions and the tests.
  void Rango_Serie(TVisualizacionY& serie);
  bool Rango_X();
  double Valor_X(TTrackRutaBase& e, int i, int k);
  // A field's value at a path point in the user's units; false when the
  // point has none (the element answers false, or an altitude is unknown).
  static bool Valor_Usuario(TTrackRutaBase& e, TEnumCampo campo, int i, int k, double& valor);
  void Pinta_Serie(TVisualizacionY& serie, double x0, IDCgraficas& dc, int estilo_, bool compacto_,
                   bool base_compartida_);

  int32_t estilo = -1;
  bool base_compartida = false;
  int32_t tipo_x = GRAFICA_X_DISTANCIA;
  TEnumCampo campo_x = 35;
  bool autosize;
  bool compacto;
  bool linea_titulo = false;
  IDCgraficas dc;
  TFuenteGrafica fuente;
  TTemps* ventana;  // two times: start and end; may be null
  VectorP<TVisualizacionY> series{5, 5, true};
  TDefinicionX definicion_x;
  TTempsUTC inicio, fin;
  double offset_x = 0;
  bool periodo_corto = false;
  double rango_x = 0;
  TVolGPS track_trabajo;
  double margen_izquierdo = 4.0;
  double margen_derecho = 6.0;
  double origen_x = 0;
  // A span of distance to plot instead of the whole element (distance x
  // axis only): [ventana_x_inicio, ventana_x_fin] metres, off while the
  // end is not above the start. Samples outside it are clipped.
  double ventana_x_inicio = 0;
  double ventana_x_fin = -1;
  bool Ventana_X_Valida() const { return tipo_x == GRAFICA_X_DISTANCIA && ventana_x_fin > ventana_x_inicio; }

private:
  // Keeps the samples of the distance span (x0 is its left edge in graph
  // units) with one neighbour beyond each end; the colours and names go
  // with their samples.
  void Recorta_A_Ventana(std::vector<vector2D>& puntos, std::vector<TColorIG>& colores,
                         std::vector<std::pair<size_t, DString>>& nombres, double x0) const;
  TTrackRutaBase* Ruta_Fuente(int i);
  bool Ventana_Valida() const;
  void Pinta_Ejes();
  void Coloca_Bandas(double& alto_total, double alto_eje_x);
  double alto_bandas_ = 0;
};

// Gives a track without a colour ramp the vertical-speed ramp of the map's
// track dots (climb-rate preset, -5 to 5 m/s); the graph colours its samples
// with it while the setting "Colorear" of section "Campos" names a field.
// The graph's callers give it to the track they show.
KT_API void Pon_Rampa_Color(TVolGPS& track);
