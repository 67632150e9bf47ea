// The serial ports the engine offers and searches: the port indexes (COM0
// to COM32) that the "Puertos" setting maps to a Linux device, each with the
// device as its friendly name ("/dev/ttyUSB0 (CP2102 USB to UART Bridge
// Controller)"). A serial device of the machine that no port names yet is
// given the first free index when the list is rebuilt, and keeps it.
//
// The list is rebuilt by the options page and by the automatic port search
// of the connection worker; every operation takes the list's lock.
#pragma once

#include <vector>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

struct KT_API TDescPuertoSerie {
  int puerto;                // 0-based index; -1 stands for COM0
  DString nombre;            // "COM" and the index plus one
  DString nombre_amigable;   // the device and its USB product; "" without device
};

// The global serial-port list (document/Globales.cpp); read it through the
// functions below.
extern KT_API VectorP<TDescPuertoSerie> Puertos_Serie;

// Rebuilds the list.
KT_API void Lista_Puertos_Serie();
// The port whose device is `dispositivo` (a link and its tty are one
// device); else the first port index from 0 without a device, which is
// given it in the "Puertos" setting; -1 when COM1 to COM32 all have one.
KT_API int Puerto_De_Dispositivo(const char* dispositivo);
// A copy of the list, taken under its lock.
KT_API std::vector<TDescPuertoSerie> Copia_Puertos_Serie();
// The number itself when listed and not negative; else the first listed
// port; 0 when the list is empty.
KT_API int Puerto_Serie_Valido(int puerto);
// The port after this one in list order; the first when it is the last or
// not listed; 0 when the list is empty.
KT_API int Siguiente_Puerto_Serie(int puerto);
