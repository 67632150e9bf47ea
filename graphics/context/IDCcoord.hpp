// IDCcoord: the drawing context whose inputs are map positions. A position
// (TPuntoCoord, in the working datum) is projected with the view's
// projection into plane coordinates [m], which the transform part carries
// to pixels; clicks come back through the inverse. Every element that
// paints itself on the map receives one.
//
// A failed conversion to a plane point gives (-10000, -10000); to a 3D
// plane point (-10000, -10000, 1); cvar2 gives the pixel (-10000, -10000).
//
// The context owns its projection. A projection it replaces stays alive in
// a list of the last ten retired ones, because objects drawn earlier may
// still hold a pointer to it.
//
// One thread at a time, like IDC.
#pragma once

#include <cstdint>

#include "base/VectorI.hpp"
#include "graphics/context/IDCvar.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "platform/Export.hpp"

class TProyeccion;
class TPuntoCoord;
class TPuntoGrados;
class TRectCoord;
class TRectCoordf;

class KT_API IDCcoord : public IDCvar {
 public:
  IDCcoord();
  // The projection, then every retired projection.
  ~IDCcoord() override;
  IDCcoord(const IDCcoord&) = delete;
  IDCcoord& operator=(const IDCcoord&) = delete;

  // Heading of the view [rad]; 0 here.
  virtual double Rumbo() const { return 0.0; }
  // Hooks of the view that owns the context: a repaint request, and a
  // message posted to its window. Nothing here.
  virtual void Pide_Repintar(const TTipoInvalidate* request);
  virtual void Pide_Repintar2(const TTipoInvalidate* request);
  virtual void Envia_Mensaje(unsigned int message, uintptr_t wParam);

  // Without perspective Escala(); with it the pixels per metre at the row.
  double EscalaPuntY(int row) const override;

  // Projection.
  // Null when there is none or it holds no projection.
  TProyeccion* Proyeccion() const;
  // Nothing when p is the current projection; else a copy of p (in metres)
  // becomes current and the old one is retired.
  void Set_Proyeccion(TProyeccion& p);
  // Deletes the current projection at once.
  void Proyeccion_NULL();
  int Numero_Proyecciones_Retiradas() const { return retiradas_.Numero(); }

  // Forward conversions; each answers whether the result is valid.
  bool cvar(const TPuntoCoord& c, vector2D& q) const;
  // On failure the pixel is not changed.
  bool cvar(const TPuntoCoord& c, TPointIG& q) const;
  bool cvar(const TPuntoGrados& g, TPointIG& q) const;
  // The homogeneous point before the perspective divide.
  bool cvarw(const TPuntoCoord& c, vector3D& q) const;
  // A plane point to a pixel; false without a projection.
  bool cvar2(const vector2D& plane, TPointIG& q) const;
  // The pixel rectangle spanned by r's corners (a corner that fails counts
  // as (0, 0)); false for an unfilled r or when the conversion raised.
  bool cvar(const TRectCoord& r, TRectIG& out) const;

  // Inverse conversions. With a projection (and without projected input)
  // the answer is whether the position is plausible; without one, c gets
  // the plane point as x and y and the answer is true. A failed projection
  // leaves c the empty UTM point and answers false.
  bool cvar_inv(const vector2D& pixel, TPuntoCoord& c) const;
  bool cvar_inv(const TPointIG& pixel, TPuntoCoord& c) const;
  // out = the rectangle of the two corners' positions.
  bool cvar_inv(const TRectIG& r, TRectCoord& out) const;

  // Metres per pixel; 0 when Escala() is below 1e-5.
  double EscalaMpix() const;
  // Pixels per metre at c (the scale of its row under perspective); -1
  // when c cannot be converted.
  double EscalaPunt(const TPuntoCoord& c) const;

  // Whether any part of r may show in the client area.
  bool Rect_Visible(const TRectCoord& r) const;
  // Extends r by the positions of the client area's four corners (r is not
  // emptied first).
  void GetRectProyView(TRectCoordf& r) const;
  // A dimension line from a to b labelled with their distance in the
  // user's length units.
  void CotaDistancia(const TPuntoCoord& a, const TPuntoCoord& b, int head, int i, bool filled, int offset);

  bool moviendo = false;            // the view is moving: painters draw less
  bool entrada_proyectada = false;  // positions hold plane x, y already
  // With perspective, pixels per metre at row r = base + r * pendiente.
  double escala_persp_base = 0.0;
  double escala_persp_pendiente = 0.0;
  // Read by the map painters: a transformed view draws maps cell by cell
  // through one matrix, its drawing area starting `margen_superior` pixels
  // down; `solo_buscar` asks image viewers to use only cells they hold;
  // cells still loading are accepted only while `nivel` is 2 or less.
  bool vista_transformada = false;
  int32_t margen_superior = 0;  // [pixels]
  bool solo_buscar = false;
  int32_t nivel = 1;
  // 2 while the maps being drawn mix images and vector maps, else 0.
  int32_t modo_mixto = 0;

 private:
  bool Plano(const TPuntoCoord& c, vector3D& plano) const;
  void CondenaProeccion(TProyeccion* p);

  TProyeccion* proyeccion_ = nullptr;  // owned
  VectorP<TProyeccion> retiradas_;     // owned, oldest first
};
