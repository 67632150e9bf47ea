// The track painter as it was before the block summary: it walks and
// projects every point of every chunk. The painter must draw the same
// pixels; this copy keeps the screen positions it finds apart (one per
// point, kSinPantalla where it wrote none) instead of in the points, so
// that it never disturbs the painter's own record of them. Moving-map
// tracks are not covered (the caller paints plain tracks).
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "data/graphs/ColorVariable.hpp"
#include "data/tracks/VolGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "services/Config.hpp"

namespace kt_test {

// Differs from the -10000 that Pinta_Vuelo stores in x for points of a track outside the view, so
// a test can tell "not written" from "known to be off screen".
constexpr int kSinPantalla = INT_MIN;

// Keeps references to the track and the drawing context, so both must outlive it. Pinta_Vuelo
// settles the line width and walks the segments; Pinta_Track draws one segment in chunks and hands
// its runs of points to Trazo.
class PintaTrackReferencia {
public:
  PintaTrackReferencia(TVolGPS& v, IDCcoord& dc) : v_(v), dc_(dc) {}

  // Pinta_Vuelo(0, dc, 0, -1, nullptr, true) of a plain track.
  void Pinta_Vuelo() {
    // Done before the early returns, so that pantalla has one entry per point even when nothing is
    // painted.
    pantalla.assign(static_cast<size_t>(v_.puntos.Numero()), TPointIG(kSinPantalla, kSinPantalla));
    if (!v_.Visible() || dc_.perspectiva || v_.puntos.Numero() == 0) return;
    int ancho = v_.ancho_linea;
    double metros = v_.ancho_linea_m;
    if (v_.tipo_vuelo == 1 && metros < 0) metros = config_global.Espesor_m_Track_MovingMap;
    // Metres become pixels, divided by the multiplier because Dibuja multiplies the width by it
    // again. With a scale of 0.5, 20 m and a multiplier of 1 this gives 10, which replaces a width
    // of 3. Negative metres leave the pixel width alone.
    const double px = dc_.Escala() * metros / std::max(1, static_cast<int>(dc_.multiplicador));
    if (px > ancho && px > 2.0) ancho = static_cast<int>(px);
    if (!dc_.Rect_Visible(v_.extension)) {
      for (int i = 0; i < v_.puntos.Numero(); i++)
        if (v_.puntos.Existe(i)) pantalla[static_cast<size_t>(i)].x = -10000;
      return;
    }
    int i = 0;
    do {
      // Each call paints one segment and returns the first index of the next, or -1 after the
      // last.
      i = Pinta_Track(i, i, ancho);
    } while (i >= 0);
  }

  std::vector<TPointIG> pantalla;

private:
  static constexpr int kTrozo = 1000, kMargen = 10, kPasoMinimo = 10, kUltimosExactos = 20;
  static constexpr double kPasoPuntos = 7.0;

  // One run of points waiting to be drawn, with the pen of its segment. Pon fills it and Dibuja
  // draws the first n entries; the caller keeps the count.
  struct Trazo {
    IDCcoord& dc;
    TColorIG color;
    int ancho = 1;
    int estilo = 0;
    double metros = -1.0;
    int modo_puntos = 0;
    TPointIG* px = nullptr;
    char* validos = nullptr;
    std::vector<TColorIG> colores;
    std::vector<uint8_t> marcas;
    std::unique_ptr<TColorVariableParams> rampa;

    explicit Trazo(IDCcoord& d) : dc(d) {}
    void Reserva(int n) {
      // Both buffers belong to the context and are asked for again at each chunk, so modo_puntos
      // must be set before this call for the colour and mark lists to get their size.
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
    // A null v marks a point that is there just to bring the line in from outside: it takes the
    // base colour and no climb mark, so mode 2 draws no square on it.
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
      dc.SetPen(color, ancho * dc.multiplicador, estilo);
      // A single point makes no line, but may still get its square below.
      if (n >= 2) dc.Polyline(px, n, nullptr, 1);
      if (modo_puntos <= 0) return;
      for (int k = 0; k < n; k++) {
        if (modo_puntos == 2 && !marcas[static_cast<size_t>(k)]) continue;
        const TColorIG& c = colores[static_cast<size_t>(k)];
        dc.SetPen(c, 1, 0);
        dc.SetBrush(c);
        dc.Rectangle(TRectIG(px[k].x - 3, px[k].y - 3, px[k].x + 3, px[k].y + 3));
      }
    }
  };

