// Track painting: one polyline per segment through the map view's context,
// at most about a thousand points per polyline call, points within a few
// pixels of the previous one skipped, runs of points off screen producing
// no drawing calls, and optional square dots coloured by vertical speed.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "graphics/context/IDCvar.hpp"
#include "data/graphs/ColorVariable.hpp"

namespace {

constexpr int kTrozo = 1000;           // points per polyline call
constexpr int kMargen = 10;            // [pixels] around the client area
constexpr int kPasoMinimo = 10;        // [pixels] |dx| + |dy| between kept points
constexpr int kUltimosExactos = 20;    // the newest points of a track always drawn
constexpr double kPasoPuntos = 7.0;    // [pixels] average step below which no dots

// The pen and dots of one segment, and the buffers of one chunk.
struct Trazo {
  IDCcoord& dc;
  TColorIG color;
  int ancho = 1;          // [pixels], before the context's pixel factor
  int estilo = 0;
  double metros = -1.0;   // the segment's width in metres (perspective)
  int modo_puntos = 0;    // Modo_Pintar_Puntos_Track while dots are on, else 0
  TPointIG* px = nullptr;
  char* validos = nullptr;
  std::vector<TColorIG> colores;  // dot colour per buffered pixel
  std::vector<uint8_t> marcas;    // dot flag per buffered pixel (mode 2)
  std::unique_ptr<TColorVariableParams> rampa;  // made on first need

  explicit Trazo(IDCcoord& d) : dc(d) {}

  // Every entry a chunk draws is written by Pon first: the dot arrays only
  // grow.
  void Reserva(int n) {
    px = dc.SetBufferPoints(n);
    validos = dc.SetBufferAuxW(n);
    if (modo_puntos > 0 && colores.size() < static_cast<size_t>(n)) {
      colores.resize(static_cast<size_t>(n), color);
      marcas.resize(static_cast<size_t>(n), 0);
    }
  }

  TColorIG Color_Vario(double vario) {
    if (!rampa) {
      rampa = std::make_unique<TColorVariableParams>();
      rampa->SetDegreadadoVario();
      rampa->SetExtremos(-5.0, 5.0);
    }
    return rampa->ColorParam(vario, color);
  }

  // Buffer entry k: pixel p, its conversion result and, with dots on, the
  // dot of point i of track v (no track: no dot, the pen colour).
  void Pon(int k, const TPointIG& p, char valido, TVolGPS* v, int i = 0) {
    px[k] = p;
    validos[k] = valido;
    if (modo_puntos <= 0) return;
    const double vario = v ? v->Vario(i) : 0.0;
    colores[static_cast<size_t>(k)] = v ? Color_Vario(vario) : color;
    marcas[static_cast<size_t>(k)] = v && vario > 0.0;
  }

  void Dibuja(int n) {
    if (n <= 0) return;
    const int factor = dc.multiplicador;
    if (dc.perspectiva) {
      dc.BuffersClipPerspectiveYDownW(n, 2 * dc.GetClientRect().bottom, false);
      dc.SetPen(color, ancho * factor, estilo, 1);
      if (n >= 2) dc.PolylineGvar(px, n, metros, ancho);
    } else {
      dc.SetPen(color, ancho * factor, estilo);
      if (n >= 2) dc.Polyline(px, n, nullptr, 1);
    }
    if (modo_puntos > 0) Cuadros_Puntos(n);
  }

