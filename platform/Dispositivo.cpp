/*
 * Reads hardware and system facts from Linux's /proc, /sys and /etc text files, each path built by
 * Ruta from one shared root string. Small helpers turn a file into a trimmed line or a whole
 * number, and the public functions combine those into mount points, power state, serial ports and
 * the machine identifier. Power reading goes in two steps: the supplies are walked in name order
 * while a battery fills its own fields, then the mains field is settled from what the walk saw.
 * Failures come back as false, an empty string or an empty list. The root must be set before other
 * calls, since nothing guards it against concurrent change.
 */
#include "platform/Dispositivo.hpp"
#include "platform/DispositivosSerie.hpp"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kt_platform {

namespace {

// The one copy of the root, built on first use; Pon_Raiz_Dispositivo writes through this reference
// and Ruta reads it.
std::string& Raiz() {
  static std::string raiz;
  return raiz;
}

std::string Ruta(const std::string& absoluta) { return Raiz() + absoluta; }

// First line of a small sysfs/proc file, blanks trimmed; false when unreadable.
bool Lee_Linea(const std::string& ruta, std::string& linea) {
  std::ifstream in(ruta);
  if (!in || !std::getline(in, linea)) return false;
  while (!linea.empty() && std::isspace(static_cast<unsigned char>(linea.back()))) linea.pop_back();
  size_t i = 0;
  while (i < linea.size() && std::isspace(static_cast<unsigned char>(linea[i]))) ++i;
  linea.erase(0, i);
  // A line of blanks gives an empty string and still true, so callers that need content also test
  // for empty.
  return true;
}

// The number must fill the whole line: "42" passes, "42 kB" fails. When the file is missing or
// empty, n keeps the caller's value.
bool Lee_Numero(const std::string& ruta, long long& n) {
  std::string linea;
  if (!Lee_Linea(ruta, linea) || linea.empty()) return false;
  char* fin = nullptr;
  n = std::strtoll(linea.c_str(), &fin, 10);
  return fin && *fin == '\0';
}

// Decodes the octal escapes of /proc/self/mounts ("\040" space, "\011" tab...).
std::string Decodifica_Montaje(const std::string& campo) {
  std::string out;
  for (size_t i = 0; i < campo.size(); ++i) {
    // Needs a backslash and three octal digits; otherwise the backslash is copied as it is. "\040"
    // gives 0*64 + 4*8 + 0 = 32, a space, and i += 3 plus the loop's own step passes all four
    // characters.
    if (campo[i] == '\\' && i + 3 < campo.size() &&
        std::all_of(campo.begin() + i + 1, campo.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out += static_cast<char>((campo[i + 1] - '0') * 64 + (campo[i + 2] - '0') * 8 + (campo[i + 3] - '0'));
      i += 3;
    } else {
      out += campo[i];
    }
  }
  return out;
}

// "/dev/sdb1" -> "sdb", "/dev/mmcblk0p1" -> "mmcblk0", "/dev/nvme0n1p2" -> "nvme0n1".
std::string Disco_De(const std::string& dispositivo) {
  if (dispositivo.rfind("/dev/", 0) != 0) return "";
  std::string nombre = dispositivo.substr(5);
  // Names in a subfolder, such as "/dev/mapper/x", give no disk, so only the mount point can then
  // qualify them.
  if (nombre.empty() || nombre.find('/') != std::string::npos) return "";
  size_t fin = nombre.size();
  while (fin > 0 && std::isdigit(static_cast<unsigned char>(nombre[fin - 1]))) --fin;
  // The 'p' is a separator only when a digit stands before it: "mmcblk0p1" loses "p1", while
  // "sdp1" loses just the "1" and stays "sdp".
  const bool con_p = fin > 1 && fin < nombre.size() && nombre[fin - 1] == 'p' &&
                     std::isdigit(static_cast<unsigned char>(nombre[fin - 2]));
  if (con_p) return nombre.substr(0, fin - 1);
  return nombre.substr(0, fin == 0 ? nombre.size() : fin);
}

bool Disco_Extraible(const std::string& dispositivo) {
  const std::string disco = Disco_De(dispositivo);
  long long n = 0;
  return !disco.empty() && Lee_Numero(Ruta("/sys/block/" + disco + "/removable"), n) && n == 1;
}

// True only strictly below the folder: "/media/usb" passes for "/media", but "/media" itself and
// "/mediateca" do not.
bool Bajo(const std::string& punto, const char* carpeta) {
  const std::string c = carpeta;
  return punto.size() > c.size() && punto.compare(0, c.size(), c) == 0 && punto[c.size()] == '/';
}

const char kClaseEnergia[] = "/sys/class/power_supply";

std::vector<std::string> Fuentes_Energia() {
  std::vector<std::string> nombres;
  DIR* d = opendir(Ruta(kClaseEnergia).c_str());
  if (!d) return nombres;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') nombres.emplace_back(e->d_name);
  }
  closedir(d);
  // readdir gives no fixed order; sorting makes the choice of the first battery repeatable.
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}

// Amount over hourly rate, in seconds: 30000000 uWh at 10000000 uW gives 10800. The cap stays one
// below 0xFFFFFFFF, which means unknown.
uint32_t Segundos(long long cantidad, long long ritmo) {
  if (cantidad < 0 || ritmo <= 0) return EstadoEnergia::kTiempoDesconocido;
  return static_cast<uint32_t>(std::min<long long>(cantidad * 3600 / ritmo, 0xFFFFFFFE));
}

// Fills the battery fields from one present battery folder.
void Lee_Bateria(const std::string& carpeta, EstadoEnergia& e) {
  long long n = 0;
  std::string estado;
  Lee_Linea(carpeta + "/status", estado);
  const bool cargando = estado == "Charging";
  uint8_t flags = 0;
  if (Lee_Numero(carpeta + "/capacity", n) && n >= 0 && n <= 100) {
    e.bateria_porcentaje = static_cast<uint8_t>(n);
    // 67 to 100 is high, 0 to 32 low, and 33 to 66 sets neither bit. Below 5 the critical bit
    // joins the low one, so 3 percent gives 2 + 4 = 6.
    flags = n > 66 ? EstadoEnergia::kAlta : n < 33 ? EstadoEnergia::kBaja : 0;
    if (n < 5) flags |= EstadoEnergia::kCritica;
  }
  if (cargando) flags |= EstadoEnergia::kCargando;
  e.bateria_flags = flags;
  if (Lee_Numero(carpeta + "/voltage_now", n) && n > 0) e.bateria_voltaje_mv = static_cast<uint32_t>(n / 1000);
  // Energy in uWh over power in uW, or charge in uAh over current in uA.
  long long ahora = -1, lleno = -1, ritmo = -1;
  // The energy and charge files are never mixed, because amount and rate must share a unit. An
  // amount whose file is missing stays -1, which Segundos answers as unknown.
  if (Lee_Numero(carpeta + "/energy_now", ahora)) {
    Lee_Numero(carpeta + "/energy_full", lleno);
    Lee_Numero(carpeta + "/power_now", ritmo);
  } else if (Lee_Numero(carpeta + "/charge_now", ahora)) {
    Lee_Numero(carpeta + "/charge_full", lleno);
    Lee_Numero(carpeta + "/current_now", ritmo);
  }
  ritmo = ritmo < 0 ? -ritmo : ritmo;
  // Times describe running down, so they stay unknown while charging or full. The driver's own
  // estimate is preferred to the computed one.
  if (!cargando && estado != "Full") {
    if (Lee_Numero(carpeta + "/time_to_empty_now", n) && n >= 0) {
      e.bateria_segundos = static_cast<uint32_t>(std::min<long long>(n, 0xFFFFFFFE));
    } else {
      e.bateria_segundos = Segundos(ahora, ritmo);
    }
    e.bateria_segundos_total = Segundos(lleno, ritmo);
  }
  // Provisional: Lee_Estado_Energia replaces this after its loop if it saw a mains or USB supply.
  if (!cargando && e.red == EstadoEnergia::kDesconocido && estado == "Discharging") e.red = 0;
}

}  // namespace

