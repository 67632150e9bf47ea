// The serial-port byte channel under the GPS device protocols.
//
// Ports are numbered from 0 ("COM1:" is index 0). The device behind a port
// number ("/dev/ttyUSB0", "/dev/ttyACM0", "/dev/rfcomm0"...) comes from the
// device resolver (Dispositivo_Com below). The line is raw 8N1 at the rate
// given, without flow control; receives have a deadline. Failures are thrown
// as TXErrorRScom records; callers catch them by value and show
// Texto_Error_Com.
//
// A channel is used by one thread at a time (the real-time reader or the
// transfer thread of its port); nothing is locked.
#pragma once

#include <atomic>
#include <string>

#include "base/DString.hpp"
#include "platform/Export.hpp"
#include "platform/SerialPort.hpp"

// The thrown record of the serial channel (copied by value).
//   0 open asked while already open       "Ya conectado"
//   1 the port cannot be opened           "" (callers add their wording)
//   2 a system call failed (text: which)  "Error de Windows:"
//   3 a receive failed                    "Error en la recepcion"
//   4 send or receive on a closed port    "Error, puerto cerrado!"
//   5 a send failed                       "Error en la transmisión"
struct KT_API TXErrorRScom {
  TXErrorRScom(int codigo_ = 0, const char* texto_ = "", int error_sistema_ = 0);

  int codigo;
  DString texto;      // may be empty
  int error_sistema;  // errno of the failed call; 0 = none
};

class KT_API TRscombase {
 public:
  static constexpr int kSinPuerto = -100;  // the index that stands for no port

  TRscombase();
  virtual ~TRscombase();
  TRscombase(const TRscombase&) = delete;
  TRscombase& operator=(const TRscombase&) = delete;

  // Sets the driver queue sizes (nothing to size on this system).
  virtual void Prepara_Buffers();
  // Copies n bytes (the whole C text when n < 0) and a NUL into the outgoing
  // buffer.
  virtual void Copia_Envio(const char* bytes, int n);

  // Opens, sets the line and the default time-outs. Throws code 0 when open
  // already; code 1 when the port cannot be opened and lanza is set.
  bool Abre_Puerto(int puerto, int baudios, bool lanza);
  // Only opens the device of port index puerto.
  bool Abre_Com(int puerto, bool lanza);
  // Raw 8N1 at baudios [baud]; the answer of the device.
  bool Pon_Baudios(int baudios);
  // Read interval as configured, no read total, 1000 ms write total.
  void Pon_TimeOuts(bool check);
  void Pon_TimeOut_Intervalo(int ms) { intervalo_lectura = ms; }
  // Read total time-out [ms]; reopens the port when the device refuses it.
  void SetTimeOuts_RX(int total_ms);

  // Throws code 4 on a closed port, 5 when the write fails.
  void Envia_Bytes(const char* bytes, int n);
  // Receives up to n bytes (n < 0: the input queue size) within timeout_ms.
  // Answers the count (0 when nothing came in time), -1 on failure without
  // lanza. dest holds the bytes and a NUL after them.
  int Recibe_Bytes(int timeout_ms, DString& dest, int n, bool lanza);
  // Purge, send, receive (throwing).
  int Envia_Recibe_Bytes(const char* bytes, DString& dest, int timeout_ms, int n_envio, int n_recibe);
  void Purga_Com(bool check);
  // Modem lines: 5 raises DTR, 3 raises RTS (6 and 4 lower them).
  bool Escape_Com(int funcion);
  void Cierra_Com();
  // Closes, waits 3 s, reopens with the stored index and rate, waits 1 s
  // (the waits end when the channel is interrupted).
  void Reabre();

  bool Abierto() const;
  // errno of the port's last failed call.
  int Ultimo_Error() const;
  // Set from another thread: waits of the channel (receives, its pauses)
  // end at once, so that its reader sees its stop request promptly.
  void Interrumpe(bool si) { puerto_->Interrupt(si); }
  // The cancel flag of the channel's user, which another thread sets: while
  // it is given (null: none), a set flag interrupts the channel as above,
  // seen within a fraction of a second. The flag outlives the watch.
  void Vigila_Cancelacion(const std::atomic<bool>* cancela) { puerto_->Watch(cancela); }
  // Interrupted, or the watched cancel flag set.
  bool Interrumpido() const;
  // A fixed pause of the drivers (ms [ms] times the pauses' scale, as
  // kt_platform::Pausa) that ends at once when the channel is interrupted;
  // open or not. True when the whole pause passed.
  bool Pausa(int ms);
  std::string Texto_Ultimo_Error() const;  // of Ultimo_Error, in English

  int num_lecturas = 0;                 // reads made by the last receive
  int indice_puerto = kSinPuerto;       // 0-based; set by a successful open
  int baudios = 0;                      // last rate given to Pon_Baudios
  int tam_cola_entrada = 25500;         // queue size and default receive count
  kt_platform::SerialTimeouts timeouts; // as last given to the port [ms]
  int intervalo_lectura = 40;           // gap allowed between bytes [ms]
  bool puerto_alto = false;             // an open of index 2 or more was tried

 protected:
  DString buffer_envio;

 private:
  kt_platform::TSerialPort* puerto_;
};

// Message of a record: the code's text, then " " and the record's text when
// it has one, then " lasterror= " and the system error when not 0.
KT_API void Texto_Error_Com(const TXErrorRScom& error, DString& out);
// When ok is false: closes the channel and throws code 2 naming the call.
KT_API void Comprueba_Com(TRscombase& canal, bool ok, const char* llamada);
[[noreturn]] KT_API void Lanza_Error_Com(TRscombase& canal, const TXErrorRScom& error);

// The device path of port index i. The resolver answers "" when the port has
// no device; the default one reads the setting "COM<i+1>" of section
// "Puertos" (see Rscombase.cpp). Set_Dispositivo_Com(nullptr) restores it.
using TFuncDispositivoCom = DString (*)(int indice);
KT_API void Set_Dispositivo_Com(TFuncDispositivoCom resolver);
KT_API DString Dispositivo_Com(int indice);
// Stores the device path of port index i in the setting the default
// resolver reads; false when the settings store cannot be written.
KT_API bool Pon_Dispositivo_Com(int indice, const char* dispositivo);
