// The serial devices of the machine, as the communications page offers them.
// Read below the root folder of Dispositivo.hpp (Pon_Raiz_Dispositivo):
// <root>/sys/class/tty/<name> and its device's subsystem.
#pragma once

#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_platform {

// "/dev/<name>" of each serial tty, grouped by kind (ttyUSB, ttyACM, ttyS,
// rfcomm) and numbered in order; a ttyS only when its device is not a bare
// platform port (a PC lists 32 ttyS entries whether or not it has the
// UARTs).
KT_API std::vector<std::string> Dispositivos_Serie();

// Whether two device paths name one device (a link in /dev/serial/by-id and
// its tty, say); paths that cannot be resolved compare as written.
KT_API bool Mismo_Dispositivo(const std::string& a, const std::string& b);

}  // namespace kt_platform
