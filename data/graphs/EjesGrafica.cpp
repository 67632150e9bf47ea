// The x and y axes of a graph: ticks, labels, grid lines and titles.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/elements/Campos.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Unidades.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/IDCgraficas.hpp"
#include "platform/LogFont.hpp"

namespace {

constexpr int kEstiloGuiones = 1;  // the platform's dashed pen

void PlumaDefecto(IDC& dc) { dc.SetPen(TColoresIG::F_Black(), 1, 0); }

// The first form of a "long|short" language text.
DString PrimeraForma(const char* texto) {
  // A text without a bar is returned whole, and a null one gives an empty string.
  DString s(texto ? texto : "");
  const int barra = s.strchr('|');
  return barra >= 0 ? s.SubString(0, barra) : s;
}

// "<name> [<unit>]" of a field.
DString Titulo_Campo(TEnumCampo campo) {
  DString nombre;
  Nombre_Campo(campo, nombre);
  nombre << " [" << Nombre_Unidad_Campo(campo) << "]";
  return nombre;
}

// Text centred horizontally on x, its top at y [pixels].
void TextoCentrado(IDC& dc, int x, int y, const char* texto) {
  dc.TextOut(x - dc.GetTextExtent(texto).cx / 2, y, texto);
}

// The graph font: the setting "Fuente" of section "Graficas", its height
// times the size multiplier, turned by `escape` tenths of a degree.
void FuenteGrafica(IDC& dc, int escape) {
  const TLogFont f = config_global.Fuente_Graficas.f();
  kt_platform::LOGFONTW lf;
  lf.lfHeight = f.alto * dc.multiplicador;
  lf.lfWidth = f.ancho;
  // Both angles get the same value, as GDI expects in its compatible graphics mode.
  lf.lfEscapement = escape;
  lf.lfOrientation = escape;
  lf.lfWeight = f.peso;
  lf.lfItalic = f.cursiva;
  lf.lfCharSet = f.juego;
  std::copy(std::begin(f.nombre), std::end(f.nombre), lf.lfFaceName);
  dc.SetFont(lf);
}

// Draws the time ticks, labels and grid lines. Tick times are rounded in local time and then
// turned back into seconds since the start, which are the x units that `origen` and cvar work
// with.
void EjeX_Tiempo(TGraficaElemento& g, const vector2D& origen, double largo, const TPointIG& p0, int top) {
  IDCgraficas& dc = g.dc;
  const int m = dc.multiplicador;
  const double span = TDifTemps(g.fin - g.inicio).segundos;
  // An hour over 640 pixels gives 20 intervals, so a first step of 180 s, which Paso_Tiempo may
  // then adjust. The lower limit of 1 avoids a division by zero on an axis shorter than 32 pixels.
  double paso = span / std::max(1.0, std::floor(largo * 0.03125));  // a tick every 32 pixels
  double mayor = 0;
  Paso_Tiempo(paso, mayor);
  const TTempsLocal inicio(g.inicio, hora_local_global), fin(g.fin, hora_local_global);
  TTemps t = inicio;
  Redondea_Tiempo(t, paso);
  const TPenIG pluma{TColoresIG::F_Black(), 1, 0};
  // The cap on passes ends the loop even if the step is too small to advance t.
  for (int vueltas = 0; t < fin && vueltas < 100000; ++vueltas, t += TDifTemps(paso)) {
    // Rounding can put the first tick before the start of the axis, where it must not be drawn.
    if (t < inicio) continue;
    const double x = origen.x + (t - inicio).segundos;
    TPointIG p;
    dc.cvar(vector2D(x, origen.y), p);
    dc.SetPen(pluma);
    dc.Line(p, TPointIG(p.x, p.y + 2 * m));
    DString etiqueta;
    // `mayor` stays 0 unless Paso_Tiempo sets it, and then no tick counts as major. Major ticks
    // get the label format of the larger step and a dashed grid line.
    const bool es_mayor = mayor > 0 && Es_Multiplo_Tiempo(t, mayor);
    if (es_mayor) {
      Texto_Tiempo(t, etiqueta, mayor, true);
      dc.SetPen(TColoresIG::F_Gray(), 1, kEstiloGuiones);
    } else {
      Texto_Tiempo(t, etiqueta, paso, false);
      dc.SetPen(TColoresIG::F_LtGray(), 1, 0);
    }
    TextoCentrado(dc, p.x, p0.y + 3 * m, etiqueta.c_str());
    // The grid line, from just above the axis up to the band's top.
    TPointIG arriba;
    // Only the y of this point is used; the line takes its x from the tick so that it stays
    // exactly vertical.
    dc.cvar(vector2D(x, top), arriba);
    dc.Line(TPointIG(p.x, p.y - 1), TPointIG(p.x, arriba.y));
  }
  dc.SetPen(pluma);
}

void EjeX_Valores(TGraficaElemento& g, const vector2D& origen, double largo, const TPointIG& p0) {
  IDCgraficas& dc = g.dc;
  const int m = dc.multiplicador;
  const TEnumTipoMagnitudes mag = g.tipo_x == GRAFICA_X_DISTANCIA ? MAG_DISTANCIA : Tipo_Unidad_Campo(g.campo_x);
  const double f = Unidades().Convierte_a_Usuario(1.0, mag);  // user units per internal unit
  // Written as negated tests so that NaN is turned away too; without a positive factor and range
  // no step can be worked out, and the axis stays without ticks.
  if (!(f > 0) || !(g.rango_x > 0)) return;
  DString ancho_texto;
  ancho_texto << static_cast<int>(g.rango_x * f);
  const double ancho_etiqueta = dc.GetTextExtent(ancho_texto.c_str()).cx + 1;
  // The last argument is how many labels fit side by side: 600 pixels with labels 29 wide plus 1
  // of gap leave room for 20.
  const double paso = Paso_Eje_Valores(g.rango_x, f, std::floor(largo / ancho_etiqueta));
  // The ticks are the multiples of the step from 0; the first one shown is
  // the first at or after the offset.
  for (double x = std::max(0.0, std::floor(g.offset_x / paso)) * paso; x < g.offset_x + g.rango_x; x += paso) {
    // With an offset of 250 and a step of 100 the loop starts at 200, which lies left of the axis,
    // so 300 is the first tick drawn.
    if (x < g.offset_x) continue;
    TPointIG p;
    dc.cvar(vector2D(origen.x + x - g.offset_x, origen.y), p);
    dc.Line(p, TPointIG(p.x, p.y + 2 * m));
    DString etiqueta;
    etiqueta << static_cast<int>(std::floor(x * f));
    TextoCentrado(dc, p.x, p0.y + 3 * m, etiqueta.c_str());
  }
}

}  // namespace

