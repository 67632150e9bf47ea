// The open lists of the path search: the ring of buckets, the general
// list and the lean search's.
#include "maps/vector/ListaAbierta.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {
inline float Valor_Orden(uint64_t orden) {
  // Orden undone, for the values of the buckets (not negative).
  const uint32_t b = static_cast<uint32_t>(orden >> 32) ^ 0x80000000u;
  float v;
  std::memcpy(&v, &b, 4);
  return v;
}
// The width of the buckets after `activados` of them were made current
// with `entradas` entries, while `insertados` entries were put in, of which
// `a_lejanos` beyond the ring and `en_orden` among the sorted ones:
// narrower when the buckets come too full, wider when too many values fall
// beyond the ring or the buckets come nearly empty.
double Otra_Anchura(double anchura, uint32_t activados, uint32_t entradas, uint32_t insertados,
                    uint32_t a_lejanos, uint32_t en_orden) {
  if (a_lejanos * 16 > insertados) return anchura * 4;
  if (en_orden * 8 > insertados || entradas > 48 * activados) return anchura / 2;
  if (entradas < 12 * activados) return anchura * 2;
  return anchura;
}
struct Antes {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.orden < b.orden;
  }
};
// A bucket in order: the few entries of most buckets by insertion, the
// others as std::sort does. The orders are all distinct.
template <class T>
void Ordena(std::vector<T>& v) {
  const size_t n = v.size();
  if (n > 32) {
    std::sort(v.begin(), v.end(), Antes{});
    return;
  }
  T* d = v.data();
  for (size_t i = 1; i < n; i++) {
    const T x = d[i];
    size_t j = i;
    for (; j > 0 && x.orden < d[j - 1].orden; j--) d[j] = d[j - 1];
    d[j] = x;
  }
}
struct Despues {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.orden > b.orden;
  }
};
}  // namespace

template <class T>
uint64_t TListaAbierta::Anillo<T>::Siguiente(uint32_t cubo_actual) const {
  uint64_t siguiente = UINT64_MAX;
  if (resumen) {
    const uint32_t p = (cubo_actual + 1) & (kCubos - 1);
    uint32_t w = p >> 6;
    uint64_t bits = ocupados[w] & (~uint64_t{0} << (p & 63));
    if (!bits) {
      const uint64_t r = w + 1 < kCubos / 64 ? resumen & (~uint64_t{0} << (w + 1)) : 0;
      w = static_cast<uint32_t>(__builtin_ctzll(r ? r : resumen));
      bits = ocupados[w];
    }
    const uint32_t i = (w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits));
    siguiente = static_cast<uint64_t>(cubo_actual) + ((i - cubo_actual) & (kCubos - 1));
  }
  if (!lejanos.empty() && lejano_minimo < siguiente) siguiente = lejano_minimo;
  return siguiente;
}

// Into the ring, or beyond it; the bucket is after the current one.
template <class T>
void TListaAbierta::Anillo<T>::Coloca(const T& c, uint32_t cubo, uint32_t cubo_actual) {
  if (static_cast<uint64_t>(cubo) < static_cast<uint64_t>(cubo_actual) + kCubos) {
    Cubo(cubo & (kCubos - 1)).push_back(c);
  } else {
    lejanos.push_back(c);
    lejano_minimo = std::min(lejano_minimo, cubo);
  }
}

// Among the sorted entries, in its place.
template <class T>
void TListaAbierta::Anillo<T>::Pon_En_Orden(const T& c) {
  if (actual.empty() || actual.back().orden < c.orden) {
    actual.push_back(c);
    return;
  }
  actual.insert(std::upper_bound(actual.begin() + static_cast<std::ptrdiff_t>(cabeza), actual.end(),
                                 c, Antes{}),
                c);
}

// Bucket `cubo` (the new current one) joins the sorted entries, with what
// waited beyond the ring and now falls within it.
template <class T>
template <class F>
void TListaAbierta::Anillo<T>::Trae(uint32_t cubo, F cubo_de) {
  const uint64_t fin = static_cast<uint64_t>(cubo) + kCubos;
  if (!lejanos.empty() && static_cast<uint64_t>(lejano_minimo) < fin) {
    uint32_t minimo = UINT32_MAX;
    size_t quedan = 0;
    for (const T& c : lejanos) {
      const uint32_t k = cubo_de(c.orden);
      if (static_cast<uint64_t>(k) < fin) {
        Coloca(c, k, cubo);
      } else {
        lejanos[quedan++] = c;
        minimo = std::min(minimo, k);
      }
    }
    lejanos.resize(quedan);
    lejano_minimo = minimo;
  }
  const uint32_t i = cubo & (kCubos - 1);
  if (!(ocupados[i >> 6] >> (i & 63) & 1u)) return;
  // What was taken out goes now and then; the bucket follows what is
  // left, sorted.
  if (cabeza == actual.size()) {
    actual.clear();
    cabeza = 0;
  } else if (cabeza >= 256) {
    actual.erase(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(cabeza));
    cabeza = 0;
  }
  std::vector<T>& v = cubos[i];
  Ordena(v);
  if (actual.empty())
    actual.swap(v);
  else
    actual.insert(actual.end(), v.begin(), v.end());
  v.clear();
  reserva.push_back(std::move(v));
  ocupados[i >> 6] &= ~(uint64_t{1} << (i & 63));
  if (!ocupados[i >> 6]) resumen &= ~(uint64_t{1} << (i >> 6));
}

