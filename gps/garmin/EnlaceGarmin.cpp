/*
 * Moves Garmin packets through a serial port. Sending encodes a packet, doubles its DLE bytes and
 * writes it; each reception runs through Recibe_Paquete_De, which collects a frame, removes the
 * doubled DLE bytes and decodes it. Transrec and Envia_Con_ACK join the two directions into one
 * exchange. A reception fails in two ways, by answering false with the error filled or by
 * throwing, so callers of the non-throwing form must still expect exceptions.
 */
#include "gps/garmin/EnlaceGarmin.hpp"

#include <cstring>

#include "base/Rscombase.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "platform/Pausa.hpp"

namespace {

constexpr uint8_t kDLE = 0x10;
// "Comunicaciones" lines: communication failure, negative acknowledgement.
constexpr int kLineaErrorComm = 1;
constexpr int kLineaNAK = 67;
// A stuffed frame holds at most 1 + 2 * (255 + 3) + 2 bytes.
constexpr int kMaxRecibidos = 2 * kMaxMarcoGarmin;

int Timeout_Garmin(int timeout_ms) {
  return timeout_ms >= 1 ? timeout_ms : int(config_global.Comm_Timeout_Garmin);
}

const uint8_t* Bytes(const DString& s) { return reinterpret_cast<const uint8_t*>(s.c_str()); }

// The bytes of a reception so far.
struct TRecepcion {
  uint8_t bytes[kMaxRecibidos];
  int n = 0;

  // Both limits come before the copy: a negative count would turn into a huge size_t, and too
  // large a one would overrun the buffer.
  void Anyade(const DString& s, int k) {
    if (k < 0) k = 0;
    if (k > kMaxRecibidos - n) k = kMaxRecibidos - n;
    std::memcpy(bytes + n, Bytes(s), size_t(k));
    n += k;
  }
  DString Texto() const { return Texto_Bytes_Recibidos(bytes, n); }
};

// The port as the source of a reception.
class TFuentePuerto : public TFuenteBytesGarmin {
public:
  // Holds only a reference, so the port must outlive it.
  explicit TFuentePuerto(TRscombase& puerto) : puerto_(puerto) {}
  int Lee(int timeout_ms, DString& destino, int n) override {
    return puerto_.Recibe_Bytes(timeout_ms, destino, n, true);
  }

private:
  TRscombase& puerto_;
};

}  // namespace

bool Recibe_Paquete_De(TFuenteBytesGarmin& fuente, TPaqueteRx& paquete, TErrorPr& error, int timeout_ms,
                       int primeros) {
  const int t = Timeout_Garmin(timeout_ms);
  TRecepcion r;
  DString leidos;
  // `leidos` goes in by reference, so Anyade sees the bytes that Lee stores while the arguments
  // are evaluated.
  r.Anyade(leidos, fuente.Lee(t, leidos, primeros));
  if (r.n == 0) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "No contesta");
    // Tells silence from the other failures stored here, which share the same code.
    error.Marca = 1;
    return false;
  }
  if (r.n <= 2) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, "Mensaje RX corto", r.Texto().c_str());
    return false;
  }
  if (r.bytes[0] != kDLE) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, "Comunication error: A Garmin serial packet does not starts with DLE",
                     r.Texto().c_str());
    return false;
  }
  // The bytes still missing are worked out anew after each read, as a read may bring fewer than
  // asked. Each read gets the full time-out, so a slow packet may take longer than that in all.
  for (int faltan = Paquete_Completo(r.bytes, r.n); faltan > 0; faltan = Paquete_Completo(r.bytes, r.n)) {
    // Tested before reading, because Anyade would silently cut what does not fit.
    if (faltan > kMaxRecibidos - r.n) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Mensaje RX largo", r.Texto().c_str());
    const int k = fuente.Lee(t, leidos, faltan);
    if (k <= 0) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Mensaje RX corto, en bucle Transrec", r.Texto().c_str());
    r.Anyade(leidos, k);
  }
  r.n = Quita_DLE_Dobles(r.bytes, r.n);
  Decodifica_Paquete_Serie(r.bytes, r.n, paquete);
  // By now `paquete` holds the NAK, so its old content is lost even though the answer is false.
  if ((paquete.Pid & 0xFFFF) == Pid_Nak_Byte) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaNAK], Describe_Paquete(paquete).c_str());
    return false;
  }
  return true;
}

void Envia_Paquete(TRscombase& puerto, const TPaqueteRx& paquete, bool purga) {
  // Twice the frame size, since Duplica_DLE works in place and may double the bytes.
  uint8_t marco[2 * kMaxMarcoGarmin];
  int n = Codifica_Paquete_Serie(paquete, marco);
  n = Duplica_DLE(marco, n);
  // Must precede the write; a later purge could discard the device's answer.
  if (purga) puerto.Purga_Com(true);
  puerto.Envia_Bytes(reinterpret_cast<const char*>(marco), n);
}

bool Recibe_Paquete(TRscombase& puerto, TPaqueteRx& paquete, TErrorPr& error, int timeout_ms,
                    Vector<TPaqueteRx>*) {
  TFuentePuerto fuente(puerto);
  return Recibe_Paquete_De(fuente, paquete, error, timeout_ms, 8);
}

void Recibe_Paquete_o_Lanza(TRscombase& puerto, TPaqueteRx& paquete, int timeout_ms, Vector<TPaqueteRx>* lista) {
  TErrorPr error;
  if (!Recibe_Paquete(puerto, paquete, error, timeout_ms, lista)) Lanza_Error(error);
}

void Transrec(TRscombase& puerto, TPaqueteRx& recibido, const TPaqueteRx& envio) {
  kt_platform::Pausa(5);
  Envia_Paquete(puerto, envio, false);
  TErrorPr error;
  TFuentePuerto fuente(puerto);
  if (!Recibe_Paquete_De(fuente, recibido, error, 0, 7)) Lanza_Error(error);
}

void Envia_Con_ACK(TRscombase& puerto, const TPaqueteRx& paquete, bool segunda_oportunidad) {
  // The acknowledgement repeats the packet's Pid, low byte first: Pid 10 is confirmed by 10, 0.
  const TPaqueteRx ack =
      Crea_Paquete(Pid_Ack_Byte, 2, uint8_t(paquete.Pid & 0xFF), uint8_t((paquete.Pid >> 8) & 0xFF));
  Envia_Paquete(puerto, paquete, true);
  TPaqueteRx respuesta;
  Recibe_Paquete_o_Lanza(puerto, respuesta, 0);
  if (respuesta == ack) return;
  // Covers only a valid packet that is not the acknowledgement, such as one already on its way.
  // Silence or a NAK has thrown before this point.
  if (segunda_oportunidad) {
    Recibe_Paquete_o_Lanza(puerto, respuesta, 0);
    if (respuesta == ack) return;
  }
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[kLineaErrorComm], "No hay respuesta ACK al enviar Orden",
                Describe_Paquete(respuesta).c_str());
}
