#include "base/TextoCompartido.hpp"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_set>

#include "base/DString.hpp"

// One text of the table: its holders and its characters, NUL-terminated,
// in one block.
struct TTextoCompartido::Entrada {
  std::atomic<int> usos;
  int longitud;

  // The characters follow the header in the same block.
  char* Texto() { return reinterpret_cast<char*>(this + 1); }
  const char* Texto() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view Vista() const { return {Texto(), static_cast<size_t>(longitud)}; }
};

namespace {

using EntradaTexto = TTextoCompartido::Entrada;

// Hashes and compares an entry by its characters, so that the table is
// searched with the characters alone.
struct HashTextoCompartido {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  size_t operator()(const EntradaTexto* e) const { return (*this)(e->Vista()); }
};

struct IgualTextoCompartido {
  using is_transparent = void;
  static std::string_view V(std::string_view s) { return s; }
  static std::string_view V(const EntradaTexto* e) { return e->Vista(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return V(a) == V(b);
  }
};

struct TablaTextos {
  std::mutex bloqueo;
  std::unordered_set<EntradaTexto*, HashTextoCompartido, IgualTextoCompartido> textos;
};

// Never destroyed: texts held by objects of other libraries' static
// destructors may be let go after this library's have run.
TablaTextos& La_Tabla_Textos() {
  static TablaTextos* t = new TablaTextos;
  return *t;
}

}  // namespace

// The count of an entry goes from 1 to 0 only under the table's lock, in
// the same step that takes the entry out: a search under the lock never
// finds an entry that is being freed, and a copy always comes from a holder
// whose count keeps the entry alive.
TTextoCompartido::Entrada* TTextoCompartido::Busca_O_Crea(const char* s) {
  if (!s || !s[0]) return nullptr;
  const std::string_view v(s);
  TablaTextos& t = La_Tabla_Textos();
  std::lock_guard<std::mutex> cierre(t.bloqueo);
  auto i = t.textos.find(v);
  if (i != t.textos.end()) {
    (*i)->usos.fetch_add(1, std::memory_order_relaxed);
    return *i;
  }
  void* bloque = ::operator new(sizeof(Entrada) + v.size() + 1);
  auto* e = new (bloque) Entrada;
  e->usos.store(1, std::memory_order_relaxed);
  e->longitud = static_cast<int>(v.size());
  std::memcpy(e->Texto(), v.data(), v.size());
  e->Texto()[v.size()] = 0;
  try {
    t.textos.insert(e);
  } catch (...) {
    e->~Entrada();
    ::operator delete(bloque);
    throw;
  }
  return e;
}

void TTextoCompartido::Suelta(Entrada* e) {
  if (!e) return;
  int usos = e->usos.load(std::memory_order_relaxed);
  while (usos > 1)
    if (e->usos.compare_exchange_weak(usos, usos - 1, std::memory_order_acq_rel)) return;
  TablaTextos& t = La_Tabla_Textos();
  std::lock_guard<std::mutex> cierre(t.bloqueo);
  if (e->usos.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  t.textos.erase(e);
  e->~Entrada();
  ::operator delete(static_cast<void*>(e));
}

TTextoCompartido::TTextoCompartido(const char* s) : texto_(Busca_O_Crea(s)) {}

TTextoCompartido::TTextoCompartido(const CDString& s) : texto_(Busca_O_Crea(s.c_ptr())) {}

TTextoCompartido::TTextoCompartido(const TTextoCompartido& other) noexcept : texto_(other.texto_) {
  if (texto_) texto_->usos.fetch_add(1, std::memory_order_relaxed);
}

TTextoCompartido::TTextoCompartido(TTextoCompartido&& other) noexcept : texto_(other.texto_) {
  other.texto_ = nullptr;
}

TTextoCompartido::~TTextoCompartido() { Suelta(texto_); }

TTextoCompartido& TTextoCompartido::operator=(const char* s) {
  if (texto_ && s == texto_->Texto()) return *this;
  Entrada* nuevo = Busca_O_Crea(s);
  Suelta(texto_);
  texto_ = nuevo;
  return *this;
}

TTextoCompartido& TTextoCompartido::operator=(const CDString& s) { return *this = s.c_ptr(); }

TTextoCompartido& TTextoCompartido::operator=(const TTextoCompartido& other) noexcept {
  if (other.texto_ == texto_) return *this;
  if (other.texto_) other.texto_->usos.fetch_add(1, std::memory_order_relaxed);
  Suelta(texto_);
  texto_ = other.texto_;
  return *this;
}

TTextoCompartido& TTextoCompartido::operator=(TTextoCompartido&& other) noexcept {
  if (this != &other) {
    Suelta(texto_);
    texto_ = other.texto_;
    other.texto_ = nullptr;
  }
  return *this;
}

const char* TTextoCompartido::c_str() const { return texto_ ? texto_->Texto() : CDString::Get_str_null(); }

int TTextoCompartido::strlen() const { return texto_ ? texto_->longitud : 0; }

void TTextoCompartido::Vacia() {
  Suelta(texto_);
  texto_ = nullptr;
}

bool TTextoCompartido::operator==(const char* s) const { return std::strcmp(c_str(), s ? s : "") == 0; }

// Equal texts are one entry.
bool TTextoCompartido::operator==(const TTextoCompartido& other) const { return texto_ == other.texto_; }

int TTextoCompartido::Textos_En_Tabla() {
  TablaTextos& t = La_Tabla_Textos();
  std::lock_guard<std::mutex> cierre(t.bloqueo);
  return static_cast<int>(t.textos.size());
}
