// The open lists of the path search (BusquedaCamino.hpp): the entries a
// search has put in and not taken out yet, smallest key value first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/Export.hpp"

// A table limit of the search was reached.
class KT_API TXErrorLimitesCaminoCorto : public std::runtime_error {
 public:
  TXErrorLimitesCaminoCorto() : std::runtime_error("TXErrorLimitesCaminoCorto") {}
};

// The open list: smallest key value first, earlier insertion first among
// equal values; at most its limit of entries (10000 unless the search sizes
// it from its network, see Pon_Limite). An entry names an arc of the search
// and the record it leaves from.
//
// A search only ever puts in values no smaller than the last one taken
// out, so the list keeps them in buckets of equal width by value, in a
// ring that moves on with the values taken out; values beyond the ring
// wait apart. The buckets of the values being taken out are sorted once,
// by value and then insertion order, so the next entries to come out are
// known a few steps ahead. The width follows the values: buckets that
// grow too full are narrowed, a ring too short for the values widened.
// Should a smaller value come (a negative length), the list becomes a
// binary heap for the rest of the search.
class KT_API TListaAbierta {
 public:
  // The least limit of entries, the handheld's.
  static constexpr int kMaxEntradas = 10000;
  // Entries kept sorted ahead of the one taken out, when there are so many.
  static constexpr size_t kAdelante = 4;
  // The arc's nodes and index travel with it, so that taking it out reads
  // nothing else before the step needs it.
  struct Entrada {
    float valor;
    uint32_t arco;    // the search's arc slot
    int32_t destino;  // the node it enters
    int32_t desde;    // the node it leaves
    uint32_t padre;   // index of the record the arc leaves
    int16_t corredor;
    uint8_t indice;   // the arc's index on `desde`
    uint8_t unico;    // 1: the arc's entries are kept to one, this the first
    uint8_t ultimo;   // 1: the last of its record's entries to come out
  };
  TListaAbierta();
  void Inserta(const Entrada& e) {
    Inserta(e.valor, e.arco, e.destino, e.desde, e.padre, e.corredor, e.indice, e.unico, e.ultimo);
  }
  void Inserta(float valor, uint32_t arco, int32_t destino, int32_t desde, uint32_t padre,
               int16_t corredor, uint8_t indice, uint8_t unico, uint8_t ultimo) {
    const uint32_t cubo = Cubo(valor);
    if (numero_ < limite_ && !heap_ && valor >= ultimo_ && cubo > cubo_actual_ &&
        cubo - cubo_actual_ < kCubos) {
      Cuenta();
      const uint32_t i = cubo & (kCubos - 1);
      llenas_.Cubo(i).push_back(Clave{Orden(valor), Entrada{valor, arco, destino, desde, padre,
                                                             corredor, indice, unico, ultimo}});
      return;
    }
    Inserta_Aparte(Entrada{valor, arco, destino, desde, padre, corredor, indice, unico, ultimo});
  }
  // The next entry; false when none.
  bool Extrae(Entrada& e) {
    if (heap_ || llenas_.Quedan() <= kAdelante) return Extrae_Aparte(e);
    numero_--;
    e = llenas_.actual[llenas_.cabeza++].e;
    ultimo_ = e.valor;
    return true;
  }
  void Vacia();
  // The most entries the list held at once since it was emptied.
  int Maximo() const { return maximo_; }
  // The number of entries the list may hold (never below kMaxEntradas).
  void Pon_Limite(int limite) { limite_ = limite > kMaxEntradas ? limite : kMaxEntradas; }
  // The entry k places after the next one to come out, when it is known
  // (null otherwise): what a step may fetch ahead. An entry put in before
  // then may come out first instead.
  const Entrada* Proxima(size_t k) const {
    const size_t i = heap_ ? k : llenas_.cabeza + k;
    return (heap_ ? k == 0 : true) && i < llenas_.actual.size() ? &llenas_.actual[i].e : nullptr;
  }

