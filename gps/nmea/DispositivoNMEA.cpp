/*
 * Reads logged track points out of two device sentences into a point record. Both parsers work in
 * the same order: field count first, then position, then altitude, then time and date, and the
 * first two steps throw when they fail. Optional parts that are too short are skipped instead, so
 * the caller's point may keep earlier values there. Fixed-width parts are cut out by one
 * bounds-checked helper.
 */
#include "gps/nmea/DispositivoNMEA.hpp"

#include <cstdlib>
#include <cstring>

#include "base/DString.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/PosicionNMEA.hpp"

namespace {

[[noreturn]] void Error(TMensajeNMEA& m, const char* texto) {
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto, m.Texto.c_str());
}

// Position from fields 1-4 in `datum` (-1: none) into p, or the error.
void Posicion(TMensajeNMEA& m, TPuntoCoord& p, int datum, const char* error) {
  if (!Textos_a_Posicion_NMEA(m.Campo(1), m.Campo(2), m.Campo(3), m.Campo(4), p, datum)) Error(m, error);
}

bool Es_Pies(const char* unidad) { return unidad[0] == 'f' || unidad[0] == 'F'; }

// Integer of characters [a, a + n) of texto (0-based), or -1 when any of
// them is missing.
int Entero(const char* texto, int largo, int a, int n) {
  // The check keeps memcpy inside the text. n must stay below 16 to leave room for the ending
  // zero; the callers here ask for at most 6.
  if (a + n > largo) return -1;
  char buf[16];
  std::memcpy(buf, texto + a, static_cast<size_t>(n));
  buf[n] = 0;
  return std::atoi(buf);
}

}  // namespace

void Lee_TRK_Magellan(TMensajeNMEA& m, TPuntVol& p) {
  const int n = m.Numero_Campos();
  if (n < 7) Error(m, "NMEA-Mag: Error en el mensaje NMEA PMGNTRK");
  Posicion(m, p.coord, 0, "NMEA-Mag: Position syntax Error");
  p.Set_Altitudes(-9999.0f);
  // The test sees whole units only, while the value keeps its decimals: "0.7" leaves the altitude
  // at -9999, "12.7" gives 12.7.
  if (std::atoi(m.Campo(5)) != 0) {
    double a = Datof(m.Campo(5));
    if (Es_Pies(m.Campo(6))) a = TUnidades().Convierte(a, MAG_DISTANCIA, 14, 10);
    p.Set_Altitudes(static_cast<float>(a));
  }
  // Set before the time and date are read, so a sentence lacking them yields this fixed moment and
  // not whatever the point held before.
  p.tiempo = TTempsUTC(1962, 3, 23, 23, 11, 23);
  const char* hora = m.Campo(7);
  if (std::strlen(hora) >= 9) Lee_Hora_NMEA(p.tiempo, hora, nullptr);
  const char* fecha = m.Campo(10);
  if (n > 10 && std::strlen(fecha) >= 6) {
    const int l = static_cast<int>(std::strlen(fecha));
    // The date is ddmmyy: "050324" gives day 5, month 3, year 2024.
    p.tiempo.dia = Entero(fecha, l, 0, 2);
    p.tiempo.mes = Entero(fecha, l, 2, 2);
    p.tiempo.anyo = 2000 + Entero(fecha, l, 4, 2);
  }
}

void Lee_WPL_Track_MLR(TMensajeNMEA& m, TPuntVol& p, int& numero) {
  if (m.Numero_Campos() < 6) Error(m, "NMEA-MLR: Error en el mensaje NMEA WPWPL");
  Posicion(m, p.coord, -1, "NMEA-MLR:Position syntax Error");
  const char* r = m.Campo(5);
  const int l = static_cast<int>(std::strlen(r));
  // Ten characters guarantee that r[7] exists and that at least one altitude character follows at
  // offset 9.
  if (l < 10) Error(m, "NMEA-MLR:Error en el mensaje WPL: ultima palabra corta");
  numero = std::atoi(r + 2);
  if (r[7] == 'A')
    p.flags_fix |= FIX_POSICION;
  else
    p.flags_fix &= ~static_cast<uint32_t>(FIX_POSICION);
  // The altitude is six characters wide, or what is left of a shorter record: with 12 characters
  // in all, three are read.
  p.Set_Altitudes(static_cast<float>(Entero(r, l, 9, l >= 15 ? 6 : l - 9)));
  // Time and date: each part only when its characters are there.
  const int partes[][2] = {{16, 0}, {18, 1}, {20, 2}, {23, 3}, {25, 4}, {27, 5}};
  for (const auto& parte : partes) {
    const int v = Entero(r, l, parte[0], 2);
    // The offsets rise, so once one part is missing the later ones are too. A record of 22
    // characters fills hour, minute and seconds (the last pair ends at 22) and leaves the date
    // alone.
    if (v < 0) break;
    switch (parte[1]) {
      case 0: p.tiempo.hora = v; break;
      case 1: p.tiempo.minuto = v; break;
      case 2: p.tiempo.segundos = static_cast<float>(v); break;
      case 3: p.tiempo.dia = v; break;
      case 4: p.tiempo.mes = v; break;
      default: p.tiempo.anyo = 2000 + v; break;
    }
  }
}
