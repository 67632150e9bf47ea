// VectorQ<T>: a list of records held either by pointer or, for bulk point
// lists, in one packed block of records laid end to end (one allocation
// for thousands of points). A packed block has room for capacity records;
// the first count of them are built and in use, and Nuevo builds the next
// one in place, so room never used costs no memory written. Every
// insertion or removal first unpacks the list into pointer storage.
// Indexes are plain slots (no first index).
// Misuse raises "VDGerr:<code>" as the other container templates do, and a
// failed allocation throws std::bad_alloc.
// A large block is backed by large pages where the system gives them
// (platform/MemoriaGrande.hpp). No lock: the owner guards a shared list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/VectorI.hpp"
#include "platform/MemoriaGrande.hpp"

template <class T>
class VectorQ {
public:
  VectorQ() = default;
  // Starts empty with packed storage selected.
  explicit VectorQ(bool empaquetado) : flags_(empaquetado ? kEmpaquetado : 0) {}
  virtual ~VectorQ() { Vacia(); }
  VectorQ(const VectorQ&) = delete;
  VectorQ& operator=(const VectorQ&) = delete;

  // Largest packed block [bytes]; a larger reservation stays pointer
  // storage. The pointer array a reservation sets aside is held to the same
  // bound (counts often come from file headers).
  static constexpr uint64_t kMaxBytesReserva = 300000000;

  int Numero() const { return num_ < capacidad_ ? num_ : capacidad_; }
  int Capacidad() const { return capacidad_; }
  bool Empaquetado() const { return (flags_ & kEmpaquetado) != 0; }
  // Slot i is in use and holds a record.
  bool Existe(int i) const;
  // Counts the changes that moved, removed or replaced records at existing
  // indexes (an insertion before the end or into an empty slot, a removal,
  // emptying); appending at the end, growing and unpacking do not count. A
  // summary of the records by index (the track painter's blocks) stays
  // true while this count stays the same and only its new indexes need
  // reading.
  uint32_t Cambios() const { return cambios_; }

  T& operator[](int i);
  const T& operator[](int i) const;

  // Grows the count by n; past the capacity the pointer array is
  // reallocated with count + paso + 2 slots (a negative step counts as
  // 1000).
  void Crece(int n, int paso);
  // Packed: every record is copied into its own element; the block is
  // freed.
  void Desempaqueta();
  // Empties the list and makes it one packed block of n default-built
  // records, returned for the caller to fill.
  T* Empaqueta_Nuevo(int n);
  // The same, for a caller that answers a lack of memory itself: null, the
  // list left empty, when the block cannot be had.
  T* Empaqueta_Nuevo(int n, const std::nothrow_t&);
  // Room for n records. Packed storage is kept or chosen (empaquetado true)
  // only while the list holds no record or is already packed, and only when
  // n records fit in kMaxBytesReserva; it then becomes an empty block of n
  // records (nothing happens when n equals the count). A packed list that
  // holds records is never emptied by a reservation: it is unpacked
  // instead. Pointer storage grows its array to n slots, keeping the count.
  void Reserva(int n, bool empaquetado);
  // Room for n records for a reader that appends without knowing the count:
  // a packed list that holds records moves them into a new block of n
  // (copies, then the old block is freed) and stays packed, so appends keep
  // costing no allocation each. Nothing when n is not above the capacity;
  // an empty list, pointer storage or a block over kMaxBytesReserva go as
  // Reserva(n, true).
  void Amplia_Bloque(int n);
  // A default record at the end: the next record of a packed block below
  // its capacity, else (unpacked) a new element appended.
  T* Nuevo();

  // Takes the element in: index < 0 appends, past the count grows to reach
  // it, an occupied slot moves the rest up, an empty one is filled.
  // Returns the index.
  int Inserta(T* element, int index);
  // Deletes element i and moves the following ones down.
  void Elimina(int i);
  // Deletes the first n elements (all of them when n is larger) and moves
  // the rest down in one pass.
  void Elimina_Primeros(int n);
  // Elimina_Primeros for a caller that frees the elements later (after
  // letting its lock go): `fuera` is emptied and takes them over, in order,
  // with the old pointer array; the rest move to a new one. Costs the
  // elements kept, not those taken.
  void Extrae_Primeros(int n, VectorQ& fuera);
  // Deletes every element i for which marca(i) is true and closes the gaps
  // in one pass (pointer storage first): Elimina of many elements without
  // moving the rest once per element.
  template <class F>
  void Elimina_Si(F marca);
  void Vacia();

private:
  static constexpr uint32_t kEmpaquetado = 1;

  // Room for n > 0 records, none built (error 15 when there is no
  // memory; null for the nothrow form); Borra_Bloque destroys the first
  // `hechos` records and frees it.
  static T* Nuevo_Bloque(int n);
  static T* Nuevo_Bloque(int n, const std::nothrow_t&);
  static void Borra_Bloque(T* bloque, int hechos);

