/*
 * Keeps the communication-port records in memory and in section "Com" of the settings. The
 * constructor reads as many positions as total_puertos says and leaves a null pointer where no
 * usable record is stored, so the others keep their positions. The list's own changes are made
 * under its lock, and those that save end in Guarda_Sin_Lock, which rewrites the count and every
 * position. Each record converts itself to and from one comma-separated line.
 */
#include "services/ConfigPuertos.hpp"

#include <atomic>

#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

const char kSeccion[] = "Com";

// Lines of the language sections used by the description.
constexpr int kLineaDescripcion = 25;   // "Comunicaciones": "%s on"
constexpr int kLineaAutomatico = 100;   // "DodadEDI": the automatic search

std::atomic<TFuncNombreProtocolo> lector_nombre_protocolo{nullptr};

DString Nombre_Valor(int position) {
  DString nombre("config");
  nombre << position;
  return nombre;
}

const char* Linea(TIdiomaSeccion& seccion, int line, const char* fallback) {
  return line < seccion.Numero_Lineas() ? seccion[line] : fallback;
}

}  // namespace

void Set_Nombre_Protocolo(TFuncNombreProtocolo lector) { lector_nombre_protocolo.store(lector); }

// --- TConfigPuerto ------------------------------------------------------------

TConfigPuerto::TConfigPuerto(TConfiguracion& owner) : propietario(&owner) {}

bool TConfigPuerto::Lee(int position) {
  DString texto_guardado;
  if (!propietario || !propietario->GetPrivateProfileString2(texto_guardado, kSeccion, Nombre_Valor(position).c_str()))
    return false;
  if (texto_guardado.IsEmpty()) return false;
  TPalabrasStr palabras(texto_guardado, ",");
  const int n = palabras.Numero();
  // Word 0 is the leading "1" and word 7 the real value, so eight words are the least that the
  // reads below need.
  if (n < 8) return false;
  puerto = DString(palabras.Trozo(1)).atoi();
  protocolo = DString(palabras.Trozo(2)).atoi();
  baudios = DString(palabras.Trozo(3)).atoi();
  param4 = DString(palabras.Trozo(4)).atoi();
  param5 = DString(palabras.Trozo(5)).atoi();
  datum = DString(palabras.Trozo(6)).atoi();
  // ultimo_puerto is not part of the stored text, so it starts again from the configured port:
  // -101 for an automatic search.
  ultimo_puerto = puerto;
  param7 = DString(palabras.Trozo(7)).atof();
  // An empty name is dropped by the split, which leaves nine words, so ten words mean that word 8
  // is a name. The name then identifies the protocol and the index goes back to 0.
  if (n >= 10) {
    nombre_protocolo = palabras.Trozo(8);
    marca = DString(palabras.Trozo(9)).atoi() != 0;
    protocolo = 0;
  }
  return true;
}

DString TConfigPuerto::Texto() const {
  DString t("1,");
  t << puerto << "," << protocolo << "," << baudios << "," << param4 << "," << param5 << "," << datum << ","
    << param7 << "," << nombre_protocolo << "," << (marca ? "1" : "0");
  return t;
}

void TConfigPuerto::Guarda(int position) const {
  if (propietario) propietario->WritePrivateProfileString2(kSeccion, Nombre_Valor(position).c_str(), Texto().c_str());
}

// The stored name wins; the catalogue index is looked up only when the name is empty. With the
// fallback format, port 2 and a protocol named X give "X on COM3".
DString TConfigPuerto::Descripcion() const {
  DString protocolo_texto(nombre_protocolo);
  if (protocolo_texto.IsEmpty()) {
    const TFuncNombreProtocolo lector = lector_nombre_protocolo.load();
    const char* nombre = lector ? lector(protocolo) : nullptr;
    protocolo_texto = nombre ? nombre : "";
  }
  const char* formato = Texto_Formato(Idioma_Comm, kLineaDescripcion, "s", "%s on");
  DString d;
  d.Dsprintf(formato, protocolo_texto.c_str());
  d << " ";
  switch (puerto) {
    case PUERTO_USB: d << "USB"; break;
    case PUERTO_AUTOMATICO: d << Linea(Idioma_GPS, kLineaAutomatico, "Auto"); break;
    case PUERTO_INTERNET: d << "Internet"; break;
    default: d << "COM" << (puerto + 1); break;
  }
  return d;
}

// --- TConfigPuertos -----------------------------------------------------------