  // What the buckets hold: the order (value bits, then insertion order)
  // and what comes out.
  struct Clave {
    uint64_t orden;
    Entrada e;
  };
  static constexpr uint32_t kCubos = 1024;  // of the ring
  // The width of the buckets, kept from one search to the next, and the
  // bucket of a value counted from value 0.
  struct Anchura {
    double anchura = 1.0, escala = 1.0;
    static bool Valida(double a) { return a >= 1e-9 && a <= 1e12; }
    void Pon(double a) {
      if (!Valida(a)) a = 1.0;
      anchura = a;
      escala = 1.0 / a;
    }
    // Not a number and values below 0 go beyond every bucket (see
    // Inserta_Aparte).
    uint32_t Cubo(float valor) const {
      const double c = static_cast<double>(valor) * escala;
      return c >= 0.0 && c < 4294967040.0 ? static_cast<uint32_t>(c) : 4294967040u;
    }
  };
  // A ring of buckets and what waits beyond it, and the sorted entries
  // of the buckets up to the current one, taken out from `cabeza`.
  template <class T>
  struct Anillo {
    std::vector<T> cubos[kCubos];
    std::vector<T> lejanos;
    uint64_t ocupados[kCubos / 64] = {};  // bit: a ring bucket holds entries
    uint64_t resumen = 0;                 // bit w: word w of ocupados is not 0
    uint32_t lejano_minimo = UINT32_MAX;
    std::vector<T> actual;
    size_t cabeza = 0;
    size_t Quedan() const { return actual.size() - cabeza; }
    // Ring bucket i, to put in: an empty one takes the room last given
    // back, still in the cache.
    std::vector<T>& Cubo(uint32_t i) {
      std::vector<T>& v = cubos[i];
      // A bucket holds entries exactly while its bit is set.
      if (v.empty()) {
        ocupados[i >> 6] |= uint64_t{1} << (i & 63);
        resumen |= uint64_t{1} << (i >> 6);
        if (v.capacity() == 0 && !reserva.empty()) {
          v.swap(reserva.back());
          reserva.pop_back();
        }
      }
      return v;
    }
    std::vector<std::vector<T>> reserva;  // room of buckets emptied
    bool Anillo_Vacio() const { return !resumen && lejanos.empty(); }
    uint64_t Siguiente(uint32_t cubo_actual) const;
    void Coloca(const T& c, uint32_t cubo, uint32_t cubo_actual);
    void Pon_En_Orden(const T& c);
    template <class F> void Trae(uint32_t cubo, F cubo_de);
    template <class F> void Reparte(uint32_t cubo_actual, F cubo_de);
    // An entry put in apart from the quick way: among the sorted ones when
    // its bucket is not after the current one (then true), else in the
    // ring or beyond it.
    bool Pon(const T& c, uint32_t cubo, uint32_t cubo_actual) {
      if (cubo <= cubo_actual) {
        Pon_En_Orden(c);
        return true;
      }
      Coloca(c, cubo, cubo_actual);
      return false;
    }
    void Saca_Todas(std::vector<T>& todas);
    void Vacia();
  };

  // A float's bits as an unsigned number of the same order (a zero of
  // either sign equal, numbers that are not one at either end): the order
  // the list keeps, before the insertion order.
  static uint32_t Bits(float v) {
    v += 0.0f;
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
  }

 private:
  uint64_t Orden(float v) { return static_cast<uint64_t>(Bits(v)) << 32 | orden_++; }
  uint32_t Cubo(float valor) const { return anchura_.Cubo(valor); }
  void Cuenta() {
    numero_++;
    if (numero_ > maximo_) maximo_ = numero_;
    insertados_++;
  }
  void Inserta_Aparte(const Entrada& e);
  bool Extrae_Aparte(Entrada& e);
  uint32_t Cubo_Orden(uint64_t orden) const;
  bool Avanza();
  void Reparte(double anchura);
  void Pasa_a_Heap();
  Anillo<Clave> llenas_;
  uint32_t cubo_actual_ = 0;    // the last bucket in the sorted entries, counted from value 0
  Anchura anchura_;  // kept from one search to the next
  float ultimo_ = 0.0f;         // the last value taken out
  bool heap_ = false;           // a binary heap in llenas_.actual on orden
  uint32_t orden_ = 0;
  int numero_ = 0;
  int maximo_ = 0;
  int limite_ = kMaxEntradas;
  // How the width serves: buckets made current and their entries, entries
  // put in, those put beyond the ring and those among the sorted ones.
  uint32_t activados_ = 0, activados_entradas_ = 0, insertados_ = 0, a_lejanos_ = 0, en_orden_ = 0;
};