  // Pinta_Cuadros_Puntos: a 7 x 7 square at every dotted pixel.
  void Cuadros_Puntos(int n) {
    for (int k = 0; k < n; k++) {
      if (modo_puntos == 2 && !marcas[static_cast<size_t>(k)]) continue;
      const TColorIG& c = colores[static_cast<size_t>(k)];
      dc.SetPen(c, 1, 0);
      dc.SetBrush(c);
      dc.Rectangle(TRectIG(px[k].x - 3, px[k].y - 3, px[k].x + 3, px[k].y + 3));
    }
  }
};

// The walk of one segment's points, chunk by chunk (steps 7 to 10 of the painter):
// the pixel before the current point and whether it was inside carry the
// state from one point to the next; `cuenta` pixels wait in the buffer.
//
// Blocks of the track's summary (TBloquesTrack) that lie wholly outside the
// area, and whose steps are all too short to cross it, are passed over
// without reading their points. The walk would add nothing there: with the
// pixel before outside and the buffer empty (after any point outside it
// is), a point outside whose step does not cross the area changes only the
// pixel before. The pixel of the last point passed over is computed when a
// point walked next needs it; the screen positions passed over become "not
// drawn" (-10000) when they are kept.
//
// The walk reads the summary's compact arrays (projected x and y, slot used,
// line continued) and keeps screen positions there, never the point
// records; on a plain context it converts with the context's matrix
// itself, exactly as the context's conversion does (matrix times the
// point, each part plus 0.5 truncated toward zero).
struct Recorrido {
  TVolGPS& v;
  IDCcoord& dc;
  Trazo& t;
  TBloquesTrack& bloques;
  const bool guarda_pantalla;
  const bool saltos;   // the context's transform is the plain affine one
  const int n;         // points of the track
  int derecha = 0, abajo = 0;  // [pixels] the area's far edges, margin included
  TPointIG previo{0, 0};
  int previo_pendiente = -1;   // the point whose pixel `previo` stands for, not computed yet; -1 none
  bool previo_dentro = false;
  int cuenta = 0;
  int probado = -1;    // the last block tested,
  bool probado_fuera = false;  // and whether its points may be passed over
  int probado_dentro = -1;     // the last block tested whole inside,
  bool es_dentro = false;      // and whether it is

  bool Dentro(const TPointIG& p) const {
    return p.x > -kMargen && p.x < derecha && p.y > -kMargen && p.y < abajo;
  }
  // A step from `a` to `b`, both outside, that crosses the whole area.
  bool Cruza(const TPointIG& a, const TPointIG& b) const {
    return (b.x < 0 && a.x > derecha) || (a.x < 0 && b.x > derecha) || (b.y < 0 && a.y > abajo) ||
           (a.y < 0 && b.y > abajo);
  }

  // The pixel box of block b's projected bounds (their corners through
  // the context's transform) and the block's longest steps along x and
  // along y as pixel vectors; false when one is not finite. The transform
  // is affine and the pixel rounding monotonic: the box bounds the block's
  // pixels.
  bool Caja(const TBloquesTrack::Bloque& k, double& x0, double& x1, double& y0, double& y1, vector2D& a,
            vector2D& c) const {
    vector2D q[6];
    const vector2D e[6] = {{k.min_x, k.min_y}, {k.max_x, k.min_y}, {k.min_x, k.max_y},
                           {k.max_x, k.max_y}, {k.min_x + k.paso_x, k.min_y}, {k.min_x, k.min_y + k.paso_y}};
    for (int j = 0; j < 6; j++) {
      dc.cvar_matrix(e[j], q[j]);
      if (!std::isfinite(q[j].x) || !std::isfinite(q[j].y)) return false;
    }
    x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
    x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
    y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    a = q[4] - q[0];
    c = q[5] - q[0];
    return true;
  }

  static constexpr double kHolgura = 2.0;  // [pixels] spared about a block's box

  // Every point of block b maps to a pixel outside the area, and no step
  // into one of them crosses it.
  bool Bloque_Fuera(int b) const {
    const TBloquesTrack::Bloque& k = bloques[b];
    if (k.no_finito) return false;
    if (k.vacio) return true;
    // Set whenever Caja answers true; zero only for the optimiser's sake.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    vector2D a(0, 0), c(0, 0);
    if (!Caja(k, x0, x1, y0, y1, a, c)) return false;
    const bool fuera = x1 < -kMargen - kHolgura || x0 > derecha + kHolgura || y1 < -kMargen - kHolgura ||
                       y0 > abajo + kHolgura;
    const bool cortos = std::fabs(a.x) + std::fabs(c.x) < derecha - kHolgura &&
                        std::fabs(a.y) + std::fabs(c.y) < abajo - kHolgura;
    return fuera && cortos;
  }

