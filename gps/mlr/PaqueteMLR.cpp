/*
 * Reads MLR binary packets from a byte source and turns their records into track points and
 * waypoints. TPaqueteMLR::Lee finds a six-byte header, classifies the packet as start, end or
 * data, and lets Lee_Datos cut a data payload into fixed-size records. Espera_Inicio repeats Lee
 * until the start packet of the wanted type arrives. The record decoders work apart from this, on
 * one raw big-endian record each. Malformed packets throw retryable errors, while cancelling
 * throws a final one.
 */
#include "gps/mlr/PaqueteMLR.hpp"

#include <cstdio>
#include <cstring>

#include "base/Rscombase.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/Protocolo.hpp"
#include "gps/mlr/ProtocoloMLR.hpp"

namespace {

constexpr uint8_t kInicioPaquete = 0x8B;
constexpr double kInicioGPS = 315964800.0;               // 1980-01-06 00:00:00 UTC [s since 1970]
// A signed 32-bit number spans the full circle: 0x40000000 is 90 degrees and 0xC0000000 is -90.
constexpr double kUnidadGrado = 180.0 / 2147483648.0;  // [degrees] per unit

// The cast keeps bytes from 0x80 up positive where char is signed; without it the comparison with
// 0x8B would fail.
uint8_t Byte(const std::string& b, size_t i) { return uint8_t(b[i]); }

uint32_t BE32(const std::string& b, size_t i) {
  return uint32_t(Byte(b, i)) << 24 | uint32_t(Byte(b, i + 1)) << 16 | uint32_t(Byte(b, i + 2)) << 8 |
         uint32_t(Byte(b, i + 3));
}

// Latitude and longitude at `i` (datum 0), converted to the current datum.
TPuntoCoord Posicion_MLR(const std::string& b, size_t i) {
  // Latitude comes first in the record, longitude four bytes later. The int32_t casts give south
  // and west their negative sign.
  TPuntoCoord p(int32_t(BE32(b, i + 4)) * kUnidadGrado, int32_t(BE32(b, i)) * kUnidadGrado, 0);
  p.Convierte_Datum(0, -1);
  return p;
}

bool Tipo_Conocido(char tipo) { return tipo == 'T' || tipo == 'W' || tipo == 'R'; }

int Bytes_Registro(char tipo) { return tipo == 'W' ? kBytesBalizaMLR : kBytesPuntoMLR; }

}  // namespace

TFuenteBytesMLR::~TFuenteBytesMLR() = default;

std::string TFuenteCanalMLR::Recibe(int n) { return Recibe_MLR(canal_, n); }

std::string Recibe_MLR(TRscombase& canal, int n) {
  if (n <= 0) return std::string();
  DString tmp;
  const int k = canal.Recibe_Bytes(kEsperaPaqueteMLR, tmp, n, true);
  // Built with an explicit length so that 0 bytes inside the data survive. The result may be
  // shorter than `n`, so callers check its size.
  return k > 0 ? std::string(tmp.c_str(), size_t(k)) : std::string();
}

DString Bytes_Hex_MLR(const std::string& bytes) {
  DString out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char h[4];
    std::snprintf(h, sizeof h, i ? " %02X" : "%02X", unsigned(uint8_t(bytes[i])));
    out << h;
  }
  return out;
}

double Altitud_MLR(uint8_t b0, uint8_t b1, uint8_t b2) {
  uint32_t v = uint32_t(b0) << 16 | uint32_t(b1) << 8 | b2;
  // Extends the sign of a negative value, in tenths: FF FF 9C becomes -100, hence -10.0, while 00
  // 30 39 is 1234.5.
  if (v & 0x80000u) v |= 0xFF000000u;
  return int32_t(v) / 10.0;
}

void Lee_Punto_Track_MLR(const std::string& r, TPuntVol& punto, bool barometrica) {
  // A short record leaves the point as it was.
  if (r.size() < size_t(kBytesPuntoMLR)) return;
  punto.tiempo.SetSegs1970(kInicioGPS + BE32(r, 2));
  punto.coord = Posicion_MLR(r, 6);
  const float altura = float(Altitud_MLR(Byte(r, 14), Byte(r, 15), Byte(r, 16)));
  // Has to follow the assignment of `coord`, which replaces the whole position.
  punto.coord.altura = altura;
  if (barometrica)
    punto.altura_baro = altura;
  else
    punto.altura_gps = altura;
  punto.satelites = int8_t(Byte(r, 17) >> 4);
  // The byte holds two values: 0x70 means 7 satellites and a continuous point, 0x71 the same count
  // with `continua` 0.
  punto.continua = (Byte(r, 17) & 0x0F) ? 0 : 1;
}

