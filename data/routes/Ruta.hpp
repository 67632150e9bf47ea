// A route: an ordered list of route points (waypoints owned by the route)
// that the user plans, edits, measures, follows and sends to devices.
//
// Between consecutive points lies a leg: straight (the great-circle segment
// between the two points) or carried by a leg polyline owned by the leg's
// first point (TBaliza::polilinea, a TPolilineaCoords) holding the path a
// road-network calculation found or a route file stored. A route computed
// on a road network also owns a guidance table, one TPuntRutaOnRoad record
// per route point (TVectorOnRoad, RutaOnRoad.hpp), and its points hold manoeuvre codes in
// their symbol numbers.
//
// Path points: plots and distance queries see the route as route point 0,
// the points of its leg polyline, route point 1, and so on. A path point is
// addressed by its path index (0 upwards) or by (route point i, offset k):
// offset 0 is route point i, offset k >= 1 point k-1 of point i's leg
// polyline. A leg with a polyline of m points has m + 1 path points, a
// straight leg 1.
//
// Files: Ruta.cpp (construction, copying, editing), RutaMedidas.cpp
// (distances, path points, heights, area), RutaCampos.cpp (fields, popup,
// hint, field edits), RutaOnRoad.cpp (guidance), RutaNavegacion.cpp (the
// navigation step).
//
// Routes are used on the user-interface thread; code that walks a route
// while another thread may change it guards it with TThreadBlockElem.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TItemXML;
class TPolilineaCoords;
class TDifTemps;
class TProyeccion;
class segmento2D;
class TVectorOnRoad;

// FAI kinds of a route (field 1207).
enum : int32_t {
  RUTA_NO_FAI = 0,
  RUTA_FAI_TRIANGULO = 1,
};

// Route fields (catalogue codes).
enum : int {
  CAMPO_RUTA_FICHERO = 1201,
  CAMPO_RUTA_LONGITUD = 1202,
  CAMPO_RUTA_AREA = 1203,
  CAMPO_RUTA_COLOR = 1204,
  CAMPO_RUTA_ANCHO = 1205,
  CAMPO_RUTA_VALOR_TRAMO = 1206,
  CAMPO_RUTA_FAI = 1207,
  CAMPO_RUTA_DISTANCIA_FAI = 1208,
  CAMPO_PUNTO_RUTA_TRAMO = 1301,
  CAMPO_PUNTO_RUTA_DESDE_INICIO = 1302,
  CAMPO_PUNTO_RUTA_RUMBO = 1303,
  CAMPO_PUNTO_RUTA_NUMERO = 1304,
  CAMPO_PUNTO_RUTA_NOMBRE = 1305,
  CAMPO_PUNTO_RUTA_PLANEO = 1307,
};

class KT_API TRuta : public TBalizas {
public:
  explicit TRuta(TElementoGPS* padre_ = nullptr);
  // Deletes the path polyline and the guidance table, then the points (and
  // with them their leg polylines).
  ~TRuta() override;
  TRuta(const TRuta&) = delete;
  TRuta& operator=(const TRuta&) = delete;

  // --- points ---
  int Numero_Balizas() const { return puntos->Numero(); }
  TBaliza& Punto(int i) { return (*puntos)[i]; }
  const TBaliza& Punto(int i) const { return (*puntos)[i]; }
  // The route's own polyline, created empty (parent: the route) on demand.
  TPolilineaCoords* Obten_Polilinea();
  // Appends a new route point with that name and position.
  void Anyade_Punto_Nombre(const TPuntoCoord& pos, const DString& nombre_punto);
  // An unnamed point gets the list's default name with the prefix "r".
  void Nombre_Defecto_Punto(TBaliza& punto);
  // Makes leg (taken over; null: a straight leg) the leg polyline of point
  // i: a copy of the point is put in front when the leg starts more than
  // 1 m away; the leg becomes a line with the route's width, leg value and
  // colour, its extent and length recomputed.
  void Pon_Polilinea_Tramo(TPolilineaCoords* tramo, int i);
  // The leg polyline of point i; null for a straight leg or no such point.
  TPolilineaCoords* Polilinea_Tramo(int i) const;
  // Deletes point i and the leg polyline of point i-1, whose leg is gone.
  void Borra_Punto(int i);
  // Empties target's points, copies name, modified state, file word and a
  // copy of every point (waypoint assignment: leg polylines are not copied).
  static void Copia_Ruta(TRuta& destino, const TRuta& origen);
  // Exchanges the two routes' points and guidance tables.
  static void Intercambia_Puntos(TRuta& a, TRuta& b);

