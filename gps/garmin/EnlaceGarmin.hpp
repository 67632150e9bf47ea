// The Garmin serial link over a device port: sending a packet, receiving
// one with a time-out, the send-and-receive step and sending a packet that
// the device must acknowledge (Garmin Device Interface, L000/L001 over the
// serial physical layer; no USB transport).
//
// The layer keeps no state between calls. Failures are TErrorPr code 1;
// a port failure of the byte channel passes through as the channel throws
// it. Runs on the calling worker thread; one port is used by one thread at a
// time.
#pragma once

#include "gps/garmin/PaqueteGarmin.hpp"
#include "platform/Export.hpp"

class TErrorPr;
class TRscombase;
template <class T>
class Vector;

// Where a reception takes its bytes from: up to n bytes within the time-out
// into `destino`, answering the count (0 when nothing came).
class KT_API TFuenteBytesGarmin {
public:
  virtual ~TFuenteBytesGarmin() = default;
  virtual int Lee(int timeout_ms, DString& destino, int n) = 0;
};

// Encodes and stuffs the packet, purges the port first when `purga` is set,
// then writes every byte at once. Awaits nothing.
KT_API void Envia_Paquete(TRscombase& puerto, const TPaqueteRx& paquete, bool purga);
// One packet within `timeout_ms` (below 1: the setting
// "Comm_Timeout_Garmin"). False with `error` filled when nothing came
// ("No contesta", Marca 1), when fewer than three bytes came, when the
// bytes do not start with DLE, and for a NAK; other failures are thrown.
// The list is not used on the serial link.
KT_API bool Recibe_Paquete(TRscombase& puerto, TPaqueteRx& paquete, TErrorPr& error, int timeout_ms,
                           Vector<TPaqueteRx>* lista = nullptr);
// The reception of Recibe_Paquete from any source of bytes, asking for
// `primeros` bytes first (8; Transrec asks for 7).
KT_API bool Recibe_Paquete_De(TFuenteBytesGarmin& fuente, TPaqueteRx& paquete, TErrorPr& error, int timeout_ms,
                              int primeros);
// Recibe_Paquete, throwing the error it stores.
KT_API void Recibe_Paquete_o_Lanza(TRscombase& puerto, TPaqueteRx& paquete, int timeout_ms,
                                   Vector<TPaqueteRx>* lista = nullptr);
// Waits 5 ms, sends without purging, receives one packet; throws every
// failure.
KT_API void Transrec(TRscombase& puerto, TPaqueteRx& recibido, const TPaqueteRx& envio);
// Sends with purging and waits for the acknowledgement {Pid 6: P & 0xFF,
// P >> 8}; with `segunda_oportunidad` a second packet may bring it. Throws
// "No hay respuesta ACK al enviar Orden" otherwise.
KT_API void Envia_Con_ACK(TRscombase& puerto, const TPaqueteRx& paquete, bool segunda_oportunidad);