TConfigPuertos::TConfigPuertos(TConfiguracion& owner)
    : Num_Puerto_Extra(true, kSeccion, "Num_Puerto_Extra", owner, -1),
      ActivateMovingMap_at_Start(true, kSeccion, "ActivateMovingMap_at_Start", owner, false),
      propietario_(owner),
      total_puertos(true, kSeccion, "total_puertos", owner, 1) {
  const int total = total_puertos;
  for (int i = 0; i < total; ++i) {
    auto r = std::make_unique<TConfigPuerto>(owner);
    registros_.push_back(r->Lee(i) ? std::move(r) : nullptr);
  }
  // A stored count of 0 leaves the list empty. Adding one null position lets the next line create
  // a default record, so position 0 is filled after construction.
  if (registros_.empty()) registros_.emplace_back();
  if (!registros_[0]) registros_[0] = std::make_unique<TConfigPuerto>(owner);
}

TConfigPuertos::~TConfigPuertos() = default;

int TConfigPuertos::Numero() const { return total_puertos; }

bool TConfigPuertos::Existe(int position) const {
  TCriticalSectionQOREntra guard(lock_);
  return position >= 0 && position < static_cast<int>(registros_.size()) && registros_[position];
}

// The lock covers the lookup only. Records are held by pointer, so the reference survives Anyade
// shifting positions, but not the removal of its record.
TConfigPuerto& TConfigPuertos::operator[](int position) {
  TCriticalSectionQOREntra guard(lock_);
  if (position < 0 || position >= static_cast<int>(registros_.size())) Error_Vectores_DG(7);
  if (!registros_[position]) Error_Vectores_DG(8);
  return *registros_[position];
}

bool TConfigPuertos::Copia(int position, TConfigPuerto& out) const {
  TCriticalSectionQOREntra guard(lock_);
  if (position < 0 || position >= static_cast<int>(registros_.size()) || !registros_[position]) return false;
  out = *registros_[position];
  return true;
}

// Overwrites the record in place, its propietario included; Guarda_Sin_Lock points that back to
// this list's settings before writing.
bool TConfigPuertos::Asigna(int position, const TConfigPuerto& record) {
  TCriticalSectionQOREntra guard(lock_);
  if (position < 0 || position >= static_cast<int>(registros_.size()) || !registros_[position]) return false;
  *registros_[position] = record;
  return true;
}

void TConfigPuertos::Guarda() {
  TCriticalSectionQOREntra guard(lock_);
  Guarda_Sin_Lock();
}

// The caller must already hold lock_.
void TConfigPuertos::Guarda_Sin_Lock() {
  total_puertos = static_cast<int>(registros_.size());
  for (int i = 0; i < static_cast<int>(registros_.size()); ++i) {
    if (!registros_[i]) {
      // An empty value makes Lee fail at the next start, so a gap stays a gap and old text there
      // does not come back.
      propietario_.WritePrivateProfileString2(kSeccion, Nombre_Valor(i).c_str(), "");
      continue;
    }
    registros_[i]->propietario = &propietario_;
    registros_[i]->Guarda(i);
  }
}

// With 2 records, position -1 becomes 2, and position 4 grows the list to 5 with 2 and 3 empty.
// Position 0 instead inserts and shifts both records up.
int TConfigPuertos::Anyade(TConfigPuerto* record, int position) {
  TCriticalSectionQOREntra guard(lock_);
  std::unique_ptr<TConfigPuerto> r(record);
  const int n = static_cast<int>(registros_.size());
  if (position < 0) position = n;
  if (position >= n) {
    registros_.resize(position + 1);
    registros_[position] = std::move(r);
  } else {
    registros_.insert(registros_.begin() + position, std::move(r));
  }
  Guarda_Sin_Lock();
  return position;
}

// Values past the new count stay in the settings but are not read, since the constructor stops at
// total_puertos.
void TConfigPuertos::Elimina(int position) {
  TCriticalSectionQOREntra guard(lock_);
  if (position < 0 || position >= static_cast<int>(registros_.size())) Error_Vectores_DG(7);
  registros_.erase(registros_.begin() + position);
  Guarda_Sin_Lock();
}

void TConfigPuertos::Solo_1_Puerto(const TConfigPuerto& record) {
  TCriticalSectionQOREntra guard(lock_);
  // Copied before the list is cleared, because record may refer to an element of this very list.
  auto copia = std::make_unique<TConfigPuerto>(record);
  registros_.clear();
  registros_.push_back(std::move(copia));
  total_puertos = 1;
  Guarda_Sin_Lock();
}

void TConfigPuertos::Pon_Ultimo_Puerto(int position, int serial_index) {
  TCriticalSectionQOREntra guard(lock_);
  if (position < 0 || position >= static_cast<int>(registros_.size()) || !registros_[position]) return;
  registros_[position]->ultimo_puerto = serial_index;
  Guarda_Sin_Lock();
}