void Pon_Raiz_Dispositivo(const std::string& raiz) {
  // Ruta appends paths that begin with "/", so the root is kept without a trailing one: "/tmp/x/"
  // becomes "/tmp/x".
  Raiz() = raiz == "/" ? "" : raiz;
  while (!Raiz().empty() && Raiz().back() == '/') Raiz().pop_back();
}

bool Lee_Memoria_Disponible(uint64_t& kib) {
  std::ifstream in(Ruta("/proc/meminfo"));
  std::string clave, unidad;
  unsigned long long valor = 0;
  while (in >> clave >> valor) {
    // Drops the rest of the line, the unit, so that the next read starts at a key.
    std::getline(in, unidad);
    if (clave == "MemAvailable:") {
      kib = valor;
      return true;
    }
  }
  return false;
}

bool Hay_Tabla_Montajes() { return std::ifstream(Ruta("/proc/self/mounts")).good(); }

std::vector<std::string> Almacenamiento_Extraible() {
  std::vector<std::string> puntos;
  std::ifstream in(Ruta("/proc/self/mounts"));
  std::string linea;
  while (std::getline(in, linea)) {
    std::istringstream campos(linea);
    std::string dispositivo, punto;
    if (!(campos >> dispositivo >> punto)) continue;
    // Decoded after the split, since the escapes are what keep a space in a path from ending the
    // field.
    punto = Decodifica_Montaje(punto);
    if (Disco_Extraible(dispositivo) || Bajo(punto, "/media") || Bajo(punto, "/run/media")) {
      if (std::find(puntos.begin(), puntos.end(), punto) == puntos.end()) puntos.push_back(punto);
    }
  }
  return puntos;
}

