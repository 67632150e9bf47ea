/*
 * Prepares the series and axis ranges of a graph over a track or route and maps values to its
 * coordinates. The constructor ties one source and one x definition to the graph and builds the
 * series, which all point at these two. Rango_Serie and Rango_X then read the source's points to
 * set each axis's start and extent. Valor_X and the pixel mappings subtract those starts, so the
 * ranges have to be worked out first. Y values are converted to user units both for the range and
 * for the curve, while x values stay in internal units.
 */
#include "data/graphs/GraficaElemento.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "geodesy/Unidades.hpp"
#include "data/graphs/ColorVariable.hpp"

namespace {

// The graphs of every caller plot a single element: no list is shared.
VectorP<TElementoGPS>* const kListaGlobal = nullptr;

// The limit is inclusive: a span of exactly 36000 s still sets `periodo_corto`.
constexpr double kPeriodoCorto = 10 * 3600.0;  // [s]
// [m] An altitude at or below this is unknown (a waypoint without one
// holds -9999): the sample is left out, as the route's range leaves it out.
constexpr double kAlturaDesconocida = -999.0;

struct EscalaPaso {
  double escala, paso;
};

// The scale is logical units per user unit, so at 20 a value 3 above the minimum stands 60 above
// the base. Fields not listed get scale 1 and a tick every 100.
EscalaPaso Escala_Inicial(TEnumCampo campo) {
  switch (campo) {
    case 3: case 4: case 8: return {20.0, 1.0};
    case 9: return {15.0, 15.0};
    case 11: return {70.0, 10.0};
    case 29: return {70.0, 1.0};
    case 30: case 78: return {30.0, 10.0};
    case 10: case 31: case 60: return {40.0, 1.0};
    default: return {1.0, 100.0};
  }
}

}  // namespace

bool TGraficaElemento::Valor_Usuario(TTrackRutaBase& e, TEnumCampo campo, int i, int k, double& valor) {
  TValCampo v;
  if (!e.Valor_Campo_Punto(campo, i, k, v, true, false)) return false;
  const TEnumTipoMagnitudes mag = Tipo_Unidad_Campo(campo);
  // Tested before the conversion because the limit is in metres: -400 m is valid, but as about
  // -1312 ft it would fall below the limit. On false, `valor` is left untouched.
  if (mag == MAG_ALTURA && v.numero <= kAlturaDesconocida) return false;
  valor = Unidades().Convierte_a_Usuario(v.numero, mag);
  return true;
}

// The two pointers refer to members of the graph that creates the series, so a series must not be
// used after its graph is gone.
TVisualizacionY::TVisualizacionY(TEnumCampo campo_, TFuenteGrafica* fuente_, TDefinicionX* x_)
    : escala(Escala_Inicial(campo_).escala),
      campo(campo_),
      fuente(fuente_),
      definicion_x(x_),
      paso(Escala_Inicial(campo_).paso) {}

// A compact graph sizes itself whatever the setting says. A null element is accepted and treated
// as not being a route. The x definition must point at this graph's fields before the series are
// built on it.
TGraficaElemento::TGraficaElemento(TElementoGPS* elemento, TTemps* ventana_, bool compacto_)
    : autosize(compacto_ || config_global.Autosize), compacto(compacto_), ventana(ventana_), track_trabajo(nullptr) {
  fuente.elemento = elemento;
  fuente.lista = kListaGlobal;
  definicion_x.tipo = &tipo_x;
  definicion_x.campo = &campo_x;
  Inicia_Series(elemento && elemento->tipo == 1, compacto_, nullptr, nullptr);
}

TGraficaElemento::~TGraficaElemento() { Libera_Grafica(); }

void TGraficaElemento::Libera_Grafica() {
  track_trabajo.Vacia();
  series.Borra_Todo(true);
}