// Room in pixels that the axis needs to its left, measured on the end of the range with the larger
// magnitude, so `minimo` and `rango` must be set first. With a multiplier of 1, a label 30 wide
// and text 15 high it is 8 + 33 + 18 = 59, or 41 when compact, where no title is drawn.
double Ancho_Eje_Y(TVisualizacionY& serie, IDCgraficas& dc, bool compacto) {
  const double v = std::max(std::fabs(serie.minimo), std::fabs(serie.minimo + serie.rango));
  DString texto;
  texto << static_cast<int>(v);
  const double ancho = dc.GetTextExtent(texto.c_str()).cx;
  return 8.0 * dc.multiplicador + 1.1 * ancho + (compacto ? 0.0 : 1.2 * dc.alto_texto);
}

// `origen` and `fin` are logical points; their pixel positions give the length that decides how
// many ticks fit.
void Pinta_Eje_X(TGraficaElemento& g, const vector2D& origen, const vector2D& fin, int top) {
  IDCgraficas& dc = g.dc;
  TPointIG p0, p1;
  dc.cvar(origen, p0);
  dc.cvar(fin, p1);
  dc.MoveToD(origen.x, origen.y);
  dc.LineToD(fin.x, fin.y);
  const double largo = p1.x - p0.x;
  if (g.tipo_x == GRAFICA_X_TIEMPO) EjeX_Tiempo(g, origen, largo, p0, top);
  else EjeX_Valores(g, origen, largo, p0);
  if (!g.compacto) {
    DString titulo;
    if (g.tipo_x == GRAFICA_X_TIEMPO) {
      titulo = PrimeraForma(Idioma_Vuelos[113]);
    } else if (g.tipo_x == GRAFICA_X_DISTANCIA) {
      titulo = PrimeraForma(Idioma_GPS[7]);
      titulo << " [" << Unidades().Nombre_Unidad_Mag(MAG_DISTANCIA) << "]";
    } else {
      titulo = Titulo_Campo(g.campo_x);
    }
    // The title starts one and a half text lines below the top of the tick labels: with a
    // multiplier of 1 and text 16 high, labels start 3 pixels under the axis and the title 27.
    TextoCentrado(dc, (p0.x + p1.x) / 2, p0.y + 3 * dc.multiplicador + dc.alto_texto + dc.alto_texto / 2,
                  titulo.c_str());
  }
  PlumaDefecto(dc);
}

