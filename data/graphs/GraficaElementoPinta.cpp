// Layout and painting of a track or route graph.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/LogFont.hpp"

namespace {

constexpr int kCampoColor = 169;
constexpr int kCampoAlturaTerreno = 12;
constexpr uint32_t kRellenoTerreno = 0x39628C;
constexpr int kEstiloVentana = 100;
constexpr int kMaxMuestras = 300;

void Fuente_Graficas(IDC& dc) {
  const TLogFont f = config_global.Fuente_Graficas.f();
  kt_platform::LOGFONTW lf;
  lf.lfHeight = f.alto * dc.multiplicador;
  lf.lfWidth = f.ancho;
  lf.lfWeight = f.peso;
  lf.lfItalic = f.cursiva;
  lf.lfCharSet = f.juego;
  std::copy(std::begin(f.nombre), std::end(f.nombre), lf.lfFaceName);
  dc.SetFont(lf);
}

// The pen colour of an element among several: its field 169 when it
// answers it, else its colour word.
TColorIG Color_Elemento(TTrackRutaBase& e) {
  TValCampo v;
  if (e.Retorna_Val_Campo_Global(kCampoColor, v, true, false)) return TColorIG(static_cast<uint32_t>(v.numero));
  return TColorIG(e.color);
}

}  // namespace

void TGraficaElemento::Pinta_Serie(TVisualizacionY& s, double x0, IDCgraficas& g, int estilo_, bool compacto_,
                                   bool base_compartida_) {
  const int n_fuente = Numero_Elementos_Fuente();
  // The field whose value colours the samples, when the element has a ramp.
  const TEnumCampo campo_color = config_global.Colorear;
  for (int ie = 0; ie < n_fuente; ++ie) {
    TTrackRutaBase* e = Ruta_Fuente(ie);
    if (!e) continue;
    // 1. Pen and fill.
    TColorIG pluma = TColoresIG::F_Black(), relleno;
    int ancho = 1;
    bool rellena = false;
    if (n_fuente > 1 || compacto_) {
      pluma = Color_Elemento(*e);
      ancho = Elemento_Fuente(ie) == fuente.actual ? 2 : 1;
      if (s.campo == kCampoAlturaTerreno) {
        pluma = TColoresIG::F_Brown();
        ancho = 1;
        relleno = TColorIG(kRellenoTerreno);
        rellena = true;
      }
    } else {
      pluma = base_compartida_ ? s.color : TColoresIG::F_Black();
      if (estilo_ == 1) {
        relleno = TColoresIG::F_DarkGreen();
        rellena = true;
      }
    }
    if (estilo_ == kEstiloVentana) {
      relleno = TColoresIG::F_LtBlue();
      rellena = true;
      pluma = TColoresIG::F_Black();
      ancho = 2;
    } else if (estilo_ == 3) {
      relleno = TColorIG(kRellenoTerreno);
      rellena = true;
      pluma = TColoresIG::F_Black();
      ancho = 1;
    }
    // 2 to 4. Samples, their colours and the names of their path points,
    // read under the element's point lock: a track being recorded grows on
    // another thread.
    std::vector<vector2D> puntos;
    std::vector<TColorIG> colores;
    std::vector<std::pair<size_t, DString>> nombres;  // sample, name
    {
      TThreadBlockElem uso(e, false);
      TCriticalSectionQOREntra bloqueo(e->Bloqueo_Puntos());
      int primero = 0, ultimo = e->Numero_Puntos() - 1;
      if (Ventana_Valida()) {
        primero = std::max(0, e->Punto_En_Tiempo(TTempsUTC(ventana[0])));
        ultimo = e->Punto_En_Tiempo(TTempsUTC(ventana[1]));
      }
      if (ultimo < primero) continue;
      TColorVariableParams* rampa = campo_color >= 0 ? e->rampa_color.get() : nullptr;
      TCriticalSectionQOREntra bloqueo_rampa(rampa ? &rampa->bloqueo : nullptr);
      const int paso = std::max(1, (ultimo - primero) / kMaxMuestras);
      for (int p = primero; p <= ultimo; p += paso) {
        // A route walks its legs from route point 0 on (the point given
        // on entry is where the walk starts).
        int i = 0, k = 0;
        if (!e->Punto_De_Indice(p, i, k)) continue;
        double valor = 0;
        if (!Valor_Usuario(*e, s.campo, i, k, valor)) continue;  // no value here: the curve joins its neighbours
        const double x = x0 + Valor_X(*e, i, k);
        puntos.emplace_back(x, s.base - s.escala * (valor - s.minimo));
        if (rampa) {
          // The colour of the segment that ends at this sample: the field at
          // the path point before it (internal units, as the ramp's extremes).
          int ic = 0, kc = 0;
          TValCampo v;
          const bool hay = e->Punto_De_Indice(std::max(0, p - 1), ic, kc) &&
                           e->Valor_Campo_Punto(campo_color, ic, kc, v, true, false);
          colores.push_back(hay ? rampa->ColorParam(v.numero, pluma) : pluma);
        }
        // A route names its route points (offset 0), not its legs' points.
        if (k == 0) {
          const char* nombre = e->Nombre_Punto(i);
          if (nombre && *nombre) nombres.emplace_back(puntos.size() - 1, DString(nombre));
        }
      }
    }
    if (puntos.empty()) continue;
    // A span of distance: the samples inside it and one beyond each end,
    // clipped to the span's columns.
    bool recorta = false;
    if (Ventana_X_Valida()) {
      Recorta_A_Ventana(puntos, colores, nombres, x0);
      if (puntos.empty()) continue;
      TPointIG a, b;
      g.cvar(vector2D(x0, 0), a);
      g.cvar(vector2D(x0 + rango_x, 0), b);
      g.SelectClipRect(TRectIG(a.x, 0, b.x + 1, g.alto_view));
      recorta = true;
    }
    // Names of path points along the top edge, each joined to its sample; a
    // name that would start inside the previous one is left out.
    int fin_nombre = std::numeric_limits<int>::min();
    for (const auto& [j, nombre] : nombres) {
      TPointIG q;
      g.cvar(puntos[j], q);
      if (q.x <= fin_nombre) continue;
      g.SetPen(TColoresIG::F_Black(), 1, 0);
      const int fila = g.alto_texto / 2;
      g.Line(TPointIG(q.x, q.y - 5), TPointIG(q.x, fila));
      g.Line(TPointIG(q.x, fila), TPointIG(q.x + 3, fila));
      g.SetBkMode(kt_platform::kOpaco);
      g.SetBkColor(TColoresIG::F_White());
      g.TextOut(q.x + 4, 1, nombre.c_str());
      g.SetBkMode(kt_platform::kTransparente);
      fin_nombre = q.x + 4 + g.GetTextExtent(nombre.c_str()).cx;
    }
    // 5. The curve, then its filled area down to the base line.
    g.SetPen(pluma, ancho, 0);
    g.PolylineD(puntos.data(), static_cast<int>(puntos.size()), colores.empty() ? nullptr : colores.data(), ancho);
    if (rellena) {
      std::vector<vector2D> area = puntos;
      area.emplace_back(puntos.back().x, s.base);
      area.emplace_back(puntos.front().x, s.base);
      g.SetBrush(relleno);
      g.PolygonD(area.data(), static_cast<int>(area.size()));
      g.RestoreBrush();
    }
    if (recorta) g.Fin_SelectClipRgn();
  }
}