// Chooses the x axis and then the series. A given x field wins; otherwise routes use distance and
// the rest follow the setting. A given field list likewise comes before the single compact series,
// and that before the configured list.
void TGraficaElemento::Inicia_Series(bool ruta, bool compacto_, TCampos* campos, int* campo_x_) {
  base_compartida = false;
  origen_x = 0;
  if (campo_x_) {
    tipo_x = GRAFICA_X_CAMPO;
    campo_x = *campo_x_;
  } else {
    // This field matters only if the setting selects a field as the x axis.
    campo_x = 35;
    tipo_x = ruta ? GRAFICA_X_DISTANCIA : static_cast<int>(config_global.ParamX_Graficas);
    // A stored setting may be out of range, in which case tracks fall back to time.
    if (tipo_x < GRAFICA_X_TIEMPO || tipo_x > GRAFICA_X_CAMPO) tipo_x = ruta ? GRAFICA_X_DISTANCIA : GRAFICA_X_TIEMPO;
  }
  if (campos) {
    Series_De_Campos(*campos);
  } else if (compacto_) {
    series.Borra_Todo(true);
    auto* s = new TVisualizacionY(6, &fuente, &definicion_x);
    s->escala = 1.0;
    s->paso = 100.0;
    s->color = TColorIG(0);
    series.Inserta_En_VectorP(s, -1);
    base_compartida = true;
  } else {
    TCampos lista;
    lista << config_global.Graficas.Copia().c_str();
    Series_De_Campos(lista);
  }
}

void TGraficaElemento::Series_De_Campos(TCampos& campos) {
  series.Borra_Todo(true);
  for (int i = 0; i < campos.Numero(); ++i) {
    // Unknown fields are skipped without taking a colour, so a series' index can be lower than its
    // field's index in the list.
    if (!campos.Existe(i)) continue;
    auto* s = new TVisualizacionY(campos[i].codigo, &fuente, &definicion_x);
    s->color = TColoresIG::Siguiente_Color_Predeterminado();
    series.Inserta_En_VectorP(s, -1);
  }
}

int TGraficaElemento::Numero_Elementos_Fuente() const {
  if (fuente.elemento) return 1;
  return fuente.lista ? fuente.lista->Numero() : 0;
}

// With a single element the index is ignored; a list is bounds-checked, and null means there is no
// such element.
TElementoGPS* TGraficaElemento::Elemento_Fuente(int i) {
  if (fuente.elemento) return fuente.elemento;
  return fuente.lista && i >= 0 && i < fuente.lista->Numero() ? &(*fuente.lista)[i] : nullptr;
}

// Null both for a missing element and for one of another type, so callers test the result.
TTrackRutaBase* TGraficaElemento::Ruta_Fuente(int i) { return dynamic_cast<TTrackRutaBase*>(Elemento_Fuente(i)); }

bool TGraficaElemento::Ventana_Valida() const { return ventana && !ventana[0].Es_NULL() && !ventana[1].Es_NULL(); }

// False with fewer than two series, as there is nothing to compare.
bool TGraficaElemento::Mismo_Tipo_Unidad() {
  if (series.Numero() < 2) return false;
  const TEnumTipoMagnitudes t = Tipo_Unidad_Campo(series[0].campo);
  for (int i = 1; i < series.Numero(); ++i)
    if (Tipo_Unidad_Campo(series[i].campo) != t) return false;
  return true;
}

void TGraficaElemento::Rango_Serie(TVisualizacionY& s) {
  bool alguno = false;
  const TEnumTipoMagnitudes mag = Tipo_Unidad_Campo(s.campo);
  for (int i = 0; i < Numero_Elementos_Fuente(); ++i) {
    TTrackRutaBase* e = Ruta_Fuente(i);
    double mn = 0, mx = 0;
    // Internal units, converted here as the curve's values are.
    if (!e || !e->Rango_Campo(s.campo, mn, mx, true, -1, -1)) continue;
    mn = Unidades().Convierte_a_Usuario(mn, mag);
    mx = Unidades().Convierte_a_Usuario(mx, mag);
    s.minimo = alguno ? std::min(s.minimo, mn) : mn;
    s.maximo = alguno ? std::max(s.maximo, mx) : mx;
    alguno = true;
  }
  if (!(s.paso > 0)) s.paso = 1.0;
  // Always moves up to the next multiple, even from an exact one: with a step of 100, both 1200
  // and 1250 become 1300.
  s.maximo = (std::floor(s.maximo / s.paso) + 1) * s.paso;
  // Truncation rounds towards zero, which would cut off a negative minimum, so one step is taken
  // off first: -250 becomes -350 and then -300.
  if (s.minimo < 0) s.minimo -= s.paso;
  s.minimo = std::trunc(s.minimo / s.paso) * s.paso;
  s.rango = s.maximo - s.minimo;
}

