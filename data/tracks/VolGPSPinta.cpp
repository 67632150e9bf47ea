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
#include "data/graphs/ColorVariable.hpp"

namespace {

constexpr int kTrozo = 1000;           // points per polyline call
constexpr int kMargen = 10;            // [pixels] around the client area
constexpr int kPasoMinimo = 10;        // [pixels] |dx| + |dy| between kept points
constexpr int kUltimosExactos = 20;    // the newest points of a track always drawn
constexpr double kPasoPuntos = 7.0;    // [pixels] average step below which no dots
constexpr int kNoDibujado = -10000;    // screen x of a point not drawn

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

  void Reserva(int n) {
    px = dc.SetBufferPoints(n);
    validos = dc.SetBufferAuxW(n);
    if (modo_puntos > 0) {
      colores.assign(static_cast<size_t>(n), color);
      marcas.assign(static_cast<size_t>(n), 0);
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
  // The segment's end is found chunk by chunk below, over points the chunk
  // reads anyway; only what lies between its start and `desde` is walked first.
  int fin = n - 1;
  for (int k = inicio + 1; k < desde; k++)
    if (puntos.Existe(k) && puntos[k].tramo) {
      fin = k - 1;
      break;
    }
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
  Reproyecta(dc.Proyeccion());

  const int modo = config_global.Modo_Pintar_Puntos_Track;
  if (modo > 0 && dc.Escala() * paso_medio > kPasoPuntos) t.modo_puntos = modo;

  const TRectIG cliente = dc.GetClientRect();
  const int derecha = cliente.right + kMargen, abajo = cliente.bottom + kMargen;
  auto dentro = [&](const TPointIG& p) { return p.x > -kMargen && p.x < derecha && p.y > -kMargen && p.y < abajo; };

  TPointIG previo(0, 0);
  for (int c = desde; c <= fin; c += kTrozo) {
    int hasta = std::min(c + kTrozo, fin);
    for (int k = std::max(c, inicio + 1); k <= hasta; k++)
      if (puntos.Existe(k) && puntos[k].tramo) {
        fin = hasta = k - 1;
        break;
      }
    if (hasta < c) break;
    t.Reserva(hasta - c + 1 + 3);
    int cuenta = 0;
    bool previo_dentro = false;
    for (int i = c; i <= hasta; i++) {
      if (!puntos.Existe(i)) continue;
      TPuntVol& q = puntos[i];
      // A point that starts a new piece of the track is not joined to the
      // one before it.
      if (!q.continua && i > c) {
        t.Dibuja(cuenta);
        cuenta = 0;
        previo_dentro = false;
      }
      TPointIG p;
      const char valido = static_cast<char>(dc.cvar_matrix(q.proyectado, p));
      if (guarda_pantalla) {
        q.pant_x = p.x;
        q.pant_y = p.y;
      }
      bool en = dentro(p);
      if (!en && !previo_dentro) {
        // A step that crosses the whole visible area is drawn too.
        en = (p.x < 0 && previo.x > derecha) || (previo.x < 0 && p.x > derecha) || (p.y < 0 && previo.y > abajo) ||
             (previo.y < 0 && p.y > abajo);
      }
      if (en && !previo_dentro && i > c && q.continua) {
        // The line enters from outside: the previous pixel goes first.
        t.Pon(cuenta++, previo, 1, nullptr);
        t.Pon(cuenta++, p, valido, this, i);
      } else if (en || previo_dentro) {
        bool salta = false;
        if (cuenta > 0 && i > c && en && previo_dentro && i < hasta - 1 && i < n - kUltimosExactos) {
          const TPointIG& u = t.px[cuenta - 1];
          salta = std::abs(p.x - u.x) + std::abs(p.y - u.y) < kPasoMinimo;
        }
        if (!salta) t.Pon(cuenta++, p, valido, this, i);
      }
      if (!en && previo_dentro && cuenta > 0) {
        // The line leaves the screen.
        t.Dibuja(cuenta);
        cuenta = 0;
      }
      previo = p;
      previo_dentro = en;
    }
    t.Dibuja(cuenta);
  }
  return fin >= n - 1 ? -1 : fin + 1;
}