template <class T>
void TListaAbierta::Anillo<T>::Saca_Todas(std::vector<T>& todas) {
  for (uint32_t w = 0; w < kCubos / 64; w++)
    for (uint64_t bits = ocupados[w]; bits; bits &= bits - 1) {
      std::vector<T>& v = cubos[(w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits))];
      todas.insert(todas.end(), v.begin(), v.end());
      v.clear();
    }
  todas.insert(todas.end(), lejanos.begin(), lejanos.end());
  lejanos.clear();
  std::fill(std::begin(ocupados), std::end(ocupados), 0);
  resumen = 0;
  lejano_minimo = UINT32_MAX;
}

// Every entry not sorted yet into the buckets of a new width.
template <class T>
template <class F>
void TListaAbierta::Anillo<T>::Reparte(uint32_t cubo_actual, F cubo_de) {
  std::vector<T> todas, mas;
  Saca_Todas(todas);
  for (const T& c : todas) {
    const uint32_t k = cubo_de(c.orden);
    if (k <= cubo_actual)
      mas.push_back(c);
    else
      Coloca(c, k, cubo_actual);
  }
  if (mas.empty()) return;
  std::sort(mas.begin(), mas.end(), Antes{});
  const size_t medio = actual.size();
  actual.insert(actual.end(), mas.begin(), mas.end());
  std::inplace_merge(actual.begin() + static_cast<std::ptrdiff_t>(cabeza),
                     actual.begin() + static_cast<std::ptrdiff_t>(medio), actual.end(), Antes{});
}

template <class T>
void TListaAbierta::Anillo<T>::Vacia() {
  for (uint32_t w = 0; w < kCubos / 64; w++)
    for (uint64_t bits = ocupados[w]; bits; bits &= bits - 1)
      cubos[(w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits))].clear();
  std::fill(std::begin(ocupados), std::end(ocupados), 0);
  resumen = 0;
  lejanos.clear();
  lejano_minimo = UINT32_MAX;
  actual.clear();
  cabeza = 0;
}

TListaAbierta::TListaAbierta() = default;

uint32_t TListaAbierta::Cubo_Orden(uint64_t orden) const { return Cubo(Valor_Orden(orden)); }

void TListaAbierta::Inserta_Aparte(const Entrada& e) {
  if (numero_ >= limite_) throw TXErrorLimitesCaminoCorto();
  const Clave c{Orden(e.valor), e};
  Cuenta();
  if (!heap_ && !(e.valor >= ultimo_)) Pasa_a_Heap();
  if (heap_) {
    llenas_.actual.push_back(c);
    std::push_heap(llenas_.actual.begin(), llenas_.actual.end(), Despues{});
    return;
  }
  if (llenas_.Pon(c, Cubo(e.valor), cubo_actual_))
    en_orden_++;
  else
    a_lejanos_++;
}

// The next bucket holding entries joins the sorted ones; false when there
// is none.
bool TListaAbierta::Avanza() {
  // The width follows the values (Otra_Anchura).
  if (activados_ >= 64) {
    const double anchura = Otra_Anchura(anchura_.anchura, activados_, activados_entradas_,
                                        insertados_, a_lejanos_, en_orden_);
    activados_ = activados_entradas_ = insertados_ = a_lejanos_ = en_orden_ = 0;
    if (anchura != anchura_.anchura) Reparte(anchura);
  }
  const uint64_t siguiente = llenas_.Siguiente(cubo_actual_);
  if (siguiente == UINT64_MAX) return false;
  cubo_actual_ = static_cast<uint32_t>(siguiente);
  const size_t antes = llenas_.Quedan();
  llenas_.Trae(cubo_actual_, [this](uint64_t orden) { return Cubo_Orden(orden); });
  activados_++;
  activados_entradas_ += static_cast<uint32_t>(llenas_.Quedan() - antes);
  return true;
}

