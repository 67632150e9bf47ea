// Digifly flight records: the bit reader, the record decoder and the
// flight reader over the 19-byte window.
#include <cstring>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/Protocolo.hpp"
#include "gps/ProtocoloGraviter.hpp"
#include "gps/PuertoCom.hpp"

namespace {

const double kGradosPorRadian = 57.295779;
const char kRegistroI[] = "I043639VAR4042IAS4345HDM4648GSP";

// Bytes as a text for an error's detail: the count and each byte in
// hexadecimal.
DString Bytes_Recibidos(const uint8_t* p, int n) {
  DString s;
  s << n << " bytes:";
  for (int i = 0; i < n; ++i) {
    DString b;
    b.Dsprintf(" %02X", p[i]);
    s << b;
  }
  return s;
}

int16_t Negado(int v, bool negativo) { return int16_t(negativo ? -v : v); }

float Float_De_Bits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

// Reads the least significant bit first: position 9 with 3 bits takes bits 1 to 3 of byte 1. Bits
// beyond the bytes held count as zero and set cortado_, so the decoder can test once at the end
// instead of after each field.
uint32_t TProtocoloGraviter::Lee_Bits(uint8_t posicion, int bits) {
  uint32_t valor = 0;
  for (int i = 0; i < bits; ++i) {
    const int bit = posicion + i;
    if (bit >= 8 * validos_) {
      cortado_ = true;
      break;
    }
    if ((registro_[bit >> 3] >> (bit & 7)) & 1) valor |= 1u << i;
  }
  return valor;
}

// Decodes the record at the start of the window, updates the running state and adds its points.
// Answers the bytes used, or -1 when the record runs past the bytes held. In that case no point is
// added, but e may already have changed, so decoding cannot be resumed with it.
int TProtocoloGraviter::Decodifica_Registro(TEstadoGraviter& e, TVolGPS& track, TTempsUTC& tiempo) {
  cortado_ = false;
  const uint32_t b0 = validos_ > 0 ? registro_[0] : 0;
  const uint32_t b1 = validos_ > 1 ? registro_[1] : 0;
  const uint32_t b2 = validos_ > 2 ? registro_[2] : 0;
  const bool k3 = e.tipo == 3;
  const bool con_posicion = k3 && (b1 & 0x02);
  // The flags take 18 bits in a type 3 record with a position, 10 in one without, and 9 in other
  // types. The values follow without gaps.
  int pos = k3 ? (con_posicion ? 18 : 10) : 9;
  // Each call moves pos on, so the order of the reads below is the record's layout and must not
  // change.
  auto lee = [&](int bits) {
    const uint32_t v = Lee_Bits(uint8_t(pos), bits);
    pos += bits;
    return v;
  };
  // A 16-bit value: absolute (signed, negated by its sign flag) or a delta.
  auto campo = [&](int16_t& v, bool absoluto, bool negativo, int bits_absoluto, int bits_delta) {
    if (absoluto)
      v = Negado(int16_t(lee(bits_absoluto)), negativo);
    else
      v = int16_t(v + Negado(int(lee(bits_delta)), negativo));
  };
  auto angulo = [&](float& v, bool absoluto, bool negativo) {
    if (absoluto) {
      const float f = Float_De_Bits(lee(32));
      v = negativo ? -f : f;
    } else {
      // The state holds radians, so the largest step, 127, moves the angle by 0.0000127 radian,
      // about 0.0007 degrees.
      const double d = double(lee(7)) * 1e-7;
      v = float(v + (negativo ? -d : d));
    }
  };
  // With bit 0 clear, the 3 bits are a change: altitude 1000, value 2 and the sign flag give 998.
  campo(e.altitud, b0 & 0x01, b0 & 0x10, 16, 3);
  campo(e.vario, b0 & 0x02, b0 & 0x20, 8, 4);
  campo(e.velocidad_aire, b0 & 0x04, b0 & 0x40, 8, 3);
  campo(e.rumbo, b0 & 0x08, b0 & 0x80, 6, 2);
  // The 17 bits of an absolute time reach 131071, enough for the 86400 seconds of a day; a change
  // adds at most 7 s.
  if (b1 & 0x01)
    e.tiempo = int32_t(lee(17));
  else
    e.tiempo += int32_t(lee(3));
  if (con_posicion) {
    campo(e.velocidad, b1 & 0x08, b1 & 0x40, 8, 3);
    angulo(e.latitud, b1 & 0x10, b1 & 0x80);
    angulo(e.longitud, b1 & 0x20, b2 & 0x01);
  }
  if (k3) e.posicion = con_posicion;
  // Records end on a whole byte. With everything absolute and a position, 145 bits make 19 bytes,
  // which just fits the window; the shortest, 24 bits, makes 3.
  const int bytes = (pos + 7) / 8;
  if (cortado_ || bytes > validos_) return -1;

  // Byte 2 holds flags only in records with a position: only these can
  // carry a second point.
  const int puntos = e.tipo == 2 ? 0 : (con_posicion && (b2 & 0x02)) ? 2 : 1;
  for (int j = 0; j < puntos; ++j) {
    // The first of two points lies midway between the previous point and this one: times 100 and
    // 104 give points at 102 and 104. The anterior fields stay untouched until the second pass. A
    // previous time of 0 counts as none, and both points then take the current values.
    if (j == 0 && puntos == 2 && e.tiempo_anterior != 0) {
      e.tiempo_punto = e.tiempo_anterior + (e.tiempo - e.tiempo_anterior) / 2;
      e.latitud_punto = e.latitud_anterior + (e.latitud - e.latitud_anterior) / 2;
      e.longitud_punto = e.longitud_anterior + (e.longitud - e.longitud_anterior) / 2;
    } else {
      e.tiempo_punto = e.tiempo_anterior = e.tiempo;
      e.latitud_punto = e.latitud_anterior = e.latitud;
      e.longitud_punto = e.longitud_anterior = e.longitud;
    }
    Anyade_Punto(e, e.latitud_punto, e.longitud_punto, e.tiempo_punto, track, tiempo);
  }
  return bytes;
}

void TProtocoloGraviter::Anyade_Punto(const TEstadoGraviter& e, float latitud, float longitud, int32_t segundos,
                                      TVolGPS& track, TTempsUTC& tiempo) {
  auto* p = new TPuntVol();
  TPuntoGrados g(double(longitud) * kGradosPorRadian, double(latitud) * kGradosPorRadian, 0);
  DString error;
  bool con_posicion = e.posicion;
  // Checked before and after the datum change. A point that fails keeps its time and altitude but
  // loses its coordinates and FIX_POSICION.
  if (TPuntVol::Posicion_Leible(g.x, g.y) && Transforma_Grados_Datum(g, 0, -1, error) &&
      TPuntVol::Posicion_Leible(g.x, g.y)) {
    p->coord.x = g.x;
    p->coord.y = g.y;
  } else {
    con_posicion = false;
    p->coord.Vacia();
  }
  p->flags_fix = (con_posicion ? uint32_t(FIX_POSICION) : 0u) | FIX_CALIDAD_2 | FIX_CALIDAD_3 | FIX_CALIDAD_4;
  p->coord.altura = e.altitud;
  p->altura_baro = e.altitud;
  p->vario = float(e.vario * 0.1);
  // Dividing by 3.6 turns km/h into m/s: 36 becomes 10.
  p->velocidad_aire = float(e.velocidad_aire / 3.6);
  p->velocidad = float(e.velocidad / 3.6);
  p->rumbo = e.rumbo;

  // The count may pass a day, as increments are not wrapped: 90061 gives hour 25, then 01:01:01.
  const uint32_t s = uint32_t(segundos);
  int hora = int(s / 3600);
  while (hora >= 24) hora -= 24;
  // The running date, so that every point after midnight keeps the day it
  // gained.
  TTempsUTC t(tiempo.anyo, tiempo.mes, tiempo.dia, hora, int(s % 3600 / 60), int(s % 60));
  // Only a step back from hour 23 to hour 0 or 1 counts as midnight; other backward steps keep the
  // date.
  if (t < tiempo && hora < 2 && tiempo.hora > 22) t += TDifTemps(86400.0);
  tiempo = t;
  p->tiempo = t;
  track.Anyade_Punto(p, -1, false);
}

// Reads a 10-byte header and then the records it announces, through a window refilled before each
// one. Bytes come from puerto, or from bloque when puerto is null, and presupuesto is reduced by
// what was taken. After the header, missing bytes raise an error on a port but end a block quietly
// with the points read so far.
void TProtocoloGraviter::Lee_Vuelo(TEventoGPS& sink, TVolGPS& track, TPuertoCom* puerto, std::atomic<bool>* cancela,
                                   int& presupuesto, const uint8_t* bloque) {
  int tomados = 0;  // from the block
  bool agotado = false;  // the port gave nothing, or the budget is used
  // Up to n bytes into dest: the count.
  auto toma = [&](uint8_t* dest, int n) {
    // For a block this is the only limit on the copy, so presupuesto must not exceed the bytes
    // bloque holds.
    if (n > presupuesto) n = presupuesto;
    if (n <= 0) return 0;
    int k = n;
    if (puerto) {
      DString llegados;
      k = puerto->Recibe_Bytes(tiempo_byte_, llegados, n, true);
      if (k < 0) k = 0;
      if (k > 0) std::memcpy(dest, llegados.c_str(), size_t(k));
    } else {
      std::memcpy(dest, bloque + tomados, size_t(k));
      tomados += k;
    }
    presupuesto -= k;
    return k;
  };

  uint8_t cabecera[10];
  const int n = toma(cabecera, 10);
  if (n < 10) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error Graviter 1", Bytes_Recibidos(cabecera, n).c_str());
  TTempsUTC tiempo(2000 + cabecera[2], cabecera[1], cabecera[0], cabecera[3], cabecera[4], 0);
  TEstadoGraviter e;
  e.tipo = cabecera[7];
  // High byte first: 1 and 44 give 300 records.
  const int registros = cabecera[8] << 8 | cabecera[9];
  sink.Envia(WM_GPS_TOTAL, uintptr_t(registros), 0);

  // The window is a member, so bytes left from an earlier flight must be dropped.
  validos_ = 0;
  for (int i = 0; i < registros && !(Esta_Cancelado(cancela)); ++i) {
    while (!agotado && validos_ < kVentana) {
      const int k = toma(registro_ + validos_, kVentana - validos_);
      // Stays set: the remaining records are decoded from the bytes already held, without waiting
      // on the port again.
      if (k == 0) agotado = true;
      validos_ += k;
    }
    if (validos_ == 0) {
      if (puerto) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error Graviter 20", "");
      break;
    }
    const int usados = Decodifica_Registro(e, track, tiempo);
    if (usados < 0) {
      // The record runs past what the instrument sent, or past the flight.
      if (puerto) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error Graviter 20", Bytes_Recibidos(registro_, validos_).c_str());
      break;
    }
    // Moves the unread tail to the front: 19 held and 7 used leave 12, and the next refill asks
    // for 7.
    std::memmove(registro_, registro_ + usados, size_t(validos_ - usados));
    validos_ -= usados;
    if (i % 20 == 0) sink.Envia(WM_GPS_PROGRESO, registros <= 300 ? 1 : 3, i);
  }
  Rellena_Posiciones(track);
  track.registro_i = kRegistroI;
  track.registro_i << "\r\n";
  Lee_Registro_I_IGC(track.layout, DString(kRegistroI));
  track.Recalculate();
}

// Gives the points before the first fix that fix's coordinates. Their flags still say that they
// have no position, and a track without a fix is left as it is.
void TProtocoloGraviter::Rellena_Posiciones(TVolGPS& track) {
  TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
  const int n = track.puntos.Numero();
  int primero = 0;
  while (primero < n && !(track.puntos[primero].flags_fix & FIX_POSICION)) ++primero;
  if (primero >= n) return;
  const TPuntoCoord& c = track.puntos[primero].coord;
  for (int i = 0; i < primero; ++i) {
    track.puntos[i].coord.x = c.x;
    track.puntos[i].coord.y = c.y;
  }
}
