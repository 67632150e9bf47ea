/*
 * Runs one serial port as a request-and-answer channel over a platform port object that it owns.
 * Opening turns the index into a device path, sets the line rate and loads the default time-outs;
 * an exchange then purges, sends and receives under a deadline. Failures leave as coded records
 * through Lanza_Error_Com, and Comprueba_Com closes the port before it throws. The index and rate
 * outlive a close, which is what lets Reabre bring the same port back.
 */
#include "base/Rscombase.hpp"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "platform/Pausa.hpp"
#include "platform/RegistryStore.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The settings key of the port devices: value "COM1" holds the device of
// port index 0, and so on.
const char kClavePuertos[] = "HKLM\\SOFTWARE\\Kartovel\\Puertos";

// The reader and the writer of the setting both build its name here, so they agree: index 2 is
// "COM3" for both.
DString Nombre_Ajuste(int indice) {
  DString nombre;
  nombre.Dsprintf("COM%d", indice + 1);
  return nombre;
}

DString Dispositivo_Por_Ajuste(int indice) {
  std::string valor;
  if (!kt_platform::RegistryRead(kClavePuertos, Nombre_Ajuste(indice).c_str(), valor)) return DString();
  return DString(valor.c_str());
}

TFuncDispositivoCom resolver_dispositivo = &Dispositivo_Por_Ajuste;

// Set while Comprueba_Com closes a channel, so that the checks of the close
// itself do not throw again. Per thread: each port has its own thread.
thread_local bool guarda_comprueba = false;

}  // namespace

void Set_Dispositivo_Com(TFuncDispositivoCom resolver) {
  resolver_dispositivo = resolver ? resolver : &Dispositivo_Por_Ajuste;
}

DString Dispositivo_Com(int indice) { return resolver_dispositivo(indice); }

bool Pon_Dispositivo_Com(int indice, const char* dispositivo) {
  return kt_platform::RegistryWrite(kClavePuertos, Nombre_Ajuste(indice).c_str(), dispositivo ? dispositivo : "");
}

TXErrorRScom::TXErrorRScom(int codigo_, const char* texto_, int error_sistema_)
    : codigo(codigo_), texto(texto_), error_sistema(error_sistema_) {}

// Code 2 with text "PurgeComm 1" and system error 5 gives "Error de Windows: PurgeComm 1
// lasterror= 5".
void Texto_Error_Com(const TXErrorRScom& error, DString& out) {
  switch (error.codigo) {
    case 0: out = "Ya conectado"; break;
    case 1: out = ""; break;
    case 2: out = "Error de Windows:"; break;
    case 3: out = "Error en la recepcion"; break;
    case 4: out = "Error, puerto cerrado!"; break;
    case 5: out = "Error en la transmisi\xF3" "n"; break;
    default: out = "Error default"; break;
  }
  if (!error.texto.is_null()) out << " " << error.texto;
  if (error.error_sistema != 0) out << " lasterror= " << error.error_sistema;
}

void Lanza_Error_Com(TRscombase&, const TXErrorRScom& error) { throw TXErrorRScom(error); }

void Comprueba_Com(TRscombase& canal, bool ok, const char* llamada) {
  if (ok || guarda_comprueba) return;
  guarda_comprueba = true;
  // Taken before the close, whose own calls on the port could fail and replace the error to be
  // reported.
  const int error = canal.Ultimo_Error();
  try {
    canal.Cierra_Com();
  } catch (const TErrorQOR&) {
    // The flag has to be cleared on this way out too: left set, it would make later checks on this
    // thread ignore failed calls. Other exceptions of the close are dropped, so that the first
    // failure is the one thrown.
    guarda_comprueba = false;
    throw;
  } catch (...) {
  }
  guarda_comprueba = false;
  Lanza_Error_Com(canal, TXErrorRScom(2, llamada, error));
}

TRscombase::TRscombase() : puerto_(new kt_platform::TSerialPort) {}

TRscombase::~TRscombase() {
  Cierra_Com();  // purges without checks: never throws
  delete puerto_;
}

bool TRscombase::Abierto() const { return puerto_->IsOpen(); }

