// Extents: rectangles of positions. TRectCoord has extended-coordinate
// corners (geographic, UTM or projected) and grows point by point;
// TRectCoordf is the compact single-precision extent of vector-map
// polylines and cells. Plain values: each owner guards its own extent.
#pragma once

#include "geodesy/PuntoCoordE.hpp"
#include "platform/Export.hpp"

class TRectCoordf;

class KT_API TRectCoord {
public:
  TPuntoCoordE p1;  // minimum corner (west, south) once normalised; lowest altitude
  TPuntoCoordE p2;  // maximum corner (east, north); highest altitude
  bool rellenado;

  TRectCoord() : rellenado(false) {}
  TRectCoord(const TRectCoord& o) = default;
  TRectCoord& operator=(const TRectCoord& o) = default;
  // Geographic corners (latitudes clamped), filled; not ordered.
  TRectCoord(const TPuntoCoord& a, const TPuntoCoord& b);

  void Vacia() { rellenado = false; }
  // Grows to take p, with margin [m] on every side (below 0.1: none; with
  // a margin the rectangle turns UTM). With check an implausible point is
  // refused (false) and the corners' y values are clamped.
  bool Incre_Punto(const TPuntoCoord& p, double margen, bool check);
  bool Incre_Rect(const TRectCoord& r);
  bool Incre_Rectf(const TRectCoordf& r);
  // Edges count as inside; the filled flag is not consulted.
  bool Contiene(const TPuntoCoord& p) const;
  // Any overlap, touching edges included.
  bool Contiene_Rect(const TRectCoord& r) const;
  void Normaliza();
  bool Centro(TPuntoCoord& c) const;
  // East-west and north-south size [m]; -1 when a conversion fails.
  double Ancho() const;
  double Alto() const;
  double Lado_Mayor() const;
  bool Es_Pequenyo() const;
  double Desnivel() const;
  // Moves the corners outwards by margin [m] (as degrees on a 6 300 km
  // sphere for non-UTM corners).
  void Amplia(double margen);
  // Clip the corners' latitudes / longitudes [degrees]; the corners become
  // geographic. Unchanged when a corner cannot be converted.
  void Limita_Latitud(double min, double max);
  void Limita_Longitud(double min, double max);
  void Obten_Esquinas(TPuntoCoord esquinas[4]) const;
  bool Obten_Coords_Esquinas(double v[4]) const;
  // Corners in datum 0 [degrees].
  void Obten_Limites_Grados(double& x1, double& y1, double& x2, double& y2) const;
  // West, east, north, south in datum 0.
  void Obten_Limites(double v[4]) const;
  // Corners given in datum 0, stored in the configured datum; filled.
  void Set_Limites_Grados(double x1, double y1, double x2, double y2);

private:
  bool UTM_Cercanos() const;
  bool Esquina2_En_Zona1(TPuntoUTM& u1, TPuntoUTM& u2) const;
  void Limita(bool latitud, double min, double max);
};

// Min x, min y, max x, max y; all -1000 when empty (empty while min y < -200).
class KT_API TRectCoordf {
public:
  float x1, y1, x2, y2;

  TRectCoordf() : x1(-1000.0f), y1(-1000.0f), x2(-1000.0f), y2(-1000.0f) {}
  bool Vacio() const { return y1 < -200.0f; }
  void Incre_Punto(const TPuntoCoord& p);
  // Strictly inside, widened by margin.
  bool Contiene(const TPuntoCoord& p, double margen) const;
  bool Centro(TPuntoCoord& c) const;
  // Touching edges count.
  static bool Intersecta(const TRectCoordf& a, const TRectCoordf& b);
};