// The open list of a search whose values never go down and whose arcs all
// stay within the network's numbering: the same order as TListaAbierta, on
// entries of sixteen bytes. An entry names the node its arc enters, the
// arc's index on the node it leaves and the record it leaves.
class KT_API TListaRapida {
 public:
  static constexpr int kMaxEntradas = TListaAbierta::kMaxEntradas;
  static constexpr size_t kAdelante = TListaAbierta::kAdelante;
  static constexpr uint8_t kUltima = 2;  // the last of its record's entries to come out
  struct Entrada {
    uint64_t orden;    // value bits, then insertion order
    int32_t destino;   // the node it enters
    uint32_t padre;    // index of the record the arc leaves
    uint8_t indice;    // the arc's index on the record's node
    uint8_t banderas;  // kUltima
  };
  TListaRapida();
  // A value below the last one taken out leaves the list unchanged and
  // answers false.
  bool Inserta(float valor, int32_t destino, uint32_t padre, uint8_t indice, uint8_t banderas) {
    const uint32_t cubo = Cubo(valor);
    if (numero_ < limite_ && cubo > cubo_actual_ && cubo - cubo_actual_ < kCubos) {
      numero_++;
      if (numero_ > maximo_) maximo_ = numero_;
      anillo_.Cubo(cubo & (kCubos - 1))
          .push_back(Entrada{Orden(valor), destino, padre, indice, banderas});
      return true;
    }
    return Inserta_Aparte(valor, cubo, Entrada{0, destino, padre, indice, banderas});
  }
  // The next entry; false when none.
  bool Extrae(Entrada& e) {
    if (anillo_.Quedan() <= kAdelante) return Extrae_Aparte(e);
    numero_--;
    e = anillo_.actual[anillo_.cabeza++];
    ultimo_ = e.orden;
    return true;
  }
  // The entry k places after the next one to come out, when it is known.
  const Entrada* Proxima(size_t k) const {
    const size_t i = anillo_.cabeza + k;
    return i < anillo_.actual.size() ? &anillo_.actual[i] : nullptr;
  }
  static float Valor(const Entrada& e) {
    // The order undone (values of this list are never below 0).
    const uint32_t b = static_cast<uint32_t>(e.orden >> 32) ^ 0x80000000u;
    float v;
    std::memcpy(&v, &b, 4);
    return v;
  }
  // Empties the list for a new search; the width stays.
  void Vacia();
  int Maximo() const { return maximo_; }
  void Pon_Limite(int limite) { limite_ = limite > kMaxEntradas ? limite : kMaxEntradas; }

 private:
  static constexpr uint32_t kCubos = TListaAbierta::kCubos;
  // TListaAbierta::Bits for the values of this list, never below 0.
  uint64_t Orden(float v) {
    v += 0.0f;
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return static_cast<uint64_t>(b | 0x80000000u) << 32 | orden_++;
  }
  uint32_t Cubo(float valor) const { return anchura_.Cubo(valor); }
  bool Inserta_Aparte(float valor, uint32_t cubo, Entrada e);
  bool Extrae_Aparte(Entrada& e);
  bool Avanza();
  void Reparte(double anchura);
  TListaAbierta::Anillo<Entrada> anillo_;
  uint32_t cubo_actual_ = 0;
  TListaAbierta::Anchura anchura_;  // kept from one search to the next
  uint64_t ultimo_;  // the order of the last entry taken out
  uint32_t orden_ = 0;
  int numero_ = 0;
  int maximo_ = 0;
  int limite_ = kMaxEntradas;
  // Entries put in since orden_ was `orden_cuenta_`.
  uint32_t activados_ = 0, activados_entradas_ = 0, orden_cuenta_ = 0, a_lejanos_ = 0, en_orden_ = 0;
};
