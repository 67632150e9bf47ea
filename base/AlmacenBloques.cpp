#include "base/AlmacenBloques.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/MemoriaGrande.hpp"

// The head of a slab, at its start; the blocks follow.
struct TAlmacenBloques::Losa {
  Losa* anterior = nullptr;  // in the list of slabs with room
  Losa* siguiente = nullptr;
  Losa* otra_anterior = nullptr;  // in the list of every slab
  Losa* otra = nullptr;
  bool con_sitio = false;    // in that list
  void* libres = nullptr;    // blocks given back, each holding the next
  size_t en_uso = 0;         // blocks handed out
  size_t estrenados = 0;     // blocks [0, estrenados) have been handed out; the rest never touched
};

namespace {

constexpr size_t kCabeceraLosa = 64;  // the slab's head, a cache line

size_t Redondea_Bloque(size_t n) { return n < 8 ? 8 : (n + 7) & ~size_t{7}; }

}  // namespace

TAlmacenBloques::TAlmacenBloques(size_t tamanyo)
    : tamanyo_(Redondea_Bloque(tamanyo)), por_losa_((kBytesLosa - kCabeceraLosa) / tamanyo_) {
  static_assert(sizeof(Losa) <= kCabeceraLosa);
  if (por_losa_ == 0) throw std::bad_alloc();
}

TAlmacenBloques::~TAlmacenBloques() {
  while (todas_) Libera_Losa(todas_);
}

char* TAlmacenBloques::Bloque(Losa* l, size_t i) const {
  return reinterpret_cast<char*>(l) + kCabeceraLosa + i * tamanyo_;
}

TAlmacenBloques::Losa* TAlmacenBloques::Nueva_Losa() {
  void* p = std::aligned_alloc(kBytesLosa, kBytesLosa);
  if (!p) throw std::bad_alloc();
  // Before the first write: the head is the slab's first touch.
  kt_platform::Aconseja_Paginas_Grandes(p, kBytesLosa);
  auto* l = new (p) Losa;
  kt_platform::Marca_No_Usable(Bloque(l, 0), por_losa_ * tamanyo_);
  l->otra = todas_;
  if (todas_) todas_->otra_anterior = l;
  todas_ = l;
  losas_++;
  return l;
}

void TAlmacenBloques::Libera_Losa(Losa* l) {
  kt_platform::Marca_Usable(Bloque(l, 0), por_losa_ * tamanyo_);
  if (l->otra_anterior) l->otra_anterior->otra = l->otra;
  else todas_ = l->otra;
  if (l->otra) l->otra->otra_anterior = l->otra_anterior;
  l->~Losa();
  std::free(l);
  losas_--;
}

void TAlmacenBloques::Enlaza(Losa* l) {
  l->anterior = nullptr;
  l->siguiente = con_sitio_;
  if (con_sitio_) con_sitio_->anterior = l;
  con_sitio_ = l;
  l->con_sitio = true;
}

void TAlmacenBloques::Desenlaza(Losa* l) {
  if (l->anterior) l->anterior->siguiente = l->siguiente;
  else con_sitio_ = l->siguiente;
  if (l->siguiente) l->siguiente->anterior = l->anterior;
  l->anterior = l->siguiente = nullptr;
  l->con_sitio = false;
}

void* TAlmacenBloques::Toma() {
  std::lock_guard<std::mutex> cierre(bloqueo_);
  Losa* l = con_sitio_;
  if (!l) {
    l = Nueva_Losa();
    Enlaza(l);
  }
  char* p;
  if (l->libres) {
    p = static_cast<char*>(l->libres);
    kt_platform::Marca_Usable(p, tamanyo_);
    l->libres = *reinterpret_cast<void**>(p);
  } else {
    p = Bloque(l, l->estrenados++);
    kt_platform::Marca_Usable(p, tamanyo_);
  }
  l->en_uso++;
  en_uso_++;
  if (l == vacia_) vacia_ = nullptr;
  if (!l->libres && l->estrenados == por_losa_) Desenlaza(l);
  return p;
}

void TAlmacenBloques::Devuelve(void* p) {
  if (!p) return;
  std::lock_guard<std::mutex> cierre(bloqueo_);
  auto* l = reinterpret_cast<Losa*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kBytesLosa} - 1));
  *reinterpret_cast<void**>(p) = l->libres;
  kt_platform::Marca_No_Usable(p, tamanyo_);
  l->libres = p;
  l->en_uso--;
  en_uso_--;
  if (l->en_uso > 0) {
    if (!l->con_sitio) Enlaza(l);
    return;
  }
  // Empty: kept, its blocks handed out again from the first, or given back
  // when another empty one is kept already.
  if (vacia_ && vacia_ != l) {
    if (l->con_sitio) Desenlaza(l);
    Libera_Losa(l);
    return;
  }
  l->libres = nullptr;
  l->estrenados = 0;
  if (!l->con_sitio) Enlaza(l);
  vacia_ = l;
}

bool TAlmacenBloques::Contiene(const void* p) const {
  std::lock_guard<std::mutex> cierre(bloqueo_);
  const auto a = reinterpret_cast<uintptr_t>(p);
  for (const Losa* l = todas_; l; l = l->otra) {
    const auto inicio = reinterpret_cast<uintptr_t>(l);
    if (a >= inicio && a < inicio + kBytesLosa) return true;
  }
  return false;
}

size_t TAlmacenBloques::Losas() const {
  std::lock_guard<std::mutex> cierre(bloqueo_);
  return losas_;
}

size_t TAlmacenBloques::En_Uso() const {
  std::lock_guard<std::mutex> cierre(bloqueo_);
  return en_uso_;
}
