// Packets of the Garmin serial link (Garmin Device Interface, physical
// protocol P000 and link protocol L000/L001) and their serial frames.
//
// A frame of a packet with n data bytes, before stuffing:
//   DLE (0x10), Pid (low 8 bits), n (low 8 bits), n data bytes,
//   checksum (two's complement of the 8-bit sum of Pid, size and data),
//   DLE, ETX (0x03).
// On the wire every 0x10 among Pid, size, data and checksum is doubled; the
// opening DLE and the closing DLE ETX never are.
//
// Everything here works on byte buffers only; the port operations are in
// EnlaceGarmin.hpp. Failures are thrown as TErrorPr code 1 with the frame
// bytes as detail.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TEstructuraGarmin;

// Link-level packet identifiers (L000).
enum : uint32_t {
  Pid_Ack_Byte = 6,
  Pid_Nak_Byte = 21,
};

// Bytes of the frame around the data: DLE, Pid, size, checksum, DLE, ETX.
constexpr int kBytesMarcoGarmin = 6;
// Largest unstuffed frame: the size travels in one byte.
constexpr int kMaxMarcoGarmin = 255 + kBytesMarcoGarmin;

// One packet: identifier and an owned block of `length` data bytes.
class KT_API TPaqueteRx {
public:
  TPaqueteRx() = default;
  // A copy of n bytes of `datos` (n < 0 counts as 0).
  TPaqueteRx(uint32_t pid, const uint8_t* datos, int n);
  // The record's bytes up to its used length.
  TPaqueteRx(uint32_t pid, const TEstructuraGarmin& registro);
  TPaqueteRx(const TPaqueteRx& other);
  TPaqueteRx& operator=(const TPaqueteRx& other);
  ~TPaqueteRx() { Libera_Datos_Paquete(); }

  // Same Pid, same length, same data bytes.
  bool operator==(const TPaqueteRx& other) const;
  bool operator!=(const TPaqueteRx& other) const { return !(*this == other); }

  // Replaces the data by a copy of n bytes.
  void Pon_Datos(const uint8_t* datos, int n);
  void Libera_Datos_Paquete();

  uint32_t Pid = 0;          // only the low 8 bits travel on the serial wire
  uint8_t* data = nullptr;   // owned; exactly `length` bytes
  int32_t length = 0;
};

// A packet of `length` data bytes (all 0), byte 0 and byte 1 set when the
// length reaches them. Commands, acknowledgements and requests are built so.
KT_API TPaqueteRx Crea_Paquete(uint32_t pid, int length, uint8_t byte0 = 0, uint8_t byte1 = 0);
// "Pid=<pid> datos.len=<length>".
KT_API DString Describe_Paquete(const TPaqueteRx& paquete);

// The unstuffed frame: length + 6 bytes into `marco` (room for
// kMaxMarcoGarmin). Answers the count. Data beyond 255 bytes cannot travel
// in one frame and is refused (code 1).
KT_API int Codifica_Paquete_Serie(const TPaqueteRx& paquete, uint8_t* marco);
// Stuffing in place: `marco` holds n unstuffed bytes and has room for
// 2 * n. Answers the new count.
KT_API int Duplica_DLE(uint8_t* marco, int n);
// Removes the stuffing of a received frame in place: a 0x10 right after a
// 0x10 is dropped, except at the first and the last byte. Answers the new
// count.
KT_API int Quita_DLE_Dobles(uint8_t* bytes, int n);
// Checks an unstuffed frame and fills the packet (Pid, data).
KT_API void Decodifica_Paquete_Serie(const uint8_t* bytes, int n, TPaqueteRx& paquete);

// Whether the stuffed bytes received so far hold a whole frame. Answers the
// number of bytes still missing (0: complete). Throws when the bytes cannot
// be a frame (DLE ETX before the end, DLE followed by a byte other than DLE
// or ETX, more bytes than the size byte allows).
KT_API int Paquete_Completo(const uint8_t* bytes, int n);

// Received bytes as error detail: each byte as a signed decimal and ",".
KT_API DString Texto_Bytes_Recibidos(const uint8_t* bytes, int n);