  T** Punteros() const { return static_cast<T**>(datos_); }
  T* Bloque() const { return static_cast<T*>(datos_); }

  int32_t num_ = 0;
  int32_t capacidad_ = 0;
  void* datos_ = nullptr;  // T*[capacidad_] or, packed, T[capacidad_]
  uint32_t flags_ = 0;
  uint32_t cambios_ = 0;
};

template <class T>
bool VectorQ<T>::Existe(int i) const {
  if (i < 0 || i >= num_ || !datos_) return false;
  return Empaquetado() || Punteros()[i] != nullptr;
}

template <class T>
T& VectorQ<T>::operator[](int i) {
  if (i < 0 || i >= num_) Error_Vectores_DG(7);
  if (Empaquetado()) return Bloque()[i];
  if (!Punteros()[i]) Error_Vectores_DG(8);
  return *Punteros()[i];
}

template <class T>
const T& VectorQ<T>::operator[](int i) const {
  if (i < 0 || i >= num_) Error_Vectores_DG(9);
  if (Empaquetado()) return Bloque()[i];
  if (!Punteros()[i]) Error_Vectores_DG(10);
  return *Punteros()[i];
}

template <class T>
void VectorQ<T>::Crece(int n, int paso) {
  if (Empaquetado()) Desempaqueta();
  int nuevo = num_ + n;
  if (nuevo > capacidad_) {
    if (paso < 0) paso = 1000;
    int capacidad = nuevo + paso + 2;
    T** p = new (std::nothrow) T*[capacidad]();
    Verifica_Memoria(p);
    for (int i = 0; i < num_; ++i) p[i] = Punteros()[i];
    delete[] Punteros();
    datos_ = p;
    capacidad_ = capacidad;
  }
  num_ = nuevo;
}

template <class T>
void VectorQ<T>::Desempaqueta() {
  if (!Empaquetado()) return;
  T* bloque = Bloque();
  const int n = num_;
  datos_ = nullptr;
  num_ = 0;
  capacidad_ = 0;
  flags_ &= ~kEmpaquetado;
  try {
    Crece(n, 1);
    for (int i = 0; i < n; ++i) {
      Punteros()[i] = new (std::nothrow) T(bloque[i]);
      Verifica_Memoria(Punteros()[i]);
    }
  } catch (...) {
    ++cambios_;  // the records not yet copied are lost
    Borra_Bloque(bloque, n);
    throw;
  }
  Borra_Bloque(bloque, n);
}

template <class T>
T* VectorQ<T>::Empaqueta_Nuevo(int n) {
  T* bloque = Empaqueta_Nuevo(n, std::nothrow);
  if (n > 0) Verifica_Memoria(bloque);
  return bloque;
}

template <class T>
T* VectorQ<T>::Empaqueta_Nuevo(int n, const std::nothrow_t&) {
  Vacia();
  if (n <= 0) return nullptr;
  T* bloque = Nuevo_Bloque(n, std::nothrow);
  if (!bloque) return nullptr;
  int hechos = 0;
  try {
    for (; hechos < n; ++hechos) new (bloque + hechos) T();
  } catch (...) {
    Borra_Bloque(bloque, hechos);
    throw;
  }
  datos_ = bloque;
  num_ = n;
  capacidad_ = n;
  flags_ |= kEmpaquetado;
  return bloque;
}

template <class T>
void VectorQ<T>::Reserva(int n, bool empaquetado) {
  if (n < 0) n = 0;
  bool cabe = static_cast<uint64_t>(n) * sizeof(T) <= kMaxBytesReserva;
  if (empaquetado && cabe && num_ == 0) {
    if (Empaquetado() && n == capacidad_ && (datos_ || n == 0)) return;
    Vacia();
    flags_ |= kEmpaquetado;
    if (n == 0) return;
    datos_ = Nuevo_Bloque(n);
    capacidad_ = n;
    return;
  }
  if (empaquetado && cabe && Empaquetado() && n == num_) return;
  Desempaqueta();
  flags_ &= ~kEmpaquetado;
  uint64_t max_slots = kMaxBytesReserva / sizeof(T*);
  if (static_cast<uint64_t>(n) > max_slots) n = static_cast<int>(max_slots);
  if (n <= num_) return;
  int cuenta = num_;
  Crece(n - cuenta, 1);
  num_ = cuenta;
}

template <class T>
T* VectorQ<T>::Nuevo_Bloque(int n) {
  T* bloque = Nuevo_Bloque(n, std::nothrow);
  Verifica_Memoria(bloque);
  return bloque;
}