int TRscombase::Ultimo_Error() const { return puerto_->LastError(); }
std::string TRscombase::Texto_Ultimo_Error() const { return puerto_->LastErrorText(); }

void TRscombase::Prepara_Buffers() {
  // The tty driver sizes its own queues; the input queue size stays the
  // default receive count.
}

void TRscombase::Copia_Envio(const char* bytes, int n) {
  if (n < 0) n = int(std::strlen(bytes));
  char* p = buffer_envio.pchar(n + 1);
  if (n > 0) std::memcpy(p, bytes, size_t(n));
  p[n] = 0;
}

// An open port throws code 0 even when lanza is false; lanza governs a failed open and the checks
// of the time-out calls. The device has to be open before its rate and time-outs can be set.
bool TRscombase::Abre_Puerto(int puerto, int baudios_, bool lanza) {
  if (Abierto()) Lanza_Error_Com(*this, TXErrorRScom(0));
  if (!Abre_Com(puerto, lanza)) return false;
  Prepara_Buffers();
  Pon_Baudios(baudios_);
  Pon_TimeOuts(lanza);
  return true;
}

// kSinPuerto answers false without throwing, whatever lanza says. The index is stored after a
// successful open, so a failed one leaves the previous index in place, while puerto_alto is set by
// the attempt alone.
bool TRscombase::Abre_Com(int puerto, bool lanza) {
  if (puerto == kSinPuerto) return false;
  if (puerto >= 2) puerto_alto = true;
  const DString dispositivo = Dispositivo_Com(puerto);
  if (!dispositivo.is_null() && puerto_->Open(dispositivo.c_str())) {
    indice_puerto = puerto;
    return true;
  }
  if (lanza) Lanza_Error_Com(*this, TXErrorRScom(1));
  return false;
}

bool TRscombase::Pon_Baudios(int baudios_) {
  baudios = baudios_;
  return puerto_->SetLine(baudios_);
}

// With the multipliers at 0, a total time-out does not grow with the byte count; the constant
// alone sets it. The read constant stays 0 until SetTimeOuts_RX gives a receive its own.
void TRscombase::Pon_TimeOuts(bool check) {
  bool ok = puerto_->GetTimeouts(timeouts);
  if (check) Comprueba_Com(*this, ok, "GetCommTimeOuts");
  timeouts.read_interval = uint32_t(intervalo_lectura);
  timeouts.read_total_multiplier = 0;
  timeouts.read_total_constant = 0;
  timeouts.write_total_multiplier = 0;
  timeouts.write_total_constant = 1000;
  ok = puerto_->SetTimeouts(timeouts);
  if (check) Comprueba_Com(*this, ok, "SetCommTimeOuts");
}

// Without a port index the value is just stored. A refusal costs a whole Reabre, with its waits of
// 3 s and 1 s, before one more try; a second refusal closes the port and throws code 2.
void TRscombase::SetTimeOuts_RX(int total_ms) {
  timeouts.read_total_constant = uint32_t(total_ms);
  if (indice_puerto == kSinPuerto) return;
  if (puerto_->SetTimeouts(timeouts)) return;
  Reabre();
  if (TRegistra* log = Log_Global()) (*log)("Reabre en TRscombase::SetTimeOuts_RX", true);
  // The reopen set the default time-outs; this receive still wants its own.
  timeouts.read_total_constant = uint32_t(total_ms);
  const bool ok = puerto_->SetTimeouts(timeouts);
  Comprueba_Com(*this, ok, "SetCommTimeOuts2");
}

void TRscombase::Envia_Bytes(const char* bytes, int n) {
  if (!Abierto()) Lanza_Error_Com(*this, TXErrorRScom(4));
  Copia_Envio(bytes, n);
  // Copia_Envio worked out the length for its own copy, so it is worked out again here for the
  // write: "AT" with n = -1 writes 2 bytes, without the NUL.
  if (n < 0) n = int(std::strlen(bytes));
  if (n < 1) return;
  int escritos = 0;
  if (!puerto_->Write(buffer_envio.c_str(), n, escritos))
    Lanza_Error_Com(*this, TXErrorRScom(5, "", puerto_->LastError()));
}