  // Every index of block b holds a point that continues the line, and every
  // point maps to a pixel inside the area.
  bool Bloque_Dentro(int b) const {
    const TBloquesTrack::Bloque& k = bloques[b];
    const int indices = std::min(TBloquesTrack::Ultimo(b), n - 1) - TBloquesTrack::Primero(b) + 1;
    if (k.no_finito || k.vacio || k.continuan != indices) return false;
    // Set whenever Caja answers true; zero only for the optimiser's sake.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    vector2D a(0, 0), c(0, 0);
    if (!Caja(k, x0, x1, y0, y1, a, c)) return false;
    return x0 > -kMargen + kHolgura && x1 < derecha - kHolgura && y0 > -kMargen + kHolgura &&
           y1 < abajo - kHolgura;
  }

  // From point i (of the chunk c..hasta) to the end of its block when the
  // block lies inside the area whole, on a plain context without dots: the
  // first point walked as any other, then a run where every point is
  // inside, joined to the one before, and only the 10-pixel rule decides
  // whether it is buffered (Punto reduced to what holds there). Answers
  // the last index walked, or -1 when the points must go one by one.
  int Corre(int i, int c, int hasta) {
    if (!saltos || t.modo_puntos > 0) return -1;
    const int b = TBloquesTrack::De(i);
    if (b != probado_dentro) {
      probado_dentro = b;
      es_dentro = b < bloques.Numero() && Bloque_Dentro(b);
    }
    const int fin = std::min(TBloquesTrack::Ultimo(b), hasta);
    if (!es_dentro || fin <= i) return -1;
    Punto(i, c, hasta);  // leaves the pixel before inside the area
    const int exactos = std::min(hasta - 1, n - kUltimosExactos);  // from here every point is buffered
    TPointIG u = cuenta > 0 ? t.px[cuenta - 1] : TPointIG();
    TPointIG p = previo;
    for (int k = i + 1; k <= fin; ++k) {
      p = Pixel_Plano(bloques.Proyectado(k));
      if (guarda_pantalla) bloques.Pon_Pantalla(k, p.x, p.y);
      if (cuenta > 0 && k < exactos && std::abs(p.x - u.x) + std::abs(p.y - u.y) < kPasoMinimo) continue;
      t.px[cuenta] = p;
      t.validos[cuenta] = 1;
      ++cuenta;
      u = p;
    }
    previo.x = p.x;
    previo.y = p.y;
    previo_dentro = true;
    return fin;
  }

  // Point i's pixel and the conversion's result. The pixel is made in
  // registers on a plain context (a pixel written part by part and read
  // whole stalls the store forwarding).
  char Pixel(int i, TPointIG& p) const {
    const TBloquesTrack::XY& q = bloques.Proyectado(i);
    if (saltos) {
      p = Pixel_Plano(q);
      return 1;
    }
    return static_cast<char>(dc.cvar_matrix(vector3D(q.x, q.y, 0.0), p));
  }
  TPointIG Pixel_Contexto(int i, char& valido) const {
    TPointIG p;
    valido = Pixel(i, p);
    return p;
  }
  TPointIG Pixel_Plano(const TBloquesTrack::XY& q) const {
    const vector2D r = dc.matriz * vector2D(q.x, q.y);
    return TPointIG(Pixel_Redondeado(r.x), Pixel_Redondeado(r.y));
  }

