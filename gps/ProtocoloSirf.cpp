/*
 * Turns the byte stream of a SiRF receiver into position fixes. Lee_Trama_Sirf cuts one verified
 * frame out of the stream; connecting and the version query take such a frame as proof that the
 * receiver is talking, while Pregunta_Datos_Actual hands frames by identifier to the navigation
 * and tracking decoders, which write into the same record. The frame reader leaves the error code
 * alone in its later failures, so its callers prepare it with Error_Lectura before a read. That
 * code steers their loops: a retryable failure may be read again, while the final one ends
 * connecting and the real-time read at once.
 */
#include "gps/ProtocoloSirf.hpp"

#include <cmath>
#include <cstring>

#include "base/Rscombase.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ProyeccionECEF.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/SemanaGPS.hpp"
#include "gps/nmea/ComponeNMEA.hpp"

namespace {

constexpr int kEsperaByte = 2000;        // [ms] per read
constexpr int kMaxBytesSaltados = 500;   // bytes before a start byte
constexpr int kTramasPorLectura = 50;    // frames of one real-time read
constexpr int kIntentosTrama = 3;        // reads of one frame
constexpr int kIntentosVersion = 4;
constexpr uint8_t kInicio1 = 0xA0, kInicio2 = 0xA2, kFin1 = 0xB0, kFin2 = 0xB3;
constexpr int kLongitudNavegacion = 41;
constexpr int kLongitudSeguimiento = 185;
constexpr double kSegundosSemana = 604800.0;
constexpr double kInicioGPS = 315964800.0;  // 1980-01-06 00:00:00 UTC [s since 1970]
constexpr int kSemanasEra = 1024;

// Reads n bytes into `bytes` (appended); the count read.
int Recibe(TRscombase& puerto, int n, std::string& bytes) {
  DString tmp;
  const int k = puerto.Recibe_Bytes(kEsperaByte, tmp, n, true);
  // Appending lets a second call complete a short first one; a negative count becomes 0, so
  // callers need only compare with the count they wanted.
  if (k > 0) bytes.append(tmp.c_str(), size_t(k));
  return k < 0 ? 0 : k;
}

int Entero_Recibido(const TMensajeSirf& t, int i, int n) {
  // Most significant byte first, built unsigned so that the shifts cannot overflow a signed value.
  // Four bytes give a signed number (FF FF FF FE is -2), but two bytes are not sign-extended (FF
  // FE is 65534).
  uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | t.Byte(i + k);
  return int32_t(v);
}

// A fresh error of a read that may be retried: its code is kept by the
// reader's later steps.
TErrorPr Error_Lectura() {
  TErrorPr e;
  e.Codigo = ERROR_PR_REINTENTABLE;
  return e;
}

}  // namespace

uint16_t Checksum_Sirf(const char* datos, int n) {
  uint32_t suma = 0;
  // The cast matters where char is signed: byte FF must add 255, not -1. The sum can pass 15 bits
  // (500 bytes of FF give 127500), hence the mask.
  for (int i = 0; i < n; ++i) suma += uint8_t(datos[i]);
  return uint16_t(suma & 0x7FFF);
}

bool Lee_Trama_Sirf(TRscombase& puerto, TMensajeSirf& trama, TErrorPr& error) {
  int saltados = 0;
  std::string b;
  // Start bytes. A 0xA0 followed by another 0xA0 counts as a new first
  // start byte, so that a frame right after stray bytes is not lost.
  bool primero = false;
  for (;;) {
    b.clear();
    if (!primero) {
      if (Recibe(puerto, 1, b) < 1) {
        error = TErrorPr(ERROR_PR_REINTENTABLE, "Timeout error in start byte", "");
        return false;
      }
      if (uint8_t(b[0]) != kInicio1) {
        // Counts the bytes refused as first start byte during this call; the 500th gives the final
        // code, which tells callers that another try is pointless.
        if (++saltados >= kMaxBytesSaltados) {
          error = TErrorPr(ERROR_PR_FINAL, "Error, received data is not SIRF protocol!", "");
          return false;
        }
        continue;
      }
      b.clear();
    }
    if (Recibe(puerto, 1, b) < 1) {
      error.Texto = "Timeout error in start byte 2";
      return false;
    }
    const uint8_t segundo = uint8_t(b[0]);
    if (segundo == kInicio2) break;
    // With A0 A0 A2 the second A0 sets the flag, so the next pass skips the first read and takes
    // A2 as the second start byte.
    primero = segundo == kInicio1;
  }
  b.clear();
  if (Recibe(puerto, 2, b) < 2) {
    error.Texto = "Error tout in 2 len bytes";
    return false;
  }
  const int longitud = (uint8_t(b[0]) << 8) | uint8_t(b[1]);
  // Checked before the payload is read: a corrupted length could otherwise ask for up to 65535
  // bytes.
  if (longitud > kMaxPayloadSirf) {
    error.Texto = "Error in packet size.";
    return false;
  }
  b.clear();
  // One further read fetches the rest of a split payload: with length 41 and 30 bytes received, it
  // asks for 11. An empty payload skips reading altogether.
  if (longitud > 0 && Recibe(puerto, longitud, b) < longitud) Recibe(puerto, longitud - int(b.size()), b);
  if (int(b.size()) < longitud) {
    error.Texto = "Error in lendata.";
    return false;
  }
  std::string cola;
  if (Recibe(puerto, 4, cola) < 4) {
    error.Texto = "Error last bytes 1";
    return false;
  }
  if (uint8_t(cola[2]) != kFin1 || uint8_t(cola[3]) != kFin2) {
    error.Texto = "Error last bytes 2";
    return false;
  }
  // A corrupted payload must not move the position: the frame is refused.
  const uint16_t recibido = uint16_t((uint8_t(cola[0]) << 8) | uint8_t(cola[1]));
  if (recibido != Checksum_Sirf(b.data(), longitud)) {
    error.Texto = "Error in packet checksum.";
    return false;
  }
  // The caller's frame is written only here, after all checks, so a failed read leaves it as it
  // was.
  trama.Longitud = uint16_t(longitud);
  trama.Datos.memcpy(b.data(), longitud);
  return true;
}