int TRscombase::Recibe_Bytes(int timeout_ms, DString& dest, int n, bool lanza) {
  if (!Abierto()) Lanza_Error_Com(*this, TXErrorRScom(4));
  if (timeout_ms < 0) timeout_ms = 0;
  SetTimeOuts_RX(timeout_ms);
  if (n < 0) n = tam_cola_entrada;
  // Counted from after the time-outs are set, so that a reopen in SetTimeOuts_RX does not use up
  // the time of this receive.
  const Clock::time_point limite = Clock::now() + std::chrono::milliseconds(timeout_ms);
  num_lecturas = 0;
  char* p = dest.pchar(n + 20);
  int recibidos = 0;
  bool ok;
  // Each read asks for just the bytes still due and puts them behind those already there. With n =
  // 10 and 1000 ms, a first read of 4 bytes is followed by a pause of 500 ms and a read of up to
  // 6. The loop ends on a failed read, a full count, the deadline or an interruption; the deadline
  // is tested between reads.
  for (;;) {
    int llegados = 0;
    ok = puerto_->Read(p + recibidos, n - recibidos, llegados);
    recibidos += llegados;
    ++num_lecturas;
    if (!(ok && recibidos < n && Clock::now() < limite && n > 0)) break;
    // An interrupted channel answers what came so far at once.
    if (!puerto_->Pause(timeout_ms / 2)) break;
  }
  p[recibidos] = 0;
  if (ok) return recibidos;
  // A failed read on a channel that has no port index counts as nothing received, even with lanza
  // set.
  if (indice_puerto == kSinPuerto) return 0;
  if (lanza) Lanza_Error_Com(*this, TXErrorRScom(3, "", puerto_->LastError()));
  return -1;
}

int TRscombase::Envia_Recibe_Bytes(const char* bytes, DString& dest, int timeout_ms, int n_envio, int n_recibe) {
  // Bytes left from an earlier exchange are dropped first; otherwise they would be read as the
  // start of this answer.
  Purga_Com(true);
  Envia_Bytes(bytes, n_envio);
  return Recibe_Bytes(timeout_ms, dest, n_recibe, true);
}

// Tests the index and not whether the port is open, because the index stays set after a close.
// With check, the first step that fails closes the port and throws code 2 with that step's name.
void TRscombase::Purga_Com(bool check) {
  if (indice_puerto == kSinPuerto) return;
  using kt_platform::TSerialPort;
  static const int kOrden[4] = {TSerialPort::kTxClear, TSerialPort::kRxClear, TSerialPort::kTxAbort,
                                TSerialPort::kRxAbort};
  static const char* const kNombres[4] = {"PurgeComm 1", "PurgeComm 2", "PurgeComm 3", "PurgeComm 4"};
  for (int i = 0; i < 4; ++i) {
    const bool ok = puerto_->Purge(kOrden[i]);
    if (check) Comprueba_Com(*this, ok, kNombres[i]);
  }
}

bool TRscombase::Pausa(int ms) {
  // A pause that is empty or scaled down to nothing still reports an interruption, so a driver
  // that loops on the answer stops in either case.
  if (ms <= 0 || kt_platform::Escala_Pausas() <= 0) return !Interrumpido();
  return puerto_->Pause(kt_platform::Duracion_Pausa(ms));
}

bool TRscombase::Interrumpido() const { return puerto_->Interrupted(); }

bool TRscombase::Escape_Com(int funcion) { return puerto_->Escape(funcion); }

// Calling it on a closed port does nothing. The purge is unchecked because Comprueba_Com and the
// destructor come through here, and indice_puerto and baudios are kept for Reabre.
void TRscombase::Cierra_Com() {
  if (!Abierto()) return;
  Purga_Com(false);
  puerto_->Close();
}

// A port that cannot be opened again throws code 1 from here. The last purge drops whatever came
// in during the second wait, so the next receive starts with empty queues.
void TRscombase::Reabre() {
  Cierra_Com();
  puerto_->Pause(3000);
  Abre_Puerto(indice_puerto, baudios, true);
  puerto_->Pause(1000);
  Purga_Com(false);
}
