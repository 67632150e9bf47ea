// Device helpers: storage cards, battery state, display power and the
// device identifier.
//
// On the handheld these bound maker-specific functions at run time; here
// they sit on the platform's Linux services (platform/Dispositivo.hpp) and
// keep the same contract: the services are bound once per process, at the
// first call of any of the three record operations, and a missing service
// gives the neutral answer (null handle, false, no action) without a message.
#pragma once

#include <string>
#include <vector>

#include "base/DString.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/Export.hpp"

// The services found at binding; zero-initialise it (one process-wide
// static record in the engine).
struct Funciones_Dispositivo {
  bool vinculado;  // set at the first call, whatever was found
  // Mount points of removable storage; null when there is no mount table.
  std::vector<std::string> (*busca_tarjetas)();
  // Power status; null when the system has no power-supply class.
  bool (*estado_energia)(kt_platform::EstadoEnergia&);
};

// The battery state record filled by Estado_Bateria.
using TEstadoEnergia = kt_platform::EstadoEnergia;

// One found storage card.
struct TDatosTarjeta {
  // The card's folder as a system path below the root, without the leading
  // "\" ("media\ana\SDCARD" for the Linux mount point /media/ana/SDCARD).
  DString cFileName;
};

// Open storage-card search; close it with Cierra_Tarjeta_Memoria.
struct TBusquedaTarjetas;

// Display power record; zero-initialise it.
struct TPantallaEnergia {
  bool no_soportado;  // the display cannot be switched off by the program
};

// First storage card: the search handle, null when the storage service is
// missing or there is no card.
KT_API TBusquedaTarjetas* Primera_Tarjeta_Memoria(Funciones_Dispositivo& f, TDatosTarjeta& datos);
// Next storage card; false at the end or without the service.
KT_API bool Siguiente_Tarjeta_Memoria(Funciones_Dispositivo& f, TBusquedaTarjetas* busqueda,
                                      TDatosTarjeta& datos);
// Ends a search (null is allowed).
KT_API void Cierra_Tarjeta_Memoria(TBusquedaTarjetas* busqueda);

// Fills the power status; false when the service is missing. The state is
// always read fresh, whatever `actualiza` says.
KT_API bool Estado_Bateria(Funciones_Dispositivo& f, TEstadoEnergia& estado, bool actualiza);

// Switches the display off when the system lets the program do so (never on
// Linux: the first call sets the unsupported flag, and no later call asks).
KT_API void Apaga_Pantalla(TPantallaEnergia& pantalla);

// The device identifier, computed once per process (thread-safe): the asset
// serial, else the hardware identifier.
KT_API void Lee_ID_Dispositivo(DString& out);
// The handheld maker's asset serial; no such utility here: always empty.
KT_API DString Lee_Serie_Asset();
// Eleven upper-case hexadecimal digits derived from the machine identifier
// by a hash keyed for this application (the raw machine id never leaves
// this function); a nine-character default without a machine identifier.
KT_API DString Lee_ID_Hardware();

// The default identifier when the machine has none (nine characters).
KT_API extern const char ID_Dispositivo_Defecto[10];