// --- GPS time ---

namespace {

struct TSaltoGPS {
  int anyo, mes, dia;  // UTC date from which the difference holds
  int segundos;        // GPS - UTC [s]
};

// Leap seconds announced by the IERS (Bulletin C), as GPS - UTC.
const TSaltoGPS kSaltos[] = {
    {1981, 7, 1, 1},  {1982, 7, 1, 2},  {1983, 7, 1, 3},  {1985, 7, 1, 4},  {1988, 1, 1, 5},
    {1990, 1, 1, 6},  {1991, 1, 1, 7},  {1992, 7, 1, 8},  {1993, 7, 1, 9},  {1994, 7, 1, 10},
    {1996, 1, 1, 11}, {1997, 7, 1, 12}, {1999, 1, 1, 13}, {2006, 1, 1, 14}, {2009, 1, 1, 15},
    {2012, 7, 1, 16}, {2015, 7, 1, 17}, {2017, 1, 1, 18},
};

}  // namespace

int Segundos_Intercalares_GPS(double segs1970_gps) {
  int n = 0;
  for (const TSaltoGPS& s : kSaltos) {
    const double desde = TTempsUTC(s.anyo, s.mes, s.dia, 0, 0, 0).Segs1970();
    // The table ascends, so the last entry that holds wins, and dates before the first give 0. The
    // input is GPS time, so the entry's own seconds come off before comparing: at a count of
    // 2017-01-01 00:00:17 the value is still 17, at 00:00:18 it becomes 18, and both yield
    // 00:00:00 UTC.
    if (segs1970_gps - s.segundos >= desde) n = s.segundos;
  }
  return n;
}

void Hora_GPS_a_UTC(int semana, double segundos, const TTempsUTC& referencia, TTempsUTC& hora) {
  // The second modulo brings a negative week into 0..1023 too: 2300 gives 252, and -1 gives 1023.
  const int semana10 = ((semana % kSemanasEra) + kSemanasEra) % kSemanasEra;
  // The era has to be settled first, because the leap seconds to subtract depend on the full date.
  const double gps = Era_GPS_Cercana(kInicioGPS + semana10 * kSegundosSemana + segundos, referencia.Segs1970());
  hora.SetSegs1970(gps - Segundos_Intercalares_GPS(gps));
}

// --- messages ---

bool Lee_Navegacion_Sirf(const TMensajeSirf& t, TDatosGPSActual& d) {
  // Byte() answers 0 beyond the payload, so without this test a short message would decode as zero
  // coordinates.
  if (t.Longitud < kLongitudNavegacion) return false;
  const vector3D v(Entero_Recibido(t, 1, 4), Entero_Recibido(t, 5, 4), Entero_Recibido(t, 9, 4));
  TProyeccionECEF ecef(PROY_ECEF);
  TPuntoGrados g;
  const bool ok = ecef.Proyeccion_a_Grados(v, g, 0);
  // When the projection fails the old point stays and the fix is marked invalid, yet the function
  // still returns true: the message was read.
  if (ok) d.Punto = TPuntoCoord(g.x, g.y, float(g.altura));
  // Mode byte: bits 0-2 the position solution (0 = none), bit 7 DGPS, bit 6
  // "DOP mask exceeded"; only the solution bits say whether there is a fix.
  d.Posicion_Valida = ok && (t.Byte(19) & 0x07) != 0;
  d.HDOP = int8_t(t.Byte(20));
  TTempsUTC ahora;
  ahora.Set_Ahora();
  // The time of week comes in hundredths of a second: 34560050 becomes 345600.5 s.
  Hora_GPS_a_UTC(Entero_Recibido(t, 22, 2), uint32_t(Entero_Recibido(t, 24, 4)) * 0.01, ahora, d.Hora);
  return true;
}

