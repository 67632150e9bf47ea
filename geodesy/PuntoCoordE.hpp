// The extended coordinate: a position held in any coordinate kind
// (EProyeccion): longitude and latitude [degrees] for kind 1, UTM easting
// and northing [m] with their zone for kind 0, the grid x and y [m] of the
// projection of that type otherwise. The corner type of rectangles.
//
// Conversions to and from other kinds look the projection of the kind up
// among the projection classes and the catalogue's prototypes; -1 as a
// datum means the configured datum. Plain value, no locks.
#pragma once

#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/Export.hpp"

class TPuntoGrados;

class KT_API TPuntoCoordE {
public:
  TPuntoCoord valor;
  TPuntoCoord* ref;  // always this object's own value
  signed char tipo;  // EProyeccion of x and y: -128..127
  TZona zona;        // meaningful for kind 0

  TPuntoCoordE() : ref(&valor), tipo(PROY_LATLON) {}
  TPuntoCoordE(const TPuntoCoord& p) : valor(p), ref(&valor), tipo(PROY_LATLON) {}
  TPuntoCoordE(const TPuntoCoordE& o) : valor(o.valor), ref(&valor), tipo(o.tipo), zona(o.zona) {}
  TPuntoCoordE& operator=(const TPuntoCoordE& o);
  // Kind 1; the zone unchanged.
  TPuntoCoordE& operator=(const TPuntoCoord& p);
  // Kind 1: x, y and the altitude; aux and zone unchanged.
  TPuntoCoordE& operator=(const TPuntoGrados& g);
  // Kind 0: easting, northing, zone and altitude.
  TPuntoCoordE& operator=(const TPuntoUTM& u);

  EProyeccion GetTipo() const { return tipo; }
  double Get_x() const { return ref->x; }
  double Get_y() const { return ref->y; }

  // Geographic degrees in datum; false when the kind has no projection or
  // its inverse fails.
  bool A_Grados(TPuntoGrados& g, int datum) const;
  // UTM in datum, zone from the position. True whatever the conversions
  // give (callers rely on it).
  bool A_UTM(TPuntoUTM& u, int datum) const;
  // The position as geographic degrees (configured datum); the stored value
  // when the conversion fails.
  TPuntoCoord A_PuntoCoord() const;
  bool A_PuntoCoord(TPuntoCoord& p) const;
  // Into kind k. Without convert only the kind changes. With convert the
  // position goes through geographic degrees; a kind without projection
  // gives x = y = 0 in kind k (true); a failed projection gives x = y = 0
  // in the old kind (false).
  bool Convierte_Tipo(EProyeccion k, bool convert, int datum);
  // Reproject: into UTM zone z (kind 0); else only the zone is set.
  void Set_Zona(const TZona& z, bool reproject);
  // Datum shift, keeping the kind; nothing within 0.1 degree of a pole or
  // when a conversion or the shift fails.
  void Convierte_Datum(int from, int to);
  // Kind 1: latitude into [-90, 90]; kind 0: the northing within the UTM
  // limit of its own hemisphere (southern northings carry their false
  // northing and are never moved by it).
  void Asegura_LimitesY();

  // -1, 0 or 1 (Compara_X: west to east, across UTM zones by zone number;
  // Compara_Y: south to north, UTM northings from the equator, so a
  // southern northing of 9 990 000 m lies south of a northern 10 000 m).
  static int Compara_X(const TPuntoCoordE& a, const TPuntoCoordE& b);
  static int Compara_Y(const TPuntoCoordE& a, const TPuntoCoordE& b);
  // Of b taken into a's kind (a itself when b cannot be); the y forms
  // compare Norte_Signado and give the y of the one chosen.
  static TPuntoCoordE minimo_CoordX(const TPuntoCoordE& a, const TPuntoCoordE& b);
  static TPuntoCoordE maximo_CoordX(const TPuntoCoordE& a, const TPuntoCoordE& b);
  static double minimo_CoordY(const TPuntoCoordE& a, const TPuntoCoordE& b);
  static double maximo_CoordY(const TPuntoCoordE& a, const TPuntoCoordE& b);

  // y measured from the equator: kind 0 gives southern northings less their
  // false northing (negative), any other kind y itself. Set_Norte_Signado
  // stores such a value back, switching a UTM point's band letter to the
  // hemisphere the value lies in, so extents may cross the equator.
  double Norte_Signado() const;
  void Set_Norte_Signado(double s);

private:
  TPuntoUTM Como_UTM() const;
};
