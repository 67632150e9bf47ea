// The common base of waypoint files, routes and tracks: sequences of
// positions drawn as lines, plotted, replayed and measured point by point.
//
// A path point is a position along the drawn line: for a route a route
// point and an offset on the leg that follows it, for a track or a waypoint
// file simply the point index. Every query has a neutral default (no
// points, no times, no length); routes and tracks override them.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Temps.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class TColorVariableParams;

class KT_API TTrackRutaBase : public TElementoGPS {
public:
  TTrackRutaBase(TTipoObjetoGPS tipo_, TElementoGPS* padre_);
  ~TTrackRutaBase() override;

  virtual int Numero_Puntos();                                  // 0
  virtual int Punto_En_Tiempo(const TTempsUTC& t);              // -1
  virtual bool Existe_Punto(int i);                             // false
  virtual bool Rango_Campo(TEnumCampo campo, double& minimo, double& maximo, bool, int, int);  // false
  virtual bool Sin_Tiempos();                                   // true
  virtual TTempsLocal Tiempo_Local_Punto(int i);                // null time
  virtual TTempsUTC Tiempo_UTC_Punto(int i);                    // null time
  virtual TTempsUTC Tiempo_UTC_Punto2(int, int i);              // Tiempo_UTC_Punto(i)
  virtual double Longitud();                                    // [m], 0
  virtual double Distancia_En_Indice(int indice);               // [m], 0
  virtual double Distancia_En_Punto(int, int indice);           // Distancia_En_Indice(indice)
  virtual const char* Nombre_Punto(int i);                      // null
  virtual int Cuenta_Auxiliar();                                // 1
  virtual int Indice_A_Distancia(double distancia);             // -1
  virtual bool Punto_De_Indice(int indice, int& punto, int& offset);  // false
  virtual bool Valor_Campo_Punto(TEnumCampo campo, int punto, int offset, TValCampo& v, bool, bool);  // false
  virtual bool Sin_Datos_OnRoad();                              // true
  // Whether the element holds data for a profile graph: true here (a
  // waypoint file, a route); a track once a point carried an altitude.
  virtual bool Tiene_Datos_Grafica();                           // true

  uint32_t color = 0;    // TColorIG word of the line
  uint32_t segundo = 0;  // not used by the base
  // Colours the samples of the element's profile graph by the value of a
  // field (setting "Colorear" of section "Campos"); null: plain curves.
  // Shared by copies: a ramp carries its own lock.
  std::shared_ptr<TColorVariableParams> rampa_color;
};
