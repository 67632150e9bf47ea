/*
 * Decodes received sentences into one fix record that lives on from sentence to sentence, so each
 * parser updates just the parts its sentence carries and the rest stays from earlier ones. Control
 * comes in through Lector_NMEA, which finds a parser by identifier, or through Lee_Posicion_NMEA,
 * which handles the position sentences under the user's setting and gathers satellite sentences.
 * Every parser checks the field count before it touches the record, but a later failure can leave
 * it partly updated, so the answer must be looked at first. Hay_ flags and Posicion_Valida tell
 * which values to use.
 */
#include "gps/nmea/FixNMEA.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "geodesy/GeoideGrid.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/PosicionNMEA.hpp"

namespace {

// Unit factors of the system's unit table [internal units per unit].
const TUnidades kUnidades;
// These constants must stay below kUnidades: objects in one source file are initialised in order
// of definition, and the conversions need it constructed.
const double kNudo = kUnidades.Convierte(1.0, MAG_VELOCIDAD, 23, 20);  // [m/s]
const double kPie = kUnidades.Convierte(1.0, MAG_DISTANCIA, 14, 10);   // [m]
const double kKmh = kUnidades.KmH_a_ms(1.0);                           // [m/s]
const double kGrado = M_PI / 180.0;                                     // [rad]

// An empty field counts as 0, so a caller that must tell "absent" from zero has to test the
// field's first character itself.
double Real(const char* s) { return s[0] ? Datof(s) : 0.0; }
int Entero(const char* s) { return std::atoi(s); }
double Kelvin(double celsius) { return kUnidades.Convierte(celsius, MAG_TEMPERATURA, 30, 32); }
bool Es_Pies(const char* unidad) { return unidad[0] == 'f' || unidad[0] == 'F'; }

// Angle [degrees] and side ("L": to port) into 0..2 pi.
double Angulo_Viento(const char* grados, const char* lado) {
  // Port angles are negated and then brought round by one turn: 30 with "L" becomes -30, then 330
  // degrees, about 5.76 rad. One turn is enough for angles up to 360 degrees.
  double a = Real(grados) * kGrado;
  if (lado[0] == 'L') a = -a;
  if (a < 0) a += 2 * M_PI;
  return a;
}

// Position from four fields starting at `primero`, with the port's datum.
bool Posicion(TMensajeNMEA& m, int primero, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  if (!Textos_a_Posicion_NMEA(m.Campo(primero), m.Campo(primero + 1), m.Campo(primero + 2),
                              m.Campo(primero + 3), d.Punto, puerto.datum))
    return false;
  // Clears the altitude left by an earlier fix. A parser that has an altitude must therefore store
  // it after this call, or it is lost.
  d.Punto.altura = kSinAltitudGPS;
  return true;
}

double Segundos_Dia(const TTemps& t) { return t.hora * 3600.0 + t.minuto * 60.0 + t.segundos; }

// GGA carries no date: the record keeps the date of the last RMC. A time of
// day more than 12 h before the record's last one has crossed UTC midnight
// ahead of the next RMC, so the date moves on a day.
void Sigue_Medianoche(const TTempsUTC& antes, TTempsUTC& hora) {
  // From 23:59:58 (86398 s) to 00:00:01 (1 s) the new time lies below 86398 - 43200, so a day is
  // added. A small step back, such as a sentence arriving late by two seconds, stays above the
  // limit and keeps its date.
  if (antes.Es_NULL() || Segundos_Dia(hora) >= Segundos_Dia(antes) - 43200.0) return;
  hora += TDifTemps(86400.0);
}

}  // namespace

bool Lee_GGA(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  const int n = m.Numero_Campos();
  if (n < 7) return false;
  if (d.Hora.Es_NULL()) d.Hora.Set_Ahora();
  d.Sentencia_Posicion = m.Texto;
  // The old time has to be copied before Lee_Hora_NMEA overwrites it, since Sigue_Medianoche
  // compares the two.
  const TTempsUTC antes = d.Hora;
  Lee_Hora_NMEA(d.Hora, m.Campo(1), nullptr);
  Sigue_Medianoche(antes, d.Hora);
  const char* calidad = m.Campo(6);
  d.Posicion_Valida = std::strcmp(calidad, "0") != 0;
  d.Diferencial = std::strcmp(calidad, "2") == 0;
  if (n > 7) d.Num_Satelites = Entero(m.Campo(7));
  // A sentence without a fix is still a good sentence: time and satellites are taken, the last
  // position stays in the record marked as not valid, and the answer is true.
  if (!d.Posicion_Valida || std::strlen(m.Campo(2)) <= 2) {
    d.Posicion_Valida = false;
    return true;
  }
  if (!Posicion(m, 2, d, puerto)) return false;
  if (n > 10) {
    d.HDOP = Real(m.Campo(8));
    double a = Real(m.Campo(9));
    // An altitude within a millimetre of zero is taken as not given and leaves the "no altitude"
    // value in place. The absolute value lets heights below sea level through.
    if (std::fabs(a) >= 0.001) {
      double s = Real(m.Campo(11));
      // The unit of field 10 is applied to the separation as well as to the altitude.
      if (Es_Pies(m.Campo(10))) {
        a *= kPie;
        s *= kPie;
      }
      // With an offset of 5 m, 328.084 ft becomes 100 m and then 105 m.
      float altura = static_cast<float>(puerto.param7 + a);
      // Field 9 is already above the geoid: only a receiver that reports no
      // separation gives the height above the ellipsoid there.
      if (puerto.marca && std::fabs(s) < 0.001) altura -= static_cast<float>(Separacion_Geoide(d.Punto));
      d.Punto.altura = altura;
    }
  }
  d.Posicion_Valida = true;
  return true;
}