void Lee_Baliza_MLR(const std::string& r, TBaliza& baliza) {
  if (r.size() < size_t(kBytesBalizaMLR)) return;
  std::string nombre;
  for (size_t i = 0; i < 6 && r[i] != 0; ++i) nombre += Byte(r, i) == 25 ? ' ' : r[i];
  const size_t a = nombre.find_first_not_of(' ');
  // Trims both ends; a name of spaces only becomes empty, since substr would throw on npos.
  nombre = a == std::string::npos ? std::string() : nombre.substr(a, nombre.find_last_not_of(' ') - a + 1);
  baliza.nom = nombre.c_str();
  baliza.pos = Posicion_MLR(r, 10);
  baliza.pos.altura = float(Altitud_MLR(Byte(r, 18), Byte(r, 19), Byte(r, 20)));
}

void TPaqueteMLR::Lee(TFuenteBytesMLR& canal, std::atomic<bool>* cancela, bool resincroniza) {
  std::string h;
  for (;;) {
    h = canal.Recibe(6);
    if (h.size() == 6 && Byte(h, 0) != kInicioPaquete) {
      if (!resincroniza) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-1", Bytes_Hex_MLR(h).c_str());
      // The start byte is looked for as in a text: not beyond a 0 byte.
      const size_t k = std::string(h.c_str()).find(char(kInicioPaquete));
      if (k != std::string::npos) {
        // Completes the header after dropping what precedes the start byte: found at index 2, four
        // bytes are kept and two more read.
        const std::string resto = canal.Recibe(int(k));
        if (resto.size() < k) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-2", Bytes_Hex_MLR(h + resto).c_str());
        h = h.substr(k) + resto;
      }
    }
    if (h.size() == 6 && Byte(h, 0) == kInicioPaquete && Tipo_Conocido(h[2])) break;
    if (Esta_Cancelado(cancela)) break;
  }
  // Must come before the header is used: a cancelled loop can end with fewer than six bytes in
  // `h`.
  if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
  Num_Paquete = int8_t(Byte(h, 1));
  TX = h[2];
  if (h[3] != 1 && h[3] != 2) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-4", Bytes_Hex_MLR(h).c_str());
  if (h[4] == 'D' && h[5] == 'E') {
    TProtocoloMLR::Comprueba_Marca(canal, h, "DEBUT");
    Tipo_Msg = MLR_INICIO;
  } else if (h[4] == 'F') {
    TProtocoloMLR::Comprueba_Marca(canal, h, "FIN");
    Tipo_Msg = MLR_FIN;
  } else if (TX != 'R') {
    if (h[4] != 0) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-5", Bytes_Hex_MLR(h).c_str());
    // The sixth header byte is the number of records that follow.
    Lee_Datos(canal, Byte(h, 5));
    Tipo_Msg = MLR_DATOS;
  }
}

void TPaqueteMLR::Lee_Datos(TFuenteBytesMLR& canal, int n) {
  const int tam = Bytes_Registro(TX);
  // Four bytes beyond the records are taken too, so that the next read begins at the following
  // packet.
  const std::string bytes = canal.Recibe(n * tam + 4);
  if (bytes.size() < size_t(n * tam + 4)) {
    DString detalle(Descripcion());
    detalle << " leidos=" << int(bytes.size());
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error MLR-10", detalle.c_str());
  }
  // Emptied only once the whole payload is in, so a short read keeps the previous records.
  Datos.Vacia(true);
  for (int i = 0; i < n; ++i) Datos.Inserta_En_VectorP(new TDatoMLR{bytes.substr(size_t(i * tam), size_t(tam))}, -1);
}

void TPaqueteMLR::Espera_Inicio(TFuenteBytesMLR& canal, std::atomic<bool>* cancela, char tipo) {
  bool primero = true;
  do {
    // Only the first read may skip stray bytes; after it, a header without the start byte throws
    // "Error MLR-1".
    Lee(canal, cancela, primero);
    primero = false;
  } while (!(Tipo_Msg == MLR_INICIO && TX == tipo) && !(Esta_Cancelado(cancela)));
  if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
  // Consumes the rest of the start packet, longer for 'R', so that the next Lee meets a header.
  canal.Recibe(tipo == 'R' ? 12 : 4);
}

DString TPaqueteMLR::Descripcion() const {
  DString d("npaq=");
  d << int(Num_Paquete) << " TX=";
  const char tx[2] = {TX ? TX : '?', 0};
  d << tx << " tipoMsg=" << Tipo_Msg << " numdatos=" << Datos.Numero();
  return d;
}
