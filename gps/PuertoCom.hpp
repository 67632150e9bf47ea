// The port a device protocol talks through: the serial byte channel plus
// what the GPS protocols keep per connection (the port record it was
// opened with, the device found on it, the auto-detection candidate, two
// optional auxiliary ports, the receive buffer of the text readers and the
// waiting state of the real-time thread).
//
// A port is used by one thread at a time: the real-time thread of its slot
// or the device operation thread. Espera_Dialogo is the one place where a
// driver waits for the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "base/DString.hpp"
#include "base/Rscombase.hpp"
#include "base/VectorI.hpp"
#include "services/ConfigPuertos.hpp"
#include "platform/Export.hpp"

class TEventoGPS;
class TProtocolo;
class TRegistra;

class KT_API TPuertoCom : public TRscombase {
 public:
  TPuertoCom();
  ~TPuertoCom() override;

  // Copies n bytes (up to the NUL when n < 0) into the outgoing buffer,
  // with 11 bytes of room beyond them.
  void Copia_Envio(const char* bytes, int n) override;

  // Opens the port of number `puerto` at `baudios` [baud] and the auxiliary
  // ports the record names. USB (-102) and a port already open answer true
  // without opening. False when the main port cannot be opened; throws
  // TErrorPr code 1 "Error opening auxiliar IN COM port" when the auxiliary
  // input port cannot (the main port stays open), and code 1 with the
  // channel's text for a channel error. `motivo`: empty, or when the main
  // port does not open, its device and the system's reason.
  bool Abre(int baudios, int puerto, int baudios_config, DString& motivo, const TConfigPuerto& registro);
  // Closes and opens the same port again at `baudios` [baud], after a
  // settling pause of 300 ms when that is 4800 (cut short when the port is
  // interrupted). USB answers true.
  bool Reabre_Puerto(int baudios, bool lanza);
  // Purges and closes the channel, closes and deletes the auxiliary ports.
  void Cierra_Puerto();

  // Has the transfer dialog's thread run rutina(argumento, dialogo, 1):
  // posts WM_GPS_LLAMADA_DIALOGO and waits up to 5 s for the dialog to take
  // the request, then without limit for the routine to end. False when the
  // request was not taken in time (it is then never run) or the post
  // failed.
  using TRutinaDialogo = void (*)(void* argumento, void* dialogo, int marca);
  static bool Espera_Dialogo(TEventoGPS& sink, TRutinaDialogo rutina, void* argumento);

  // Why port `puerto` did not open: "<device>: <system reason>", or that
  // no device is set for it.
  DString Motivo_Fallo(int puerto) const;
  // Empties the receive buffer of the text readers.
  void Vacia_Recepcion();

  int Baudios_Config = 0;          // the port record's rate [baud]
  int Candidato = 0;               // protocol chosen by auto-detection
  // The auto-detection candidates of this port (built at each connection).
  std::unique_ptr<VectorP<TProtocolo>> Candidatos;
  DString Nombre_Dispositivo;      // identity of the device found
  int Num_Puerto = 0;              // COM index from 0, or PUERTO_USB...
  TConfigPuerto Config;            // the record the port was opened with
  TRscombase* Aux_Entrada = nullptr;  // auxiliary input port, or null
  TRscombase* Aux_Salida = nullptr;   // auxiliary output port, or null
  int32_t* Estado_Espera = nullptr;   // set by the real-time thread while it connects

  // Bytes received and not yet taken by the text readers, and their count.
  DString buffer_recepcion;
  int num_recibidos = 0;
  // The same for the auxiliary input port.
  DString buffer_aux_entrada;
  int num_aux_entrada = 0;

 private:
  void Cierra_Auxiliares();
};

// The dialog's side of Espera_Dialogo: handles WM_GPS_LLAMADA_DIALOGO's
// wParam on the dialog's thread. Runs the routine with (argument, dialogo,
// 1) unless the poster has given up; frees the request when the poster is
// gone. Answers whether the routine ran. Also for a dropped message (with
// dialogo null and ejecuta false) so that its request is freed.
KT_API bool Atiende_Llamada_Dialogo(uintptr_t wParam, void* dialogo, bool ejecuta = true);

// Posts the message to the window whose handle *ventana holds (the handle
// is read now; a handle is the address of the platform window,
// kt_platform::VentanaHeadless): the post result, 0 when there is no
// window.
KT_API int PostMessage_Ventana(void* const* ventana, unsigned mensaje, uintptr_t wParam, intptr_t lParam);

// Opens the tracking log "regInterMLP.log" beside the program on the first
// call; later calls do nothing. It stays open until the program ends.
KT_API void Abre_Registro_MLP();
KT_API TRegistra* Registro_MLP();