void TGraficaElemento::Recorta_A_Ventana(std::vector<vector2D>& puntos, std::vector<TColorIG>& colores,
                                         std::vector<std::pair<size_t, DString>>& nombres, double x0) const {
  const double x_fin = x0 + rango_x;
  size_t desde = 0, hasta = puntos.size();  // [desde, hasta)
  while (desde + 1 < puntos.size() && puntos[desde + 1].x <= x0) desde++;
  for (size_t i = desde; i < puntos.size(); i++)
    if (puntos[i].x >= x_fin) {
      hasta = i + 1;
      break;
    }
  std::vector<vector2D> p(puntos.begin() + desde, puntos.begin() + hasta);
  if (!colores.empty()) colores = std::vector<TColorIG>(colores.begin() + desde, colores.begin() + hasta);
  std::vector<std::pair<size_t, DString>> n;
  for (auto& [j, nombre] : nombres)
    if (j >= desde && j < hasta) n.emplace_back(j - desde, nombre);
  puntos.swap(p);
  nombres.swap(n);
}

void TGraficaElemento::Coloca_Bandas(double& alto_total, double alto_eje_x) {
  const int n = series.Numero();
  margen_izquierdo = 4.0;
  if (!base_compartida) {
    double ancho = 0, suma = 0;
    for (int i = 0; i < n; ++i) {
      ancho = std::max(ancho, Ancho_Eje_Y(series[i], dc, compacto));
      suma += series[i].rango * series[i].escala;
    }
    margen_izquierdo = ancho;
    if (autosize && n > 0) {
      const double media = suma / n;
      for (int i = 0; i < n; ++i)
        if (series[i].rango > 0) series[i].escala = media / series[i].rango;
    }
    double acumulado = 0;
    for (int i = 0; i < n; ++i) {
      acumulado += series[i].rango * series[i].escala;
      series[i].base = acumulado;
      series[i].posicion_eje = margen_izquierdo;
    }
    alto_bandas_ = acumulado;
    alto_total = alto_eje_x * n + acumulado;
    return;
  }
  double banda = 0;
  for (int i = 0; i < n; ++i) banda = std::max(banda, series[i].rango * series[i].escala);
  banda = std::trunc(banda);
  const bool mismo = Mismo_Tipo_Unidad();
  for (int i = 0; i < n; ++i) {
    series[i].base = banda;
    if (!mismo || i == 0) margen_izquierdo += Ancho_Eje_Y(series[i], dc, compacto);
    series[i].posicion_eje = margen_izquierdo;
  }
  alto_bandas_ = banda;
  alto_total = alto_eje_x + banda;
}