bool Lee_RMC(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  const int n = m.Numero_Campos();
  if (n < 7) return false;
  // A date that is there but is no date ("2208-1") makes the whole
  // sentence doubtful: no fix, as gpsd does. An empty one is no date.
  if (n >= 10 && m.Campo(9)[0] && !Es_Fecha_NMEA(m.Campo(9))) return false;
  d.Sentencia_Posicion = m.Texto;
  // Without a date field the computer's clock supplies the date, and the sentence's time is then
  // laid over it.
  if (n < 10) {
    d.Hora.Set_Ahora();
    Lee_Hora_NMEA(d.Hora, m.Campo(1), nullptr);
  } else {
    Lee_Hora_NMEA(d.Hora, m.Campo(1), m.Campo(9));
  }
  d.Posicion_Valida = std::strcmp(m.Campo(2), "A") == 0;
  if (d.Posicion_Valida && std::strlen(m.Campo(3)) > 2) {
    if (!Posicion(m, 3, d, puerto)) return false;
  } else {
    d.Posicion_Valida = false;
  }
  // Speed and course are stored even when the position is not valid, and an empty field stores 0.
  if (n > 7) d.Velocidad = Real(m.Campo(7)) * kNudo;
  if (n > 8) d.Rumbo = Real(m.Campo(8)) * kGrado;
  return true;
}

bool Lee_GLL(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  const int n = m.Numero_Campos();
  if (n < 5) return false;
  d.Sentencia_Posicion = m.Texto;
  // Short sentences have no status field; the validity already in the record then decides whether
  // the position is read.
  if (n > 6) d.Posicion_Valida = m.Campo(6)[0] == 'A' || m.Campo(6)[0] == 'a';
  if (d.Posicion_Valida && std::strlen(m.Campo(1)) > 2) {
    if (!Posicion(m, 1, d, puerto)) return false;
    d.Posicion_Valida = true;
  } else {
    d.Posicion_Valida = false;
  }
  // The clock time is a fallback. Hora_Valida goes up only when the sentence brings its own time,
  // so users can tell the two apart.
  d.Hora.Set_Ahora();
  d.Hora_Valida = false;
  if (n >= 6 && m.Campo(5)[0]) {
    Lee_Hora_NMEA(d.Hora, m.Campo(5), nullptr);
    d.Hora_Valida = true;
  }
  return true;
}

double Altitud_GGAM(TMensajeNMEA& m) {
  // Decimals are dropped before the conversion: "328.9" in feet counts as 328 ft, 99.97 m, and a
  // separation of "50" in metres brings the sum to 149.97 m.
  double a = Entero(m.Campo(9));
  if (Es_Pies(m.Campo(10))) a *= kPie;
  double s = Entero(m.Campo(11));
  if (Es_Pies(m.Campo(12))) s *= kPie;
  return a + s;
}

