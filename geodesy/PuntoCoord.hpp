// The position value: geographic longitude and latitude in degrees (double),
// altitude and one auxiliary value (float). Carries no datum: operations
// that need one take an index of the datum table, -1 = the configured datum.
//
// Longitude 200.0 marks "no position". Plain value: any thread.
#pragma once

#include "geodesy/EProyeccion.hpp"
#include "platform/Export.hpp"

class vector2D;
struct vector2Df;
class vector3D;
class TFicheroQOR;
class TPuntoGrados;
class TPuntoUTM;
class DString;
class TPalabrasStr;
template <class T>
class Vector;

// Distance methods of TPuntoCoord::Distancia and Distancia_Metodo.
enum {
  DIST_UTM = 0,          // planar in UTM (zones up to 2 apart), else sphere
  DIST_ESFERA = 1,       // sphere of 6 371 000 m, law of cosines: the usual one
  DIST_ESFERA2 = 2,      // the same
  DIST_ELIPSOIDE = 3,    // mid-latitude formula on the ellipsoid of datum 0
  DIST_PLANA = 4,        // flat degrees scaled by the cosine of the first latitude
  DIST_ESTIMADA = 5      // quick estimate
};

class KT_API TPuntoCoord {
public:
  float altura;  // [m]
  float aux;     // carried, never interpreted (auxiliary value 2)
  double x;      // longitude [degrees], east positive
  double y;      // latitude [degrees], north positive

  TPuntoCoord() : altura(0), aux(0), x(200.0), y(0) {}
  TPuntoCoord(double lon, double lat, float alt = 0) : altura(alt), aux(0), x(lon), y(lat) {}
  TPuntoCoord(const TPuntoCoord&) = default;
  TPuntoCoord& operator=(const TPuntoCoord&) = default;
  // x, y and the altitude (narrowed); aux unchanged.
  TPuntoCoord& operator=(const TPuntoGrados& g);
  // Through the UTM inverse with the configured datum; aux unchanged. A
  // failed conversion is not reported: x and y are then left as they were.
  TPuntoCoord& operator=(const TPuntoUTM& u);

  double Get_x() const { return x; }
  double Get_y() const { return y; }
  float GetAltura() const { return altura; }
  void SetAltura(float a) { altura = a; }
  void Set_xy(const vector2D& v);
  void Set_xy(const vector2Df& v);

  // Makes the point "no position" through y = 100.
  void Vacia() { y = 100.0; }
  // |x| < 190 and |y| < 90, both strict.
  bool Rellenado() const;
  // |x| <= 182, |y| <= 90 and not the null point (both below 1e-6).
  bool Verifica_NoAberrante() const;
  EProyeccion GetTipoCoord() const { return PROY_LATLON; }
  bool Es_Region_Polar() const { return false; }

  // i = 2: the auxiliary value; any other i: -1 (get) / nothing (set).
  double GetDatoAux(int i) const;
  void SetDatoAux(int i, double v);

  // a when a.x < b.x (maximo: a.x > b.x), else b.
  static TPuntoCoord minimo_CoordX(const TPuntoCoord& a, const TPuntoCoord& b);
  static TPuntoCoord maximo_CoordX(const TPuntoCoord& a, const TPuntoCoord& b);
  static double minimo_CoordY(const TPuntoCoord& a, const TPuntoCoord& b);
  static double maximo_CoordY(const TPuntoCoord& a, const TPuntoCoord& b);
  // Clamp x to [-180, 180], y to [-90, 90].
  void Asegura_LimitesX();
  void Asegura_LimitesY();

  // g = x, y, altitude; the datum plays no part. True.
  bool A_Grados(TPuntoGrados& g, int datum) const;
  // UTM in datum (no shift), zone from the longitude, letter from the
  // latitude. Always true, as callers expect; a failure leaves u as the
  // conversion left it.
  bool A_UTM(TPuntoUTM& u, int datum) const;
  // Datum shift from -> to; nothing within 0.1 degree of a pole or when the
  // shift fails.
  void Convierte_Datum(int from, int to);

