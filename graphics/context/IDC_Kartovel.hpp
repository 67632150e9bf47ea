// IDC_Kartovel: the drawing context of a map view. An IDCcoord whose
// transform is built from the view's state (origin, scale, heading and the
// optional 3D tilt) and a TZoomScrolls whose zoom, pan, rotate and tilt
// gestures it carries out. It keeps the scale within bounds, centres the
// view on a position or fits a rectangle of positions into it, pins a
// position to a pixel (also under perspective), and records when the user
// last moved the view so that the view holds still for 10 seconds before
// following the GPS position again.
//
// The view transform, applied right to left to a plane point [m]:
//   perspective (3D only) * correction * origin * scale * rotation * base
// The owner sets the base matrix (identity by default: plane y grows down
// the screen), the fixed rectangle and the whole-area rectangle.
//
// The order of the virtual operations is part of the library's interface:
// append, never reorder. User-interface thread only.
#pragma once

#include <cstdint>

#include "base/TMatriz3.hpp"
#include "base/Temps.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "graphics/context/ZoomScrolls.hpp"
#include "platform/Export.hpp"

class TPuntoCoord;

// Scale limits [pixels per plane unit] while limita_escala is set.
constexpr double kEscalaMinima = 1e-5;
constexpr double kEscalaMaxima = 5000.0;
// Tilt of the 3D view [rad]: 0 .. kInclinacionMaxima.
constexpr double kInclinacionMaxima = 0.87;
// How long the view holds still after the user moved it [s].
constexpr double kSegundosQuieta = 10.0;

class KT_API IDC_Kartovel : public IDCcoord, public TZoomScrolls {
 public:
  IDC_Kartovel();
  ~IDC_Kartovel() override;

  // The fixed rectangle's size.
  void Obten_Tamany_View(int& w, int& h) const override;
  // The fixed rectangle when in use, else (0, 0, w, h) of Obten_Tamany_View.
  TRectIG GetClientRect() const override;
  double Rumbo() const override { return rumbo; }
  // The reported scale becomes s.
  virtual void Cambio_Escala(double s);
  // The reported scale.
  double Escala() const override { return escala_reportada; }

  // TZoomScrolls operations carried out on this view.
  void Vista_Movida(const TPointIG& offset) override;
  void Gira_Arrastrando(const vector2D& d) override;
  void Inclina_Arrastrando(const vector2D& d) override;
  void Fin_Desplazamiento(bool repaint) override;
  void Calcula_Rect_Vista() override;
  void Calcula_Rect_Total() override;
  void Zoom_Escala(double f, const TTipoInvalidate* request) override;
  bool Pixel_a_Plano(const TPointIG& p, vector2D& q) const override { return cvar_inv_matrix(p, q); }
  bool Plano_a_Pantalla(const vector2D& p, vector2D& q) const override { return cvar_matrix(p, q); }
  bool Plano_a_Pixel(const vector2D& p, TPointIG& q) const override { return cvar_matrix(p, q); }

  // Rebuilds the view transform and its inverse; false (inverse as it
  // was) when the transform cannot be inverted.
  bool Calcula_Matriz_Vista();
  // Centres the view on c at `scale` [pixels per metre] (under
  // perspective only the place changes).
  void Centra_En(const TPuntoCoord& c, double scale);
  // Fits r into the view (at 90 % with margin): the box that holds r on
  // the view's plane, centred, fills the view's width or its height.
  // Nothing for a rectangle without a centre or below 1 m a side.
  void Zoom_A_Rect(const TRectCoord& r, bool margin);
  // Fits the rectangle of the last Zoom_A_Rect again, into the view's
  // drawing area as it is now, when the view has not moved since; false
  // (nothing done) otherwise.
  bool Reajusta();
  // Moves the view until c falls on the target pixel (to 0.01 pixel).
  void Ajusta_Punto_A_Pixel(const TPuntoCoord& c, const TPointIG& target, const TTipoInvalidate* request);
  // The position at the view's centre and the scale; false, scale 0, c
  // unchanged without a projection.
  bool Obten_Centro(TPuntoCoord& c, double& scale) const;
  // The user moved the view: hold still for 10 seconds from now.
  void Inicia_Tiempo_Desplazado();

  bool movido_usuario = false;   // the user moved the view (pan, cursor keys, overview)
  TTempsUTC quieta_hasta;        // end of the hold after the last user move
  TMatriz3 matriz_base;          // last factor of the view transform, set by the owner
  TMatriz3 matriz_escala;
  TMatriz3 matriz_correccion;    // translations of Centra_En and Ajusta_Punto_A_Pixel
  TMatriz3 matriz_origen;
  TMatriz3 matriz_rotacion;
  TMatriz3 matriz_libre;         // not part of the product
  TMatriz3 matriz_perspectiva;   // the 3D tilt about the view centre
  double escala = 1.0;           // [pixels per plane unit]
  double factor_escala = 1.0;    // second factor of the main view's scale
  double rumbo = 0.0;            // heading of the view [rad]
  double rotacion = 0.0;         // rumbo - rotacion_offset, as last built
  double rotacion_offset = 0.0;
  double inclinacion = kInclinacionMaxima;  // tilt of the 3D view [rad]
  bool repintar_pendiente = true;  // the scale or place changed
  bool sigue_arrastre = false;     // Vista_Movida records the drag offset
  bool limita_escala = true;
  int32_t arrastre_x = 0, arrastre_y = 0;  // offset of the current pan [pixels]
  TRectCoord rect_total_coord;   // everything the view can show, set by the owner
  bool usa_rect_fijo = false;
  TRectIG rect_fijo;             // the drawing area while usa_rect_fijo is set
  double escala_reportada = 1.0;

 private:
  // The last fit, and the view transform it left.
  struct Ajuste {
    TRectCoord rect;
    bool margen = false;
    TMatriz3 matriz;
    bool hecho = false;
  };

  void Extension_En_Plano(const TRectCoord& r, TPuntoCoord& centro, double& w, double& h) const;
  void Corrige(const vector2D& d);
  bool Paso_Ajuste(const TPuntoCoord& c, const TPointIG& target, vector2D& p);
  void Marca_Movido();

  Ajuste ajuste;
};
