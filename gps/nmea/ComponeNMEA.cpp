/*
 * Turns fixes, track points and satellite channels into sentence text. The record composers append
 * fields strictly in sentence order behind the identifier, which is field 0, so inserting or
 * dropping one shifts the numbers the parsers read by. Position goes through one helper, whose
 * datum argument decides whether the coordinates are converted. The satellite sentence uses no
 * record and is written straight into a string.
 */
#include "gps/nmea/ComponeNMEA.hpp"

#include <cmath>
#include <initializer_list>

#include "base/DString.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/PosicionNMEA.hpp"

namespace {

// Latitude, NS, longitude, EW in `datum` (-1: no datum change).
void Anyade_Posicion(TMensajeNMEA& m, const TPuntoCoord& p, int datum) {
  DString lat, ns, lon, ew;
  Posicion_a_Textos_NMEA(p, lat, ns, lon, ew, datum);
  m.Anyade_Campo(lat);
  m.Anyade_Campo(ns);
  m.Anyade_Campo(lon);
  m.Anyade_Campo(ew);
}

DString Numero(const char* formato, double v) {
  DString t;
  t.Dsprintf(formato, v);
  return t;
}

// Whole seconds of a time field, held to what "%02d" shows.
int Segundos(const TTemps& t) { return static_cast<int>(Segundos_Usables(t.segundos)); }

}  // namespace

void Compone_GGA(TMensajeNMEA& m, const TDatosGPSActual& d) {
  // The identifier is compared with its talker, so only a record whose field 0 is exactly "GPGGAM"
  // gets the three extra fields.
  const bool ggam = m.Campos.Numero() > 0 && m.Campos[0] == "GPGGAM";
  DString hora;
  hora.Dsprintf("%02d%02d%02d", d.Hora.hora, d.Hora.minuto, Segundos(d.Hora));
  m.Anyade_Campo(hora);
  Anyade_Posicion(m, d.Punto, -1);
  for (const char* f : {"1", "5", "0"}) m.Anyade_Campo(f);
  m.Anyade_Campo(Numero("%.1f", d.Punto.altura));
  for (const char* f : {"M", "0", "M", "0", "0"}) m.Anyade_Campo(f);
  if (!ggam) return;
  // Knots, as the GGAM reader takes them.
  const double nudos = TUnidades().Convierte(d.Velocidad, MAG_VELOCIDAD, 20, 23);
  // These land in fields 15 to 17, where Lee_GGAM looks for them. A literal "-1" keeps "not
  // reported" apart from a real zero, and that reader leaves it unconverted.
  m.Anyade_Campo(d.Velocidad < 0 ? DString("-1") : Numero("%.2f", nudos));
  m.Anyade_Campo(d.Rumbo < 0 ? DString("-1") : Numero("%.1f", d.Rumbo * 180.0 / M_PI));
  m.Anyade_Campo(Texto_Campo_NMEA(d.Nombre.c_str()));
}

void Compone_TRK_Magellan(TMensajeNMEA& m, const TPuntVol& p) {
  Anyade_Posicion(m, p.coord, 0);
  DString t;
  t.Dsprintf("%d", static_cast<int>(p.Altitud_Preferida()));
  m.Anyade_Campo(t);
  m.Anyade_Campo("M");
  t.Dsprintf("%02d%02d%02d.00", p.tiempo.hora, p.tiempo.minuto, Segundos(p.tiempo));
  m.Anyade_Campo(t);
  m.Anyade_Campo("A");
  // The empty name still has to be appended: it holds field 9, so that the date falls in field 10,
  // where Lee_TRK_Magellan reads it.
  m.Anyade_Campo("");
  // Two digits of the year: 2024 gives "24", and Lee_TRK_Magellan adds 2000 back.
  t.Dsprintf("%02d%02d%02d", p.tiempo.dia, p.tiempo.mes, p.tiempo.anyo % 100);
  m.Anyade_Campo(t);
}

void Compone_Comando_MLR(TMensajeNMEA& m, const TPuntoCoord& p, bool marca) {
  Anyade_Posicion(m, p, -1);
  m.Anyade_Campo(marca ? "EEEEEEFC" : "EEEEEEFA");
}

void Compone_QORSIRFGSV(DString& texto, int canales, const TCanalSatelite (&canal)[kCanalesSIRFGSV]) {
  texto = "$QORSIRFGSV,";
  texto << canales << ",12,";
  // All 12 channels are written whatever canales says; that number only goes into the head of the
  // sentence.
  for (const TCanalSatelite& c : canal) {
    texto << c.satelite << ',' << c.elevacion << ',' << c.azimut << ',' << (c.estado == 191 ? 0.8 : 0.2) << ",1,";
  }
}