  // Passes over points i..(the end of i's block, at most hasta) when they
  // add nothing (see above); answers the last index passed, or -1 when the
  // points must be walked.
  int Salta(int i, int hasta) {
    if (!saltos || previo_dentro) return -1;
    const int b = TBloquesTrack::De(i);
    if (b >= bloques.Numero()) return -1;
    if (b != probado) {
      probado = b;
      probado_fuera = Bloque_Fuera(b);
    }
    if (!probado_fuera) return -1;
    const int ultimo = std::min(TBloquesTrack::Ultimo(b), hasta);
    for (int l = ultimo; l >= i; --l)
      if (bloques.Existe(l)) {
        previo_pendiente = l;
        break;
      }
    if (guarda_pantalla) No_Dibujados(b, i, ultimo);
    return ultimo;
  }

  void No_Dibujados(int b, int desde, int hasta) {
    const bool entero = desde == TBloquesTrack::Primero(b) && hasta == TBloquesTrack::Ultimo(b);
    if (entero && bloques[b].sin_pantalla) return;
    for (int k = desde; k <= hasta; ++k)
      if (bloques.Existe(k)) bloques.No_Dibujado(k);
    if (entero) bloques[b].sin_pantalla = true;
  }

  // Point i of the chunk c..hasta (the painter's step 8).
  void Punto(int i, int c, int hasta) {
    if (previo_pendiente >= 0) {
      Pixel(previo_pendiente, previo);
      previo_pendiente = -1;
    }
    // A point that starts a new piece of the track is not joined to the
    // one before it.
    if (!bloques.Continua(i) && i > c) {
      t.Dibuja(cuenta);
      cuenta = 0;
      previo_dentro = false;
    }
    char valido = 1;
    const TPointIG p = saltos ? Pixel_Plano(bloques.Proyectado(i)) : Pixel_Contexto(i, valido);
    if (guarda_pantalla) {
      bloques.Pon_Pantalla(i, p.x, p.y);
      bloques[TBloquesTrack::De(i)].sin_pantalla = false;
    }
    bool en = Dentro(p);
    // A step that crosses the whole visible area is drawn too.
    if (!en && !previo_dentro) en = Cruza(previo, p);
    if (en && !previo_dentro && i > c && bloques.Continua(i)) {
      // The line enters from outside: the previous pixel goes first.
      t.Pon(cuenta++, previo, 1, nullptr);
      t.Pon(cuenta++, p, valido, &v, i);
    } else if (en || previo_dentro) {
      bool salta = false;
      if (cuenta > 0 && i > c && en && previo_dentro && i < hasta - 1 && i < n - kUltimosExactos) {
        const TPointIG& u = t.px[cuenta - 1];
        salta = std::abs(p.x - u.x) + std::abs(p.y - u.y) < kPasoMinimo;
      }
      if (!salta) t.Pon(cuenta++, p, valido, &v, i);
    }
    if (!en && previo_dentro && cuenta > 0) {
      // The line leaves the screen.
      t.Dibuja(cuenta);
      cuenta = 0;
    }
    previo.x = p.x;
    previo.y = p.y;
    previo_dentro = en;
  }

  // The chunk c..hasta; the pixel before carries over from the last chunk.
  void Trozo(int c, int hasta) {
    t.Reserva(hasta - c + 1 + 3);
    cuenta = 0;
    previo_dentro = false;
    for (int i = c; i <= hasta; i++) {
      const int hecho = Salta(i, hasta);
      if (hecho >= 0) {
        i = hecho;
        continue;
      }
      if (!bloques.Existe(i)) continue;
      if (const int corrido = Corre(i, c, hasta); corrido >= 0) {
        i = corrido;
        continue;
      }
      Punto(i, c, hasta);
    }
    t.Dibuja(cuenta);
  }
};

}  // namespace