// Draws the line, title, ticks and optional grid of one series. The series' base, scale, minimum
// and range must already be set, and for a time field its minimum is changed here.
void Pinta_Eje_Y(TVisualizacionY& serie, IDCgraficas& dc, bool grid, double ancho, bool compacto) {
  const int m = dc.multiplicador;
  PlumaDefecto(dc);
  // The axis position is in pixels, while the drawing calls below take logical coordinates, hence
  // the division by the horizontal scale.
  const double x = serie.posicion_eje / dc.sx;
  const vector2D abajo(x, serie.base), arriba(x, serie.base - serie.rango * serie.escala);
  dc.MoveToD(abajo.x, abajo.y);
  dc.LineToD(arriba.x, arriba.y);
  TPointIG pa, pb;
  dc.cvar(abajo, pb);
  dc.cvar(arriba, pa);
  if (!compacto) {
    const DString titulo = Titulo_Campo(serie.campo);
    if (Es_Modo_Negrita()) {
      FuenteGrafica(dc, 900);
      const TSizeIG t = dc.GetTextExtent(titulo.c_str());
      // Turned text runs upwards from its start point.
      const int columna = pb.x - static_cast<int>(Ancho_Eje_Y(serie, dc, compacto));
      // Starting half the title's length below the middle of the axis centres it.
      dc.TextOut(columna, (pa.y + pb.y) / 2 + t.cx / 2, titulo.c_str());
    } else {
      FuenteGrafica(dc, 0);
      dc.TextOut(pb.x + 4 * m, pa.y, titulo.c_str());
    }
    // The tick labels below use the current font, so the turned one must not stay selected.
    FuenteGrafica(dc, 0);
  }
  const bool es_tiempo = Tipo_Unidad_Campo(serie.campo) == MAG_SEGUNDOS;
  double paso = serie.paso;
  if (es_tiempo) {
    // One label per text line plus 2 pixels: 300 pixels with text 13 high hold 20 labels, so a
    // range of 7200 s starts from a step of 360 s.
    paso = serie.rango / std::max(1.0, std::floor(std::abs(pb.y - pa.y) / (dc.alto_texto + 2.0)));
    double mayor = 0;
    Paso_Tiempo(paso, mayor);
    TTemps t;
    t.SetSegs1970(serie.minimo);
    Redondea_Tiempo(t, paso);
    // The rounded start is stored in the series, so values mapped through `minimo` after this call
    // share the base of these ticks.
    serie.minimo = t.Segs1970();
  }
  if (!(paso > 0)) return;
  int anterior = 0;
  bool primero = true;
  int vueltas = 0;
  // Ticks stand on whole values. The cap ends the loop when the step is too small to move the
  // truncated value.
  for (double v = std::trunc(serie.minimo); v <= serie.minimo + serie.rango && vueltas < 10000;
       v = std::trunc(v + paso), ++vueltas) {
    const double y = serie.base - (v - serie.minimo) * serie.escala;
    TPointIG p;
    dc.cvar(vector2D(x, y), p);
    dc.Line(TPointIG(p.x - 4 * m, p.y), p);
    // The distance is measured from the last labelled tick, not the last tick: with text 15 high
    // and ticks 6 pixels apart, every third one is labelled. Time steps were already spaced by
    // text height.
    if (primero || es_tiempo || std::abs(p.y - anterior) > dc.alto_texto) {
      DString etiqueta;
      if (es_tiempo) {
        TTemps t;
        t.SetSegs1970(v);
        t.A_str_Hora(etiqueta);
      } else {
        etiqueta << static_cast<int>(v);
      }
      const TSizeIG t = dc.GetTextExtent(etiqueta.c_str());
      // Labels are right-aligned, ending 4 scaled pixels before the tick mark begins, and centred
      // vertically on it.
      dc.TextOut(p.x - 8 * m - t.cx, p.y - t.cy / 2, etiqueta.c_str());
      anterior = p.y;
      primero = false;
    }
    // Grid lines appear only where a tick falls on a multiple of 500 in the displayed unit; the
    // exact comparison works because v is whole.
    if (grid && std::fmod(v, 500.0) == 0.0) {
      dc.SetPen(TColoresIG::F_LtGray(), 1, 0);
      dc.MoveToD(x, y);
      dc.LineToD(x + ancho, y);
      PlumaDefecto(dc);
    }
  }
}