  // Paints the segment that starts at inicio, from point desde on. Returns the start of the next
  // segment, or -1 at the end of the track or for indexes out of range.
  int Pinta_Track(int inicio, int desde, int ancho) {
    VectorQ<TPuntVol>& puntos = v_.puntos;
    const int n = puntos.Numero();
    if (n == 0 || inicio < 0 || desde < 0 || inicio >= n || desde >= n) return -1;
    int fin = n - 1;
    for (int k = inicio + 1; k < desde; k++)
      if (puntos.Existe(k) && puntos[k].tramo) {
        fin = k - 1;
        break;
      }
    const int factor = std::max(1, static_cast<int>(dc_.multiplicador));
    Trazo t(dc_);
    t.color = TColorIG(static_cast<int>(v_.color));
    t.ancho = ancho;
    if (const TDatosTramoTrack* tramo = puntos.Existe(inicio) ? puntos[inicio].tramo : nullptr) {
      // Colours 0 and 0xFFFFFFFF stand for "none of its own" and keep the track's colour.
      if (tramo->color != 0 && tramo->color != 0xFFFFFFFFu) t.color = TColorIG(static_cast<int>(tramo->color));
      if (tramo->ancho > 0) t.ancho = tramo->ancho;
      if (tramo->valor > 0) {
        t.metros = tramo->valor;
        t.ancho = std::max(t.ancho, static_cast<int>(dc_.Escala() * tramo->valor / factor));
      }
      if (tramo->estilo >= 0) t.estilo = tramo->estilo;
    }
    // Must come before the loop, which reads each point's proyectado.
    v_.Reproyecta(dc_.Proyeccion());
    const int modo = config_global.Modo_Pintar_Puntos_Track;
    if (modo > 0 && dc_.Escala() * v_.paso_medio > kPasoPuntos) t.modo_puntos = modo;
    const TRectIG cliente = dc_.GetClientRect();
    const int derecha = cliente.right + kMargen, abajo = cliente.bottom + kMargen;
    auto dentro = [&](const TPointIG& p) { return p.x > -kMargen && p.x < derecha && p.y > -kMargen && p.y < abajo; };
    TPointIG previo(0, 0);
    for (int c = desde; c <= fin; c += kTrozo) {
      // The end is inclusive and the next chunk starts on it, so the lines join: with fin 2500 the
      // chunks are 0-1000, 1000-2000 and 2000-2500.
      int hasta = std::min(c + kTrozo, fin);
      // Point inicio carries the data of this very segment and is skipped. The next point with
      // segment data ends both the chunk and the segment just before it.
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
        // A point that does not continue the line closes the run, so no stroke joins it to the one
        // before.
        if (!q.continua && i > c) {
          t.Dibuja(cuenta);
          cuenta = 0;
          previo_dentro = false;
        }
        TPointIG p;
        const char valido = static_cast<char>(dc_.cvar_matrix(q.proyectado, p));
        pantalla[static_cast<size_t>(i)] = p;
        bool en = dentro(p);
        if (!en && !previo_dentro) {
          // Two points off opposite sides of the screen may have a line between them that crosses
          // it, so the point is treated as inside.
          en = (p.x < 0 && previo.x > derecha) || (previo.x < 0 && p.x > derecha) || (p.y < 0 && previo.y > abajo) ||
               (previo.y < 0 && p.y > abajo);
        }
        if (en && !previo_dentro && i > c && q.continua) {
          // The previous point was off screen and not stored; adding it lets the line enter from
          // the edge.
          t.Pon(cuenta++, previo, 1, nullptr);
          t.Pon(cuenta++, p, valido, &v_, i);
        } else if (en || previo_dentro) {
          bool salta = false;
          if (cuenta > 0 && i > c && en && previo_dentro && i < hasta - 1 && i < n - kUltimosExactos) {
            const TPointIG& u = t.px[cuenta - 1];
            // Thins close points by the sum of both distances: from (100,100), (104,105) is 9 away
            // and skipped, (105,105) is 10 away and kept. The chunk's last two points and the
            // track's last 20 are exempt.
            salta = std::abs(p.x - u.x) + std::abs(p.y - u.y) < kPasoMinimo;
          }
          if (!salta) t.Pon(cuenta++, p, valido, &v_, i);
        }
        // The point just stored is the first one outside; the run ends with it so that the line
        // reaches the edge.
        if (!en && previo_dentro && cuenta > 0) {
          t.Dibuja(cuenta);
          cuenta = 0;
        }
        previo = p;
        previo_dentro = en;
      }
      t.Dibuja(cuenta);
    }
    // fin is at least inicio, so the index returned is past this segment's start and Pinta_Vuelo's
    // loop ends.
    return fin >= n - 1 ? -1 : fin + 1;
  }

  TVolGPS& v_;
  IDCcoord& dc_;
};

}  // namespace kt_test
