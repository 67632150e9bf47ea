// VectorQ<T>: a list of records held either by pointer or, for bulk point
// lists, in one packed block of records laid end to end (one allocation
// for thousands of points). Every insertion or removal first unpacks the
// list into pointer storage. Indexes are plain slots (no first index).
// Misuse raises "VDGerr:<code>" as the other container templates do.
#pragma once

#include <cstdint>
#include <new>

#include "base/VectorI.hpp"

template <class T>
class VectorQ {
public:
  VectorQ() = default;
  virtual ~VectorQ() { Vacia(); }
  VectorQ(const VectorQ&) = delete;
  VectorQ& operator=(const VectorQ&) = delete;

  int Numero() const { return num_ < capacidad_ ? num_ : capacidad_; }
  bool Empaquetado() const { return (flags_ & kEmpaquetado) != 0; }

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

  // Takes the element in: index < 0 appends, past the count grows to reach
  // it, an occupied slot moves the rest up, an empty one is filled.
  // Returns the index.
  int Inserta(T* element, int index);
  // Deletes element i and moves the following ones down.
  void Elimina(int i);
  void Vacia();

private:
  static constexpr uint32_t kEmpaquetado = 1;

  T** Punteros() const { return static_cast<T**>(datos_); }
  T* Bloque() const { return static_cast<T*>(datos_); }

  int32_t num_ = 0;
  int32_t capacidad_ = 0;
  void* datos_ = nullptr;  // T*[capacidad_] or, packed, T[num_]
  uint32_t flags_ = 0;
};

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
    Verifica_Ptr(p);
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
  int n = num_;
  datos_ = nullptr;
  num_ = 0;
  capacidad_ = 0;
  flags_ &= ~kEmpaquetado;
  try {
    Crece(n, 1);
    for (int i = 0; i < n; ++i) {
      Punteros()[i] = new (std::nothrow) T(bloque[i]);
      Verifica_Ptr(Punteros()[i]);
    }
  } catch (...) {
    delete[] bloque;
    throw;
  }
  delete[] bloque;
}

template <class T>
T* VectorQ<T>::Empaqueta_Nuevo(int n) {
  Vacia();
  if (n <= 0) return nullptr;
  T* bloque = new (std::nothrow) T[n]();
  Verifica_Ptr(bloque);
  datos_ = bloque;
  num_ = n;
  capacidad_ = n;
  flags_ |= kEmpaquetado;
  return bloque;
}

template <class T>
int VectorQ<T>::Inserta(T* element, int index) {
  if (!element) Error_Vectores_DG(16);
  Desempaqueta();
  if (index < 0) index = num_;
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
  T* e = Punteros()[i];
  for (int k = i; k < num_ - 1; ++k) Punteros()[k] = Punteros()[k + 1];
  --num_;
  Punteros()[num_] = nullptr;
  delete e;
}

template <class T>
void VectorQ<T>::Vacia() {
  if (Empaquetado()) {
    delete[] Bloque();
  } else {
    for (int i = 0; i < num_; ++i) delete Punteros()[i];
    delete[] Punteros();
  }
  datos_ = nullptr;
  num_ = 0;
  capacidad_ = 0;
  flags_ &= ~kEmpaquetado;
}