bool Lee_Seguimiento_Sirf(const TMensajeSirf& t, TDatosGPSActual& d) {
  if (t.Longitud < kLongitudSeguimiento) return false;
  TCanalSatelite canales[kCanalesSIRFGSV];
  for (int i = 0; i < kCanalesSIRFGSV; ++i) {
    // Channels are 15 bytes apart from byte 8 on, so the last of the 12 starts at byte 173, inside
    // the length checked above.
    const int base = 8 + 15 * i;
    canales[i].satelite = t.Byte(base);
    // Angles arrive scaled to fit a byte, azimuth in steps of 1.5 degrees and elevation in steps
    // of 0.5: 61 gives 91.5, cut to 91.
    canales[i].azimut = int(t.Byte(base + 1) * 1.5);
    canales[i].elevacion = int(t.Byte(base + 2) * 0.5);
    canales[i].estado = Entero_Recibido(t, base + 3, 2) & 0xFFFF;
  }
  d.Sentencia_GSA = "";
  Compone_QORSIRFGSV(d.Sentencias_GSV, t.Byte(7), canales);
  return true;
}

// --- the protocol ---

TProtocolo_Sirf::TProtocolo_Sirf() : TProtocolo("Sirf", "Sirf") {}

bool TProtocolo_Sirf::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int&,
                               int, DString&, DString&, DString&, bool espera, TErrorPr& error) {
  auto cancelado = [cancela] { return Esta_Cancelado(cancela); };
  bool trama_leida = false;
  // The body runs at least once, so without `espera` there is exactly one try. Data that is not
  // SiRF ends the loop even when waiting.
  do {
    TMensajeSirf trama;
    TErrorPr e = Error_Lectura();
    if (Lee_Trama_Sirf(puerto, trama, e)) {
      trama_leida = true;
      break;
    }
    error = e;
    if (e.Codigo == ERROR_PR_FINAL) return false;
    if (puerto.Estado_Espera) {
      *puerto.Estado_Espera = 0;
      sink.Envia(WM_POSTIEMPOREAL, 4, 0);
    }
  } while (!cancelado() && espera);
  if (!trama_leida) {
    // A cancel replaces the last read error; otherwise that error stays for the caller.
    if (cancelado()) error = TErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
    return false;
  }
  identidad = "Sirf";
  return true;
}

void TProtocolo_Sirf::Pregunta_Version(TEventoGPS&, DString& identidad, TPuertoCom& puerto, int&, std::atomic<bool>*, bool salta,
                                       DString&, DString&, DString&, int) {
  if (salta) {
    identidad = "Sirf";
    return;
  }
  TErrorPr ultimo;
  // Unlike the other two readers, this loop also repeats after the final code. A silent line costs
  // 4 reads of 2 s before the last error is thrown.
  for (int i = 0; i < kIntentosVersion; ++i) {
    TMensajeSirf trama;
    ultimo = Error_Lectura();
    if (Lee_Trama_Sirf(puerto, trama, ultimo)) {
      identidad = "Sirf";
      return;
    }
  }
  Lanza_Error(ultimo);
}

bool TProtocolo_Sirf::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc*, bool,
                                            TErrorPr& error, TEventoGPS*) {
  TDatosGPSActual& d = datos.Ultimo();
  // The limit stops a receiver that sends frames but no position from holding the caller forever;
  // other messages and short navigation messages use up turns as well.
  for (int n = 0; n < kTramasPorLectura; ++n) {
    TMensajeSirf trama;
    bool leida = false;
    // Data that is not SiRF (code 0) is not read again.
    for (int intento = 0; intento < kIntentosTrama && !leida; ++intento) {
      error = Error_Lectura();
      leida = Lee_Trama_Sirf(puerto, trama, error);
      if (!leida && error.Codigo == ERROR_PR_FINAL) break;
    }
    if (!leida) return false;
    // Returns on the first navigation message, even one without a valid fix; tracking data sent
    // after it is left for the next call.
    if (trama.Identificador() == 2 && Lee_Navegacion_Sirf(trama, d)) return true;
    if (trama.Identificador() == 4) Lee_Seguimiento_Sirf(trama, d);
  }
  // Only the text is set: the code is still the retryable one that Error_Lectura stored before the
  // last read.
  error.Texto = "Sirf error: No position messages received!";
  return false;
}

int TProtocolo_Sirf::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return -1; }
bool TProtocolo_Sirf::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocolo_Sirf::Bajar_Balizas_Con_Track() { return true; }

void TProtocolo_Sirf::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  baudios.Borra_Todo(true);
  for (int b : {4800, 9600, 19200, 38400, 57600, 115200}) baudios.Inserta(&b);
  defecto = 4800;
}
