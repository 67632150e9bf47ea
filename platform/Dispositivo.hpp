// Device services on Linux: removable storage, battery, display power and the
// machine identifier.
//
// Every file is read below one root folder, "/" unless a test points it at a
// fake tree (Pon_Raiz_Dispositivo): <root>/proc/self/mounts,
// <root>/sys/block/<disk>/removable, <root>/sys/class/power_supply/<name>/...,
// <root>/sys/class/tty/<name>/device, <root>/etc/machine-id (else <root>/var/lib/dbus/machine-id).
// Paths given and answered here are Linux paths (UTF-8, "/").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_platform {

// Root folder of the files read below ("" or "/" = the real system).
// Not thread-safe: set it before the first call (tests only).
KT_API void Pon_Raiz_Dispositivo(const std::string& raiz);

// Whether the mount table can be read at all.
KT_API bool Hay_Tabla_Montajes();

// Mount points of removable storage (USB sticks, SD cards), in the order of
// the mount table: block devices whose disk says removable=1 in sysfs, and
// anything mounted under /media or /run/media. Octal escapes of the table
// ("\040" for a space) are decoded.
KT_API std::vector<std::string> Almacenamiento_Extraible();

// Battery and mains state. Values follow the handheld power status record:
// unknown fields hold the k*Desconocido constants.
struct EstadoEnergia {
  static constexpr uint8_t kDesconocido = 255;
  static constexpr uint32_t kTiempoDesconocido = 0xFFFFFFFF;
  // Bits of bateria_flags.
  static constexpr uint8_t kAlta = 1, kBaja = 2, kCritica = 4, kCargando = 8,
                           kSinBateria = 128;

  uint8_t red = kDesconocido;           // mains: 0 off, 1 on, 255 unknown
  uint8_t bateria_flags = kDesconocido; // bits above, 255 unknown
  uint8_t bateria_porcentaje = kDesconocido;  // 0..100, 255 unknown
  uint32_t bateria_segundos = kTiempoDesconocido;        // time left [s]
  uint32_t bateria_segundos_total = kTiempoDesconocido;  // full-charge time [s]
  uint32_t bateria_voltaje_mv = 0;      // [mV], 0 unknown
};

// Whether the power-supply class exists (false: no power status service).
KT_API bool Hay_Estado_Energia();

// Reads every supply under sys/class/power_supply: the first battery that is
// present gives the battery fields, any online mains/USB supply gives red=1.
// False when the class folder cannot be read.
KT_API bool Lee_Estado_Energia(EstadoEnergia& estado);

// Physical memory available to new programs [KiB]: MemAvailable of
// <root>/proc/meminfo. False when it cannot be read.
KT_API bool Lee_Memoria_Disponible(uint64_t& kib);

// Whether the display can be switched off by the program (never on Linux:
// the desktop owns display power).
KT_API bool Pantalla_Admite_Apagado();

// The USB product name of a serial device ("/dev/ttyUSB0", or a symbolic
// link to one): the "product" file of the USB device above
// <root>/sys/class/tty/<name>/device; "" when it has none (built-in ports,
// Bluetooth, no sysfs).
KT_API std::string Producto_USB_Puerto(const std::string& dispositivo);

// The machine identifier text (32 hexadecimal digits, systemd's
// machine-id); "" when absent. Secret to the machine: never show, log or
// send it as it stands, only a hash of it keyed for this application.
KT_API std::string Lee_Id_Maquina();

}  // namespace kt_platform