bool Hay_Estado_Energia() {
  DIR* d = opendir(Ruta(kClaseEnergia).c_str());
  if (!d) return false;
  closedir(d);
  return true;
}

bool Lee_Estado_Energia(EstadoEnergia& e) {
  if (!Hay_Estado_Energia()) return false;
  // Clears values left from an earlier call; when the class folder is missing, the caller's record
  // is untouched.
  e = EstadoEnergia();
  bool hay_red = false, red_activa = false, hay_bateria = false;
  for (const std::string& nombre : Fuentes_Energia()) {
    const std::string carpeta = Ruta(kClaseEnergia) + "/" + nombre;
    std::string tipo;
    long long n = 0;
    if (!Lee_Linea(carpeta + "/type", tipo)) continue;
    if (tipo == "Battery") {
      // A battery without a "present" file counts as present. One marked absent does not use up
      // the place of the first battery.
      if (hay_bateria || (Lee_Numero(carpeta + "/present", n) && n == 0)) continue;
      hay_bateria = true;
      Lee_Bateria(carpeta, e);
    } else if (tipo == "Mains" || tipo.rfind("USB", 0) == 0) {
      hay_red = true;
      if (Lee_Numero(carpeta + "/online", n) && n == 1) red_activa = true;
    }
  }
  // A supply that was seen outranks the guess from the battery's status, and one online supply is
  // enough.
  if (hay_red) e.red = red_activa ? 1 : 0;
  if (!hay_bateria) {
    e.bateria_flags = EstadoEnergia::kSinBateria;
    if (!hay_red) e.red = 1;  // a machine without battery runs on mains
  }
  return true;
}

bool Pantalla_Admite_Apagado() { return false; }

std::string Producto_USB_Puerto(const std::string& dispositivo) {
  std::string nombre = dispositivo;
  // Resolved on the real system, not below the root. If that fails the name is used as written, so
  // a port known only to a test tree still works.
  if (char* real = realpath(dispositivo.c_str(), nullptr)) {  // a link in /dev/serial/by-id
    nombre = real;
    std::free(real);
  }
  const size_t barra = nombre.find_last_of('/');
  if (barra != std::string::npos) nombre.erase(0, barra + 1);
  if (nombre.empty() || nombre == "." || nombre == "..") return "";
  // Resolving the link gives the folder's real place in the device tree, where going up one level
  // reaches the parent device.
  char* real = realpath(Ruta("/sys/class/tty/" + nombre + "/device").c_str(), nullptr);
  if (!real) return "";
  std::string carpeta = real;
  std::free(real);
  // The tty's device is the serial port or the USB interface; the USB
  // device that names the product is one to three levels up.
  const std::string tope = Ruta("/sys");
  // Looks in the folder itself and up to three parents, without reaching the sys folder. For
  // ".../1-2/1-2:1.0/ttyUSB0" the product is found at nivel 2, in "1-2".
  for (int nivel = 0; nivel < 4 && carpeta.size() > tope.size(); ++nivel) {
    std::string producto;
    if (Lee_Linea(carpeta + "/product", producto) && !producto.empty()) return producto;
    carpeta.erase(carpeta.find_last_of('/'));
  }
  return "";
}