  // --- measures [m] ---
  // Along the route from point i to point j (i < 0 counts as 0, j past the
  // end as the last point); 0 when i is not below j.
  double Distancia_Entre(int i, int j);
  double Distancia_Hasta(int i) { return Distancia_Entre(0, i); }
  double Distancia_Desde(int i) { return Distancia_Entre(i, Numero_Balizas() - 1); }
  // Bearing [rad] from point i-1 to point i; 0 outside 1..count-1.
  double Rumbo_Tramo(int i) const;
  // [m]; -9999 (unknown altitude) takes part as a value.
  double Altura_Maxima() const;
  double Altura_Minima() const;
  // Sum of the climbs between consecutive points.
  double Desnivel_Acumulado() const;
  // [m^2] of the polygon of the points in UTM.
  double Area() const;
  // Length minus the turn-point radii (once at the ends, twice elsewhere).
  double Distancia_FAI();

  // --- guidance and navigation ---
  // Remaining time of a user on leg i with `distancia` [m] left on it:
  // false without guidance record i + 1.
  bool Tiempo_Restante(int i, double distancia, TDifTemps& tiempo_tramo, TDifTemps& total);
  // The crossing line of point i, in UTM; false for fewer than 2 points.
  bool Bisectriz_Punto(int i, segmento2D& linea) const;
  // One navigation step at position X (see RutaNavegacion.cpp): progress
  // P (leg index + fraction, -1 not started) and distance D [m] travelled
  // are the caller's state.
  bool Calcula_Navegacion_Ruta(double& progreso, double& distancia, const TPuntoCoord& pos, bool& en_polilinea,
                               TPuntoCoord& cercano, TProyeccion* proyeccion);

  // --- drawing (RutaPinta.cpp) ---
  // Draws the legs from point `primero` to point `ultimo` (negative: the
  // last point) and, with `con_puntos`, the points as waypoints. `resalte`
  // is the point shown as selected and, when non-zero, widens the pen by
  // 2; `otro` non-zero draws point 0 without selection. Up to 20 points and
  // without guidance table the straight legs are arrows; a straight leg is
  // drawn when its end is on screen or the leg before found its start on
  // screen; an FAI triangle whose FAI distance is 2 m or more draws no
  // straight legs. Nothing for a hidden route.
  void Pinta(IDCcoord& dc, int resalte, int otro, int primero, int ultimo, bool con_puntos);
  // An arrow along a leg on screen, its head 10 (a leg shorter than 20
  // pixels) or 20 pixels long, times the context's size multiplier.
  void Pinta_Flecha_Tramo(IDCcoord& dc, const TPointIG& desde, const TPointIG& hasta);
  // Light red rings of 3, 6 and 9 pixels round point i and, when i is an
  // inner point without a leg polyline, its leg in the route colour.
  void Pinta_Punto_Seleccionado(IDCcoord& dc, int i);
  // The legs behind a user at route progress `cuenta` (leg index plus
  // fraction), in the route colour 1 pixel wide.
  void Pinta_Tramos(IDCcoord& dc, double cuenta);