  // Distance [m] to other by method (DIST_*); unknown methods give 0.
  double Distancia(const TPuntoCoord& other, int metodo) const;
  // Initial bearing towards other [rad, clockwise from north] on the
  // configured datum's ellipsoid: due north gives 2 pi, the point itself 0,
  // -1 when the computation fails.
  double Calcula_Rumbo(const TPuntoCoord& other) const;
  // d = other - this in UTM metres, in this point's zone; false (d = 0, or
  // untouched when a point is implausible) on failure.
  bool Diferencia_UTM(const TPuntoCoord& other, vector2D& d) const;
  // out = the point reached at bearing [rad, clockwise from grid north] and
  // distance [m] in this point's UTM zone; out keeps its aux value and takes
  // this altitude.
  void Punto_a_Rumbo_Distancia(TPuntoCoord& out, double rumbo, double distancia) const;
  // Adds d (easting, northing, altitude [m]) through UTM. True.
  bool Efectua_Offset(const vector3D& d);

  // Token form through the file object (text or binary tokens as the file
  // was opened). Kind 0: the point's UTM form as TPuntoUTM writes it
  // (easting, northing, altitude float, zone number, band letter); any
  // other kind: longitude, latitude, altitude as three doubles. A token cut
  // short, a value that is not finite, a longitude beyond 182 or latitude
  // beyond 90 degrees, or a zone outside 1..60 fails and leaves the point
  // unchanged.
  bool Lee(TFicheroQOR& f, EProyeccion kind);
  void Graba(TFicheroQOR& f, EProyeccion kind) const;

  // Standard text of the waypoint, route and track files (PuntoCoordTexto.cpp).
  // Kind 0: zone text ("31T"), easting and northing [m], southern northings
  // with 10 000 000 m more than the UTM value; kind 1: zone "A", longitude
  // and latitude. Other kinds: false. The datum plays no part.
  bool A_ProyStandard(EProyeccion tipo, DString& zona, double& px, double& py, int datum) const;
  bool Lee_ProyStandard(EProyeccion tipo, const char* zona, double px, double py, int datum);
  // Appends zone, separator, the two values ("A,41.3850000000\xBAN,2.1700000000\xBAE");
  // sets out's float precision (10 for kind 1, else 1).
  void Graba_Str(DString& out, const char* separador, EProyeccion tipo) const;
  // Reads zone and two values from a text split at any of the separators, or
  // from words first..first+2 of a list (false when they are not there). A
  // value word with N or S after its first character puts latitude first.
  bool Lee_Str(DString& text, const char* separadores, EProyeccion tipo);
  bool Lee_Str(Vector<DString>& palabras, int primera, EProyeccion tipo);
  bool Lee_Str(TPalabrasStr& palabras, int primera, EProyeccion tipo);
  // Display text in a coordinate kind (PROY_*; without kind: the setting
  // "Sistema"): UTM "31T  x=431234  y=4581234", geographic in the configured
  // angle format, other grids with their zone text; tabs between the parts
  // instead of the labels. Empty for a point without position; "---" when
  // the grid cannot place it.
  void Coord_a_String(EProyeccion tipo, DString& out, bool tabs) const;
  void Coord_a_String(DString& out, bool tabs) const;
  // Single coordinates as the "Sistema" setting shows them: the longitude
  // (appends zone and easting in UTM) / the latitude (the northing in UTM).
  void Coord_a_String_X(DString& out) const;
  void Coord_a_String_Y(DString& out) const;
  // Appends " x=", x, "y=", y in out's float precision.
  void Coord_a_String_Debug(DString& out) const;
};

// Distance [m] between two geographic points by method (see DIST_*);
// method 3 uses datum 0's ellipsoid.
KT_API double Distancia_Metodo(const TPuntoGrados& p1, const TPuntoGrados& p2, int metodo);