namespace {

// The order counts: the position is the sort rank, and Dispositivos_Serie takes position 2 to be
// ttyS.
const char* const kTiposSerie[] = {"ttyUSB", "ttyACM", "ttyS", "rfcomm"};

// The kind's position in kTiposSerie and the number after it; false for
// another name.
bool Tipo_Serie(const std::string& nombre, int& tipo, long& numero) {
  for (int i = 0; i < 4; ++i) {
    const std::string prefijo = kTiposSerie[i];
    if (nombre.size() <= prefijo.size() || nombre.compare(0, prefijo.size(), prefijo) != 0) continue;
    const std::string cifras = nombre.substr(prefijo.size());
    // Six digits at most keep the number within a long. "ttySAC0" matches "ttyS" but is refused,
    // because "AC0" is not all digits.
    if (cifras.size() > 6 || !std::all_of(cifras.begin(), cifras.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    tipo = i;
    numero = std::strtol(cifras.c_str(), nullptr, 10);
    return true;
  }
  return false;
}

// The subsystem link ends in the bus name, and that last part decides. A tty with no device behind
// it counts as a platform port and is left out too.
bool Puerto_De_Plataforma(const std::string& nombre) {
  char* real = realpath(Ruta("/sys/class/tty/" + nombre + "/device/subsystem").c_str(), nullptr);
  if (!real) return true;  // no device behind it
  const std::string subsistema = real;
  std::free(real);
  return subsistema.substr(subsistema.find_last_of('/') + 1) == "platform";
}

}  // namespace

std::vector<std::string> Dispositivos_Serie() {
  struct Entrada {
    int tipo;
    long numero;
    std::string nombre;
  };
  std::vector<Entrada> hallados;
  if (DIR* d = opendir(Ruta("/sys/class/tty").c_str())) {
    while (dirent* e = readdir(d)) {
      Entrada x{0, 0, e->d_name};
      if (!Tipo_Serie(x.nombre, x.tipo, x.numero)) continue;
      if (x.tipo == 2 && Puerto_De_Plataforma(x.nombre)) continue;
      hallados.push_back(x);
    }
    closedir(d);
  }
  // Compares numbers, not text, so ttyUSB2 comes before ttyUSB10.
  std::sort(hallados.begin(), hallados.end(),
            [](const Entrada& a, const Entrada& b) { return a.tipo != b.tipo ? a.tipo < b.tipo : a.numero < b.numero; });
  std::vector<std::string> rutas;
  for (const Entrada& x : hallados) rutas.push_back("/dev/" + x.nombre);
  return rutas;
}

// Equal text answers at once without touching the disk. Otherwise both sides are resolved on the
// real system, each falling back to its own text.
bool Mismo_Dispositivo(const std::string& a, const std::string& b) {
  auto real = [](const std::string& ruta) {
    char* r = realpath(ruta.c_str(), nullptr);
    if (!r) return ruta;
    std::string resuelta = r;
    std::free(r);
    return resuelta;
  };
  return a == b || real(a) == real(b);
}

std::string Lee_Id_Maquina() {
  std::string id;
  // An empty file counts as absent, so the second location is tried then as well.
  if (Lee_Linea(Ruta("/etc/machine-id"), id) && !id.empty()) return id;
  if (Lee_Linea(Ruta("/var/lib/dbus/machine-id"), id) && !id.empty()) return id;
  return "";
}

}  // namespace kt_platform
