// Calibration points of a map: each an image pixel and the coordinate shown
// there, with the values the fit derives from them.
#pragma once

#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "platform/Export.hpp"

class KT_API TPuntoUnion {
public:
  vector2D pixel{-1.0, -1.0};             // x right, y down [pixels]
  vector2D pixel_ajuste{0.0, 0.0};        // (x, -y), written when the matrices are built
  TPuntoCoordE coord;                     // as given, in the map's datum
  TPuntoCoordE coord_trabajo;             // in the configured datum
  vector2D proyectado{0.0, 0.0};          // in the map's projection, without the offset
  vector2D proyectado_dado{-1.0, -1.0};   // given directly by a file
  unsigned char activo = 1;

  // Enabled, and both pixel coordinates -0.5 or more.
  bool Usable() const { return activo != 0 && pixel.x >= -0.5 && pixel.y >= -0.5; }
};

// Owning list, first index 0; a new list holds two placeholder points.
class KT_API TPuntosUnion : public VectorP<TPuntoUnion> {
public:
  TPuntosUnion();
  ~TPuntosUnion() override;
  TPuntosUnion(const TPuntosUnion&) = delete;
  TPuntosUnion& operator=(const TPuntosUnion&) = delete;
  // Frees every point.
  void Vacia() { Borra_Todo(true); }
  // A new point appended; returns it.
  TPuntoUnion& Anyade() { return *Inserta_Nuevo_En_VectorP(-1); }
};