// Every entry not sorted yet into buckets of the new width.
void TListaAbierta::Reparte(double anchura) {
  if (!Anchura::Valida(anchura)) return;
  // The sorted entries stay; the buckets start after the last of them.
  float ultimo = ultimo_;
  if (llenas_.Quedan()) ultimo = std::max(ultimo, llenas_.actual.back().e.valor);
  anchura_.Pon(anchura);
  cubo_actual_ = Cubo(ultimo);
  llenas_.Reparte(cubo_actual_, [this](uint64_t orden) { return Cubo_Orden(orden); });
}

bool TListaAbierta::Extrae_Aparte(Entrada& e) {
  if (numero_ == 0) return false;
  numero_--;
  if (heap_) {
    std::vector<Clave>& h = llenas_.actual;
    std::pop_heap(h.begin(), h.end(), Despues{});
    e = h.back().e;
    h.pop_back();
    return true;
  }
  // A few entries stay sorted ahead of the one taken out.
  while (llenas_.Quedan() <= kAdelante && !llenas_.Anillo_Vacio())
    if (!Avanza()) break;
  e = llenas_.actual[llenas_.cabeza++].e;
  ultimo_ = e.valor;
  return true;
}

void TListaAbierta::Pasa_a_Heap() {
  std::vector<Clave> todas(llenas_.actual.begin() + static_cast<std::ptrdiff_t>(llenas_.cabeza),
                           llenas_.actual.end());
  llenas_.Saca_Todas(todas);
  std::make_heap(todas.begin(), todas.end(),
                 Despues{});
  llenas_.actual = std::move(todas);
  llenas_.cabeza = 0;
  heap_ = true;
}

void TListaAbierta::Vacia() {
  llenas_.Vacia();
  cubo_actual_ = 0;
  ultimo_ = 0.0f;
  heap_ = false;
  orden_ = 0;
  numero_ = 0;
  maximo_ = 0;
  activados_ = activados_entradas_ = insertados_ = a_lejanos_ = en_orden_ = 0;
}

// --- the open list of the lean search ---

TListaRapida::TListaRapida() { Vacia(); }

void TListaRapida::Vacia() {
  anillo_.Vacia();
  cubo_actual_ = 0;
  ultimo_ = static_cast<uint64_t>(TListaAbierta::Bits(0.0f)) << 32;
  orden_ = 0;
  numero_ = 0;
  maximo_ = 0;
  activados_ = activados_entradas_ = orden_cuenta_ = a_lejanos_ = en_orden_ = 0;
}

bool TListaRapida::Inserta_Aparte(float valor, uint32_t cubo, Entrada e) {
  if (TListaAbierta::Bits(valor) < static_cast<uint32_t>(ultimo_ >> 32)) return false;
  if (numero_ >= limite_) throw TXErrorLimitesCaminoCorto();
  e.orden = Orden(valor);
  numero_++;
  if (numero_ > maximo_) maximo_ = numero_;
  if (anillo_.Pon(e, cubo, cubo_actual_))
    en_orden_++;
  else
    a_lejanos_++;
  return true;
}

bool TListaRapida::Avanza() {
  // The width follows the values (Otra_Anchura).
  if (activados_ >= 64) {
    const double anchura = Otra_Anchura(anchura_.anchura, activados_, activados_entradas_,
                                        orden_ - orden_cuenta_, a_lejanos_, en_orden_);
    activados_ = activados_entradas_ = a_lejanos_ = en_orden_ = 0;
    orden_cuenta_ = orden_;
    if (anchura != anchura_.anchura) Reparte(anchura);
  }
  const uint64_t siguiente = anillo_.Siguiente(cubo_actual_);
  if (siguiente == UINT64_MAX) return false;
  cubo_actual_ = static_cast<uint32_t>(siguiente);
  const size_t antes = anillo_.Quedan();
  anillo_.Trae(cubo_actual_, [this](uint64_t orden) { return Cubo(Valor_Orden(orden)); });
  activados_++;
  activados_entradas_ += static_cast<uint32_t>(anillo_.Quedan() - antes);
  return true;
}

void TListaRapida::Reparte(double anchura) {
  if (!TListaAbierta::Anchura::Valida(anchura)) return;
  float ultimo = Valor_Orden(ultimo_);
  if (anillo_.Quedan()) ultimo = std::max(ultimo, Valor_Orden(anillo_.actual.back().orden));
  anchura_.Pon(anchura);
  cubo_actual_ = Cubo(ultimo);
  anillo_.Reparte(cubo_actual_, [this](uint64_t orden) { return Cubo(Valor_Orden(orden)); });
}

bool TListaRapida::Extrae_Aparte(Entrada& e) {
  if (numero_ == 0) return false;
  numero_--;
  // A few entries stay sorted ahead of the one taken out.
  while (anillo_.Quedan() <= kAdelante && !anillo_.Anillo_Vacio())
    if (!Avanza()) break;
  e = anillo_.actual[anillo_.cabeza++];
  ultimo_ = e.orden;
  return true;
}