template <class T>
T* VectorQ<T>::Nuevo_Bloque(int n, const std::nothrow_t&) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "records aligned beyond operator new");
  const size_t bytes = static_cast<size_t>(n) * sizeof(T);
  void* crudo = ::operator new(bytes, std::nothrow);
  if (!crudo) return nullptr;
  // Before any record is built: building it is the first write.
  kt_platform::Aconseja_Paginas_Grandes(crudo, bytes);
  return static_cast<T*>(crudo);
}

template <class T>
void VectorQ<T>::Borra_Bloque(T* bloque, int hechos) {
  if (!bloque) return;
  for (int i = 0; i < hechos; ++i) bloque[i].~T();
  ::operator delete(bloque);
}

template <class T>
void VectorQ<T>::Amplia_Bloque(int n) {
  if (n <= capacidad_) return;
  if (num_ == 0 || !Empaquetado() || static_cast<uint64_t>(n) * sizeof(T) > kMaxBytesReserva) {
    Reserva(n, true);
    return;
  }
  T* bloque = Nuevo_Bloque(n);
  int hechos = 0;
  try {
    for (; hechos < num_; ++hechos) new (bloque + hechos) T(Bloque()[hechos]);
  } catch (...) {
    Borra_Bloque(bloque, hechos);
    throw;
  }
  Borra_Bloque(Bloque(), num_);
  datos_ = bloque;
  capacidad_ = n;
}

template <class T>
T* VectorQ<T>::Nuevo() {
  if (Empaquetado() && datos_ && num_ < capacidad_) {
    T* e = new (Bloque() + num_) T();
    ++num_;
    return e;
  }
  Desempaqueta();
  flags_ &= ~kEmpaquetado;
  // The record first: a list that cannot take it keeps its count.
  T* e = new (std::nothrow) T();
  Verifica_Memoria(e);
  try {
    Crece(1, -1);
  } catch (...) {
    delete e;
    throw;
  }
  Punteros()[num_ - 1] = e;
  return e;
}

template <class T>
int VectorQ<T>::Inserta(T* element, int index) {
  if (!element) Error_Vectores_DG(16);
  Desempaqueta();
  if (index < 0) index = num_;
  if (index < num_) ++cambios_;
  if (index >= num_) {
    Crece(index + 1 - num_, -1);
  } else if (Punteros()[index]) {
    Crece(1, -1);
    for (int i = num_ - 1; i > index; --i) Punteros()[i] = Punteros()[i - 1];
  }
  Punteros()[index] = element;
  return index;
}

template <class T>
void VectorQ<T>::Elimina(int i) {
  Desempaqueta();
  if (i < 0 || i >= num_) return;
  ++cambios_;
  T* e = Punteros()[i];
  for (int k = i; k < num_ - 1; ++k) Punteros()[k] = Punteros()[k + 1];
  --num_;
  Punteros()[num_] = nullptr;
  delete e;
}

template <class T>
void VectorQ<T>::Elimina_Primeros(int n) {
  VectorQ fuera;
  Extrae_Primeros(n, fuera);
}

template <class T>
void VectorQ<T>::Extrae_Primeros(int n, VectorQ& fuera) {
  if (n <= 0 || num_ <= 0 || &fuera == this) return;
  Desempaqueta();
  if (n > num_) n = num_;
  const int quedan = num_ - n;
  const int capacidad = quedan + 1002;  // room to grow, as Crece gives it
  T** resto = new (std::nothrow) T*[capacidad]();
  Verifica_Memoria(resto);
  for (int k = 0; k < quedan; ++k) resto[k] = Punteros()[n + k];
  fuera.Vacia();
  // The old array's slots from n on are no longer fuera's: it frees the
  // first n elements and the array alone.
  fuera.datos_ = datos_;
  fuera.num_ = n;
  fuera.capacidad_ = capacidad_;
  ++cambios_;
  datos_ = resto;
  num_ = quedan;
  capacidad_ = capacidad;
}

template <class T>
template <class F>
void VectorQ<T>::Elimina_Si(F marca) {
  Desempaqueta();
  ++cambios_;
  int j = 0;
  for (int i = 0; i < num_; ++i) {
    T* e = Punteros()[i];
    if (marca(i)) {
      delete e;
    } else {
      Punteros()[j++] = e;
    }
  }
  for (int k = j; k < num_; ++k) Punteros()[k] = nullptr;
  num_ = j;
}

template <class T>
void VectorQ<T>::Vacia() {
  ++cambios_;
  if (Empaquetado()) {
    Borra_Bloque(Bloque(), num_);
  } else {
    for (int i = 0; i < num_; ++i) delete Punteros()[i];
    delete[] Punteros();
  }
  datos_ = nullptr;
  num_ = 0;
  capacidad_ = 0;
  flags_ &= ~kEmpaquetado;
}