void TGraficaElemento::Pinta_Ejes() {
  const int n = series.Numero();
  for (int i = 0; i < n; ++i) {
    TVisualizacionY& s = series[i];
    Pinta_Eje_Y(s, dc, n == 1 || !base_compartida, rango_x, compacto);
    if (!base_compartida || i == 0) {
      const double top = s.base - s.rango * s.escala;
      Pinta_Eje_X(*this, vector2D(origen_x, s.base), vector2D(origen_x + rango_x, s.base), static_cast<int>(top));
    }
  }
}

void TGraficaElemento::Pinta(IDC& destino, TPointIG& size) {
  const int n = series.Numero();
  if (n == 0) return;
  static_cast<IDC&>(dc) = destino;
  // The pens, brushes and fonts made here go back into the target's device
  // context before it can go away; the graph keeps only its scales.
  struct Suelta {
    IDCgraficas& g;
    ~Suelta() { static_cast<IDC&>(g) = IDC(); }
  } suelta{dc};
  destino.Obten_Tamany_View(dc.ancho_view, dc.alto_view);
  dc.SetBkMode(kt_platform::kTransparente);
  // 1, 2. Font, style and the text height.
  if (!compacto) {
    Fuente_Graficas(dc);
    if (estilo == -1) estilo = config_global.Estilo;
  } else if (estilo == -1) {
    estilo = 0;
  }
  dc.sx = dc.sy = 1.0;
  dc.alto_texto = dc.GetTextExtent("0").cy;
  // 3, 4. Value ranges.
  for (int i = 0; i < n; ++i) Rango_Serie(series[i]);
  if (base_compartida && Mismo_Tipo_Unidad()) {
    double mn = series[0].minimo, mx = series[0].maximo;
    for (int i = 1; i < n; ++i) mn = std::min(mn, series[i].minimo), mx = std::max(mx, series[i].maximo);
    for (int i = 0; i < n; ++i) series[i].minimo = mn, series[i].maximo = mx, series[i].rango = mx - mn;
  }
  // 5 to 7. Margins, bands and x-axis heights [pixels].
  double margen_superior = dc.alto_texto / 2.0 + 2;
  if (linea_titulo) margen_superior += dc.alto_texto + 2;
  double alto_eje_x = dc.alto_texto * 1.1 + 2.0;
  if (!compacto) alto_eje_x *= 2;
  double alto_total = 0;
  Coloca_Bandas(alto_total, alto_eje_x);
  // 8. The x range and the scales.
  if (!Rango_X()) return;
  if (!autosize) {
    const TRectIG r = dc.GetClientRect();
    const int ejes = base_compartida ? 1 : n;
    const double alto = std::max(10.0, r.Height() - (alto_eje_x * ejes + margen_superior));
    const double bandas = alto_bandas_ < 1e-5 ? 0.001 : alto_bandas_;
    dc.sy = alto / bandas;
    const double ancho = std::max(10.0, r.Width() - margen_izquierdo - margen_derecho);
    dc.sx = ancho / (rango_x + 1.0);
  } else {
    dc.sx = dc.sy = 1.0;
  }
  // 9. Origins; stacked bands leave room for the x axes above them.
  origen_x = margen_izquierdo / dc.sx;
  dc.oy = margen_superior;
  if (!base_compartida)
    for (int i = 0; i < n; ++i) series[i].base += i * alto_eje_x / dc.sy;
  // 10. Curves.
  const bool terreno = config_global.Draw_LandAltitude_Graph &&
                       (fuente.elemento || Numero_Elementos_Fuente() < 2);
  for (int i = 0; i < n; ++i) {
    if (series[i].campo == kCampoAlturaTerreno && !terreno) continue;
    Pinta_Serie(series[i], origen_x, dc, estilo, compacto, base_compartida);
  }
  // 11. Axes.
  Pinta_Ejes();
  // 12. The time window over the curves.
  if (Ventana_Valida())
    for (int i = 0; i < n; ++i) Pinta_Serie(series[i], origen_x, dc, kEstiloVentana, compacto, base_compartida);
  // 13. The bottom right corner of the whole graph.
  TPointIG esquina;
  dc.cvar(vector2D(origen_x + rango_x, series[n - 1].base), esquina);
  size = TPointIG(esquina.x, esquina.y + static_cast<int>(alto_eje_x));
}