  // --- element operations ---
  // Pinta of the whole route with its points.
  void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) override;
  void Hint_Elemento(DString& text, int modo) override;
  void Vacia() override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  int Indice_Elemento(TElementoGPS* punto) override;
  bool Clonate(TTipoObjetoGPS tipo_, void* destino) const override;
  int TieneHijos() const override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Desplaza_Orden_hijo(TElementoGPS* hijo, int pasos) override;
  bool Get_Lista_Campo(TEnumCampo campo, VectorP<TValCampo>& valores) override;
  void TeModifique() override;
  bool Modificado() const override;
  int Dragable(int modo) const override;
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  bool Inserta_Punto(const TPuntoCoord& pos, int& indice, TElementoGPS* origen, DString& text) override;
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) override;

  // --- path points (track and route base) ---
  int Numero_Puntos() override;
  bool Existe_Punto(int i) override;
  bool Rango_Campo(TEnumCampo campo, double& minimo, double& maximo, bool, int, int) override;
  double Longitud() override;
  double Distancia_En_Indice(int indice) override;
  double Distancia_En_Punto(int punto, int offset) override;
  const char* Nombre_Punto(int i) override;
  int Indice_A_Distancia(double distancia) override;
  bool Punto_De_Indice(int indice, int& punto, int& offset) override;
  bool Valor_Campo_Punto(TEnumCampo campo, int punto, int offset, TValCampo& v, bool metrico,
                         bool con_unidad) override;
  bool Sin_Datos_OnRoad() override;

  // --- files (RutaFicheros.cpp) ---
  // Only "RTE" files are routes; any other extension fails with "Unknown
  // file format: " and the name.
  bool LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) override;
  // Saves as "RTE" (a name without folder goes into the routes folder) and
  // takes the name; false for any other extension or a route read from
  // another program's format.
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) override;
  bool Lee_RTE(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos);
  // True when every W and m record read; rejected points are dropped.
  bool Lee_RTE_Fichero(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_extremos);
  bool Guarda_RTE(DString& error);
  bool Graba_RTE(TFicheroQOR& f, DString& error);
  // A GPX "rte" element: its first "name" while the route has none, its
  // "rtept" children as route points.
  using TBalizas::Lee_GPX;
  bool Lee_GPX(TItemXML& rte, DString& error);
  // The IGC C records of the route as a competition task (the header
  // record with the declaration time, flight date, task number, point count
  // and name, then one record per point), CR LF ended, appended to out.
  void Guarda_Tarea_IGC(DString& out, const TTemps& fecha_vuelo) const;
  // One C record; the first one of a file empties the route first.
  void Lee_Linea_C_IGC(const DString& linea, bool primera);

  // --- route operations ---
  // Point fields of route point i.
  virtual bool Retorna_Val_Campo_Baliza(int punto, TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad);
  // Reverses the route; the legs keep empty polylines (their paths must be
  // computed again).
  virtual void Invierte_Ruta();
  // Exchanges points i and j; the legs that touch them lose their paths.
  virtual void Intercambia_Puntos_Ruta(int i, int j);

  // Route data.
  TBalizas* puntos;                    // the list holding the points: this route; never null
  int32_t palabra_fichero = -1;        // fourth value of a route file's "R" record
  int32_t ancho_linea = 1;             // [pixels], field 1205
  float valor_tramo = -1.0f;           // legs' width on the ground [m] (style record), field 1206
  TTempsUTC fecha_tarea;               // IGC task declaration time; null time: none
  DString numero_tarea;                // IGC task number, at most 4 characters
  bool formato_ajeno = false;          // read from another program's format: not saved under that name
  int32_t triangulo = 0;               // non-zero: painting adds the closed-triangle overlay
  TPolilineaCoords* polilinea_ruta = nullptr;  // owned; see Obten_Polilinea
  int32_t tipo_fai = RUTA_NO_FAI;      // field 1207
  TPuntoCoord memoria_inicio;          // point 0's position as of the last change; empty at first
  TVectorOnRoad* puntos_onroad = nullptr;  // guidance table (RutaOnRoad.hpp), owned; null: not routed
  int32_t numero_ruta = -1;            // the device's route number (1 to 20); -1 unset

private:
  void Vacia_OnRoad();
  bool Campo_Baliza(int punto, TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad);
  bool Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad);
  // The closed-triangle overlay: arrows round the turn points 1 .. n-2 and
  // a line from start to finish.
  void Pinta_Triangulo(IDCcoord& dc, int ancho);
  // Number of path points of leg i (m + 1, or 1 for a straight leg).
  int Cuenta_Tramo(int i) const;
  // A "p" record: a point of the last route point's leg polyline.
  void Lee_Punto_Tramo(const DString& linea, int datum, EProyeccion kind);
};

// Error of a route read from another program's format saved as "RTE".
KT_API extern const char* const Texto_No_Guarda_Ruta_Ozi;

// --- headings [rad] ---
// pi/2 - a, both ways between a mathematical angle and a heading; not
// normalised.
KT_API double AnguloMat_a_Rumbo(double a);
KT_API double Rumbo_a_AnguloMat(double a);
// a - b brought into -pi..pi (pi and -pi stay as they are).
KT_API double Diferencia_Rumbos(double a, double b);
// a brought into 0..2 pi (2 pi stays 2 pi).
KT_API double Normaliza_AnguloRad(double a);
