#include "services/PuertosSerie.hpp"

#include <algorithm>
#include <string>

#include "base/CriticalSectionQOR.hpp"
#include "base/Rscombase.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/DispositivosSerie.hpp"

namespace {

// Port indexes looked up in the "Puertos" setting: COM0 to COM32.
constexpr int kPrimerPuerto = -1;
constexpr int kUltimoPuerto = 31;

TCriticalSectionQOR& Lock_Lista() {
  static TCriticalSectionQOR lock;
  return lock;
}

DString Nombre_Amigable(const std::string& dispositivo) {
  DString amigable(dispositivo.c_str());
  const std::string producto = kt_platform::Producto_USB_Puerto(dispositivo);
  if (!producto.empty()) amigable << " (" << producto.c_str() << ")";
  return amigable;
}

int Posicion(int puerto) {
  for (int i = 0; i < Puertos_Serie.Numero(); ++i)
    if (Puertos_Serie[i].puerto == puerto) return i;
  return -1;
}

struct TPuertoHallado {
  int puerto;
  std::string dispositivo;
};

std::vector<TPuertoHallado> Puertos_Del_Ajuste() {
  std::vector<TPuertoHallado> puertos;
  for (int i = kPrimerPuerto; i <= kUltimoPuerto; ++i) {
    const DString d = Dispositivo_Com(i);
    if (!d.IsEmpty()) puertos.push_back({i, d.c_str()});
  }
  return puertos;
}

// The port of the list that names the device, else -1.
int Busca(const std::vector<TPuertoHallado>& puertos, const std::string& dispositivo) {
  for (const TPuertoHallado& p : puertos)
    if (kt_platform::Mismo_Dispositivo(p.dispositivo, dispositivo)) return p.puerto;
  return -1;
}

// Gives the device the first free index and stores it; -1 when none is free.
int Asigna(std::vector<TPuertoHallado>& puertos, const std::string& dispositivo) {
  int libre = 0;
  auto ocupado = [&puertos](int i) {
    return std::any_of(puertos.begin(), puertos.end(), [i](const TPuertoHallado& p) { return p.puerto == i; });
  };
  while (libre <= kUltimoPuerto && ocupado(libre)) ++libre;
  if (libre > kUltimoPuerto) return -1;
  Pon_Dispositivo_Com(libre, dispositivo.c_str());
  puertos.push_back({libre, dispositivo});
  return libre;
}

// The ports with a device in the setting, then every serial device of the
// machine that none of them names, given the first free port index and
// stored there, so that it keeps its name from then on.
std::vector<TPuertoHallado> Puertos_Con_Dispositivo() {
  std::vector<TPuertoHallado> puertos = Puertos_Del_Ajuste();
  for (const std::string& d : kt_platform::Dispositivos_Serie())
    if (Busca(puertos, d) < 0 && Asigna(puertos, d) < 0) break;
  std::sort(puertos.begin(), puertos.end(),
            [](const TPuertoHallado& a, const TPuertoHallado& b) { return a.puerto < b.puerto; });
  return puertos;
}

}  // namespace

void Lista_Puertos_Serie() {
  TCriticalSectionQOREntra guard(Lock_Lista());
  const std::vector<TPuertoHallado> puertos = Puertos_Con_Dispositivo();
  Puertos_Serie.Borra_Todo(true);
  for (const TPuertoHallado& p : puertos) {
    auto* d = new TDescPuertoSerie;
    d->puerto = p.puerto;
    d->nombre = "COM";
    d->nombre << (p.puerto + 1);
    d->nombre_amigable = Nombre_Amigable(p.dispositivo);
    Puertos_Serie.Inserta_En_VectorP(d, -1);
  }
}

int Puerto_De_Dispositivo(const char* dispositivo) {
  TCriticalSectionQOREntra guard(Lock_Lista());
  std::vector<TPuertoHallado> puertos = Puertos_Del_Ajuste();
  const int puerto = Busca(puertos, dispositivo);
  return puerto >= 0 ? puerto : Asigna(puertos, dispositivo);
}

std::vector<TDescPuertoSerie> Copia_Puertos_Serie() {
  TCriticalSectionQOREntra guard(Lock_Lista());
  std::vector<TDescPuertoSerie> copia;
  for (int i = 0; i < Puertos_Serie.Numero(); ++i) copia.push_back(Puertos_Serie[i]);
  return copia;
}

int Puerto_Serie_Valido(int puerto) {
  TCriticalSectionQOREntra guard(Lock_Lista());
  if (Puertos_Serie.Numero() == 0) return 0;
  if (puerto >= 0 && Posicion(puerto) >= 0) return puerto;
  return Puertos_Serie[0].puerto;
}

int Siguiente_Puerto_Serie(int puerto) {
  TCriticalSectionQOREntra guard(Lock_Lista());
  const int n = Puertos_Serie.Numero();
  if (n == 0) return 0;
  const int i = Posicion(puerto);
  if (i < 0 || i + 1 >= n) return Puertos_Serie[0].puerto;
  return Puertos_Serie[i + 1].puerto;
}