// Time mode spans every source that has timed points; field and distance modes use the first
// source only. On false the graph has no usable x range.
bool TGraficaElemento::Rango_X() {
  const int n = Numero_Elementos_Fuente();
  if (n == 0) return false;
  offset_x = 0;
  if (tipo_x == GRAFICA_X_CAMPO) {
    TTrackRutaBase* e = Ruta_Fuente(0);
    double mn = 0, mx = 0;
    if (!e || !e->Rango_Campo(campo_x, mn, mx, true, -1, -1)) return false;
    rango_x = mx - mn;
    offset_x = mn;  // the curve starts at the field's minimum, as its axis does
    return true;
  }
  if (tipo_x == GRAFICA_X_TIEMPO) {
    bool alguno = false;
    for (int i = 0; i < n; ++i) {
      TTrackRutaBase* e = Ruta_Fuente(i);
      if (!e) continue;
      TCriticalSectionQOREntra bloqueo(e->Bloqueo_Puntos());  // the first and last point of one moment
      if (e->Numero_Puntos() < 1 || e->Sin_Tiempos()) continue;
      const TTempsUTC a = e->Tiempo_UTC_Punto(0), b = e->Tiempo_UTC_Punto(e->Numero_Puntos() - 1);
      if (!alguno || a < inicio) inicio = a;
      if (!alguno || b > fin) fin = b;
      alguno = true;
    }
    if (!alguno) return false;
    rango_x = (fin - inicio).segundos;
    periodo_corto = rango_x <= kPeriodoCorto;
    return true;
  }
  TTrackRutaBase* e = Ruta_Fuente(0);
  if (!e) return false;
  rango_x = e->Longitud();
  if (Ventana_Valida()) {
    // The time window becomes a stretch of distance through the points found at its two ends.
    const int i1 = e->Punto_En_Tiempo(TTempsUTC(ventana[0])), i2 = e->Punto_En_Tiempo(TTempsUTC(ventana[1]));
    offset_x = e->Distancia_En_Indice(i1);
    rango_x = e->Distancia_En_Indice(i2) - offset_x;
  }
  // Applied last, so a valid x window replaces both the full length and the time window.
  if (Ventana_X_Valida()) {
    offset_x = ventana_x_inicio;
    rango_x = ventana_x_fin - ventana_x_inicio;
  }
  return true;
}

// Gives x relative to the start of the axis: a distance of 12000 with an offset of 10000 yields
// 2000. Time is counted from `inicio` instead, as its offset is 0.
double TGraficaElemento::Valor_X(TTrackRutaBase& e, int i, int k) {
  switch (tipo_x) {
    case GRAFICA_X_CAMPO: {
      TValCampo v;
      e.Valor_Campo_Punto(campo_x, i, k, v, true, false);
      return v.numero - offset_x;
    }
    case GRAFICA_X_TIEMPO:
      return inicio.Es_NULL() ? 0.0 : (e.Tiempo_UTC_Punto2(i, k) - inicio).segundos;
    default:
      return e.Distancia_En_Punto(i, k) - offset_x;
  }
}

// Takes an absolute x, not the relative one from Valor_X, since the offset is subtracted here. The
// result is a whole pixel.
double TGraficaElemento::Grafica_X_a_Pixel(double x) {
  TPointIG p;
  dc.cvar(vector2D(origen_x + x - offset_x, 0), p);
  return p.x;
}

// Uses the first series' scale. Y grows downwards: with base 300, minimum 100 and scale 0.5, the
// value 300 lies at logical 200 before the context's scale and origin are applied. Unlike x, it is
// not rounded.
double TGraficaElemento::Grafica_Valor_Y(double v) {
  if (series.Numero() < 1) return 0;
  const TVisualizacionY& s = series[0];
  return (s.base - (v - s.minimo) * s.escala) * dc.sy + dc.oy;
}

// A track that already has a ramp keeps it. The new one is stored only once its stops and extremes
// are set.
void Pon_Rampa_Color(TVolGPS& track) {
  if (track.rampa_color) return;
  auto rampa = std::make_shared<TColorVariableParams>();
  rampa->SetDegreadadoVario();
  rampa->SetExtremos(-5.0, 5.0);
  track.rampa_color = rampa;
}