bool Lee_GGAM(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  const int n = m.Numero_Campos();
  if (n < 13) return false;
  // Tested before anything is stored, so a rejected sentence leaves the record as it was.
  if (!m.Checksum_Correcto && config_global.Use_Checksum_NMEA) return false;
  d.Hora.Set_Ahora();
  d.Sentencia_Posicion = m.Texto;
  Lee_Hora_NMEA(d.Hora, m.Campo(1), nullptr);
  d.Posicion_Valida = std::strcmp(m.Campo(6), "0") != 0;
  d.Estado = ESTADO_GPS_DATOS;
  d.Num_Satelites = Entero(m.Campo(7));
  if (!d.Posicion_Valida || std::strlen(m.Campo(2)) <= 2) {
    // -1 is the mark for "not reported", the same one the GGAM composer sends.
    d.Velocidad = -1.0;
    d.Rumbo = -1.0;
    d.Posicion_Valida = false;
    return true;
  }
  if (!Posicion(m, 2, d, puerto)) return false;
  d.HDOP = Real(m.Campo(8));
  // Has to follow Posicion, which resets the altitude.
  d.Punto.altura = static_cast<float>(Altitud_GGAM(m));
  d.Posicion_Valida = true;
  // Speed and course are converted only when this sentence carries them: a
  // value kept from an earlier fix is already in internal units.
  if (n > 15 && m.Campo(15)[0]) {
    const double v = Real(m.Campo(15));
    // The limit of -0.5 separates real speeds from the "-1" mark, which must stay unscaled: "10"
    // becomes about 5.14 m/s, "-1" stays -1. The course below works the same way.
    d.Velocidad = v >= -0.5 ? v * kNudo : v;
  }
  if (n > 16 && m.Campo(16)[0]) {
    const double r = Real(m.Campo(16));
    d.Rumbo = r >= -0.5 ? r * kGrado : r;
  }
  if (n > 17 && m.Campo(17)[0]) d.Nombre = m.Campo(17);
  if (n > 18 && m.Campo(18)[0]) d.Texto_GGAM = m.Campo(18);
  // Any text in field 19 replaces the sentence's time with the computer's clock.
  if (n > 19 && m.Campo(19)[0]) d.Hora.Set_Ahora();
  if (n > 20 && m.Campo(20)[0]) d.Texto2_GGAM = m.Campo(20);
  return true;
}

bool Lee_VTG(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 7) return false;
  d.Velocidad = Real(m.Campo(5)) * kNudo;
  d.Rumbo = Real(m.Campo(1)) * kGrado;
  return true;
}

bool Lee_VWR(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 5) return false;
  d.Viento_Rel_Angulo = Angulo_Viento(m.Campo(1), m.Campo(2));
  d.Viento_Rel_Velocidad = Real(m.Campo(3)) * kNudo;
  d.Hay_Viento_Rel = true;
  return true;
}

bool Lee_VWT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 5) return false;
  d.Viento_Direccion = Angulo_Viento(m.Campo(1), m.Campo(2));
  d.Viento_Velocidad = Real(m.Campo(3)) * kNudo;
  d.Hay_Viento = true;
  return true;
}

bool Lee_MTW(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 3) return false;
  // "12.5" is stored as 285.65 K.
  d.Temperatura_Agua = Kelvin(Real(m.Campo(1)));
  d.Hay_Temperatura_Agua = true;
  return true;
}

bool Lee_VHW(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 7) return false;
  d.Velocidad_Agua = Real(m.Campo(5)) * kNudo;
  d.Hay_Velocidad_Agua = true;
  return true;
}

bool Lee_HDT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 3) return false;
  d.Rumbo_Proa = Real(m.Campo(1)) * kGrado;
  d.Hay_Rumbo_Proa = true;
  return true;
}

bool Lee_DBT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 3) return false;
  // Only whole units count, and they are cut before the conversion: "12.8" in feet is 12 ft, 3.66
  // m.
  double p = Entero(m.Campo(1));
  if (Es_Pies(m.Campo(2))) p *= kPie;
  d.Profundidad = p;
  d.Hay_Profundidad = true;
  return true;
}

double Altitud_Presion(double hpa) {
  // Scales the pressure so that 260 hPa gives 0 and 1051 hPa gives 1. At those ends the polynomial
  // yields 10107 and -310, which the limits below turn into 9999 and -300.
  const float t = static_cast<float>((hpa - 260.0) / 791.0);
  const double h = ((((((3746.0 * t - 15261.0) * t + 26848.0) * t - 28086.0) * t + 21997.0) * t - 19661.0) * t +
                    10107.0);
  // Written as a negated test so that NaN, which fails every comparison, also comes out as 9999.
  if (!(h <= 9999.0)) return 9999.0;
  if (h < -300.0) return -300.0;
  return h;
}

// Most values are stored even when their field is empty, so a reader must check the matching Hay_
// flag where there is one. An empty pressure, for instance, gives 9999 m with Hay_Altitud_Baro
// off.
bool Lee_D(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 13) return false;
  d.Hay_Vario = m.Campo(1)[0] != 0;
  // The field counts tenths: "25" is stored as 2.5.
  d.Vario = Real(m.Campo(1)) * 0.1;
  d.Hay_Altitud_Baro = m.Campo(2)[0] != 0;
  // The field is in pascals: "101325" becomes 1013.25 hPa before the conversion to height.
  d.Altitud_Baro = Altitud_Presion(Real(m.Campo(2)) * 0.01);
  d.Valor_D3 = Real(m.Campo(3));
  d.Hay_Velocidad_Vuelo = m.Campo(4)[0] != 0;
  d.Velocidad_Vuelo = Real(m.Campo(4));
  d.Hay_Temperatura = m.Campo(5)[0] != 0;
  d.Temperatura = Kelvin(Real(m.Campo(5)));
  d.Valor_D6 = Real(m.Campo(6));
  d.Velocidad_D7 = Real(m.Campo(7)) * kKmh;
  d.Valor_D8 = Real(m.Campo(8));
  d.Hay_Viento = m.Campo(9)[0] != 0;
  // Without a wind speed the previous wind values stay in the record, but Hay_Viento is already
  // off.
  if (d.Hay_Viento) {
    d.Viento_Velocidad = Real(m.Campo(9)) * kKmh;
    d.Viento_Direccion = Real(m.Campo(10));
  }
  d.Hay_Velocidad_D12 = m.Campo(12)[0] != 0;
  d.Velocidad_D12 = Real(m.Campo(12)) * kKmh;
  return true;
}