void TVolGPS::Pinta_Vuelo(int ancho_extra, IDCcoord& dc, int primero, int ultimo, const TColorIG* color_forzado,
                          bool guarda_pantalla) {
  if (!Visible() || dc.perspectiva) return;
  TThreadBlockElem uso(this, false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (puntos.Numero() == 0) return;
  int ancho = ancho_linea + (ancho_extra > 0 ? ancho_extra : 0);
  double metros = ancho_linea_m;

  const bool de_movingmap = copia_bak || flag_movingmap;
  if (de_movingmap) {
    // A mobile destroyed meanwhile is forgotten by the reference itself.
    if (movil_grabando.Consulta() == TRefMovilGrabacion::OCULTO) return;
    const int modo = config_global.Modo_Pintar_Track_MovingMap;
    if (modo == 3) return;
    TTempsUTC ahora;
    ahora.Set_Ahora();
    if (modo == 1 || modo == 2) {
      const int i = Punto_En_Tiempo(ahora - TDifTemps(config_global.Tiempo_Cola_Track_Movingmap));
      if (i > primero) primero = i;
    }
    const TDifTemps retardo = config_global.Animacion_Retardada;
    if (retardo.segundos > 0.5) {
      const int i = Punto_En_Tiempo(ahora - retardo);
      if (ultimo < 0 || ultimo > i) ultimo = i;
    }
  }
  if ((de_movingmap || tipo_vuelo == 1) && metros < 0) metros = config_global.Espesor_m_Track_MovingMap;

  const double px = dc.Escala() * metros / std::max(1, static_cast<int>(dc.multiplicador));
  if (px > ancho && px > 2.0) ancho = static_cast<int>(px);

  if (!dc.Rect_Visible(extension)) {
    Borra_Posiciones_Pantalla();
    return;
  }
  int i = 0;
  do {
    i = Pinta_Track(i, i, ancho, dc, primero, ultimo, color_forzado, guarda_pantalla);
  } while (i >= 0);
}

int TVolGPS::Pinta_Track(int inicio, int desde, int ancho, IDCcoord& dc, int, int, const TColorIG* color_forzado,
                         bool guarda_pantalla) {
  TThreadBlockElem uso(this, false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n == 0 || inicio < 0 || desde < 0 || inicio >= n || desde >= n) return -1;
  Reproyecta(dc.Proyeccion());
  bloques.Actualiza(puntos);
  if (guarda_pantalla) bloques.Prepara_Pantalla(puntos);
  // The segment's end is found chunk by chunk below; only what lies between
  // its start and `desde` is looked at first.
  int fin = n - 1;
  if (const int k = bloques.Primer_Tramo(puntos, inicio + 1, desde - 1); k >= 0) fin = k - 1;
  const int factor = std::max(1, static_cast<int>(dc.multiplicador));

  Trazo t(dc);
  t.color = color_forzado ? *color_forzado : TColorIG(static_cast<int>(color));
  t.ancho = ancho;
  if (const TDatosTramoTrack* tramo = puntos.Existe(inicio) ? puntos[inicio].tramo : nullptr) {
    if (tramo->color != 0 && tramo->color != 0xFFFFFFFFu) t.color = TColorIG(static_cast<int>(tramo->color));
    if (tramo->ancho > 0) t.ancho = tramo->ancho;
    if (tramo->valor > 0) {
      t.metros = tramo->valor;
      t.ancho = std::max(t.ancho, static_cast<int>(dc.Escala() * tramo->valor / factor));
    }
    if (tramo->estilo >= 0) t.estilo = tramo->estilo;
  }

  const int modo = config_global.Modo_Pintar_Puntos_Track;
  if (modo > 0 && dc.Escala() * paso_medio > kPasoPuntos) t.modo_puntos = modo;

  Recorrido r{*this, dc, t, bloques, guarda_pantalla, !dc.perspectiva, n};
  const TRectIG cliente = dc.GetClientRect();
  r.derecha = cliente.right + kMargen;
  r.abajo = cliente.bottom + kMargen;
  for (int c = desde; c <= fin; c += kTrozo) {
    int hasta = std::min(c + kTrozo, fin);
    if (const int k = bloques.Primer_Tramo(puntos, std::max(c, inicio + 1), hasta); k >= 0) fin = hasta = k - 1;
    if (hasta < c) break;
    r.Trozo(c, hasta);
  }
  return fin >= n - 1 ? -1 : fin + 1;
}
