// The packet mode of the MLR receivers: after a "$PMLR,24,02,..." switch
// the receiver sends its track or waypoints as binary packets at the
// transfer rate.
//
// A packet is a 6-byte header (0x8B, packet number, kind 'T' 'W' or 'R',
// 1 or 2, then "DE"+"BUT" for a start, "FI"+"N" for an end, or 0 and the
// record count of a data packet), the records and 4 more bytes. Records are
// big-endian: 18 bytes a track point, 22 bytes a waypoint. Packets carry
// no checksum.
//
// Readers run on the device operation thread with the port open; every
// read waits at most kEsperaPaqueteMLR. Errors are TErrorPr (code 1, or
// code 0 for a cancel).
#pragma once

#include <cstdint>
#include <string>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TBaliza;
class TPuntVol;
class TRscombase;

constexpr int kEsperaPaqueteMLR = 3000;  // [ms]
constexpr int kBytesPuntoMLR = 18;
constexpr int kBytesBalizaMLR = 22;

// Where packets come from: the port (TFuenteCanalMLR), or memory for the
// fuzz target.
class KT_API TFuenteBytesMLR {
 public:
  virtual ~TFuenteBytesMLR();
  // Up to n bytes; fewer when no more come in time.
  virtual std::string Recibe(int n) = 0;
};

// Reads the channel, each read waiting at most kEsperaPaqueteMLR.
class KT_API TFuenteCanalMLR : public TFuenteBytesMLR {
 public:
  explicit TFuenteCanalMLR(TRscombase& canal) : canal_(canal) {}
  std::string Recibe(int n) override;

 private:
  TRscombase& canal_;
};

// Message types of a packet.
enum : int { MLR_INICIO = 1, MLR_DATOS = 2, MLR_FIN = 3 };

// One record of a data packet: a copy of its raw bytes.
struct KT_API TDatoMLR {
  std::string Bytes;
};

class KT_API TPaqueteMLR {
 public:
  TPaqueteMLR() : Datos(30, 30, true) {}
  TPaqueteMLR(const TPaqueteMLR&) = delete;
  TPaqueteMLR& operator=(const TPaqueteMLR&) = delete;

  // Reads the next packet. With `resincroniza` a header that does not
  // start at 0x8B is realigned on the first 0x8B among its bytes;
  // without it such a header is "Error MLR-1". Headers of an unknown kind
  // and short reads are read again until the cancel flag is set.
  void Lee(TFuenteBytesMLR& canal, std::atomic<bool>* cancela, bool resincroniza);
  // Reads packets (the first realigned) until a start packet of kind
  // `tipo`, then its trailing bytes (4; 12 for 'R').
  void Espera_Inicio(TFuenteBytesMLR& canal, std::atomic<bool>* cancela, char tipo);
  // Reads `n` records of the packet's kind and the 4 bytes after them.
  void Lee_Datos(TFuenteBytesMLR& canal, int n);
  // "npaq=<n> TX=<kind> tipoMsg=<type> numdatos=<records>"
  DString Descripcion() const;

  int8_t Num_Paquete = 0;
  char TX = 0;       // 'T' track, 'W' waypoints, 'R' routes
  int Tipo_Msg = 0;  // MLR_INICIO, MLR_DATOS, MLR_FIN
  VectorP<TDatoMLR> Datos;
};

// Up to n bytes from the channel within kEsperaPaqueteMLR.
KT_API std::string Recibe_MLR(TRscombase& canal, int n);
// The bytes as upper-case hexadecimal pairs separated by blanks.
KT_API DString Bytes_Hex_MLR(const std::string& bytes);

// The 18-byte track record: time (seconds after 1980-01-06 00:00:00 UTC),
// position (unit 180/2^31 degree, datum 0 converted to the current datum),
// altitude [m] in the coordinate and, by `barometrica`, in the barometric
// or the GPS altitude, satellites (high nibble of byte 17) and a new
// segment (low nibble not 0). Fewer bytes leave the point as it is.
KT_API void Lee_Punto_Track_MLR(const std::string& registro, TPuntVol& punto, bool barometrica);
// The 22-byte waypoint record: name (6 bytes, byte 25 a blank, ends at 0,
// trimmed), position and altitude as in the track record.
KT_API void Lee_Baliza_MLR(const std::string& registro, TBaliza& baliza);
// Altitude [m] of a 24-bit field in tenths of metres: negative when bit 19
// is set, then extended with ones above bit 23.
KT_API double Altitud_MLR(uint8_t b0, uint8_t b1, uint8_t b2);