bool Lee_d(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  if (m.Numero_Campos() < 2) return false;
  d.Hay_Vario = m.Campo(1)[0] != 0;
  d.Vario = Real(m.Campo(1)) * 0.1;
  // An empty field still switches Hay_Vario off before false is returned.
  return d.Hay_Vario;
}

bool Lee_VABD(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto&) {
  const int n = m.Numero_Campos();
  if (n < 13) return false;
  // Changes the altitude only; latitude, longitude and their validity stay with the position
  // sentences.
  d.Punto.altura = static_cast<float>(Real(m.Campo(1)));
  d.Altitud_Baro = Real(m.Campo(3));
  d.Vario = Real(m.Campo(5));
  d.Velocidad_Vuelo = Real(m.Campo(9));
  d.Temperatura = Kelvin(Real(m.Campo(11)));
  if (n > 13) d.Valor_VABD13 = Real(m.Campo(13));
  d.Hay_Vario = d.Hay_Altitud_Baro = d.Hay_Velocidad_Vuelo = d.Hay_Temperatura = true;
  return true;
}

bool Lee_WPL(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto) {
  if (m.Numero_Campos() < 6) return false;
  if (!Posicion(m, 1, d, puerto)) return false;
  d.Nombre = m.Campo(5);
  d.Hora.Set_Ahora();
  d.Posicion_Valida = true;
  return true;
}

namespace {

struct TEntradaLector {
  const char* identificador;
  TLectorNMEA lector;
};

// The match is exact and case-sensitive, which keeps "D" and "d" apart and makes the order of
// entries free. A parser added here is found by Lector_NMEA but not by Lee_Posicion_NMEA, which
// has its own chain of tests.
const TEntradaLector kLectores[] = {
    {"GGA", Lee_GGA}, {"RMC", Lee_RMC}, {"GLL", Lee_GLL}, {"GGAM", Lee_GGAM}, {"VTG", Lee_VTG},
    {"VWR", Lee_VWR}, {"VWT", Lee_VWT}, {"MTW", Lee_MTW}, {"VHW", Lee_VHW},   {"HDT", Lee_HDT},
    {"DBT", Lee_DBT}, {"D", Lee_D},     {"d", Lee_d},     {"VABD", Lee_VABD}, {"WPL", Lee_WPL},
};

// The position-sentence setting allows `nombre` (empty allows GGA and RMC).
bool Sentencia_Permitida(const char* nombre) {
  const DString comanda = config_global.Comanda_NMEA_MovingMap.Copia();
  return comanda.IsEmpty() || comanda == nombre;
}

}  // namespace

TLectorNMEA Lector_NMEA(const char* identificador) {
  if (!identificador) return nullptr;
  // Most sentences of a log are of none of them: the first letter first.
  for (const TEntradaLector& e : kLectores) {
    if (e.identificador[0] == identificador[0] && std::strcmp(e.identificador, identificador) == 0) return e.lector;
  }
  return nullptr;
}

bool Lee_Posicion_NMEA(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto,
                       const char* identificador_anterior) {
  const DString& id = m.Identificador;
  // When the setting excludes the sentence, && stops before the parser runs and the record is not
  // touched.
  if (id == "GGA") return Sentencia_Permitida("GGA") && Lee_GGA(m, d, puerto);
  if (id == "RMC") return Sentencia_Permitida("RMC") && Lee_RMC(m, d, puerto);
  if (id == "GGAM") return Lee_GGAM(m, d, puerto);
  if (id == "GSV") {
    // A group of GSV sentences is collected by appending. The first one after any other sentence,
    // or with no previous identifier, starts anew: after GSV, GSV, RMC the next GSV clears the
    // text.
    if (!identificador_anterior || std::strcmp(identificador_anterior, "GSV") != 0) d.Sentencias_GSV.Vacia();
    d.Sentencias_GSV << "$" << m.Texto;
    return false;
  }
  if (id == "GSA") {
    // Assigned, not appended: only the latest GSA is kept.
    d.Sentencia_GSA = "$";
    d.Sentencia_GSA << m.Texto;
  }
  return false;
}
