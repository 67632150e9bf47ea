// The container templates: arrays of element pointers with an owns flag,
// a count, a capacity, a growth step and a first index.
//
//   VectorP<T>   pointers handed in; owns them or not (constructor flag)
//   VectorPO<T>  the same, for owning lists
//   Vector<T>    copies of values, always owned
//   VectorO<T>   copies of values kept in ascending order (operator<)
//
// Indexes that callers pass and receive are seen through the first index
// (slot = index - first index). Misuse raises "VDGerr:<code>" through
// throw_str (Error_Vectores_DG); a failed allocation (of the slot table or
// of an element) throws std::bad_alloc, as new does, which the slow tasks
// and the window loop catch: a file too big for memory ends its read with
// an error, not the program.
// Growth allocates need + growth step + 2 slots; a growth step of 0 makes
// the vector fixed-size. No lock: the owner guards a shared vector.
//
// Vectors are not copied implicitly (an owning copy would free the same
// elements twice); use Copia.
#pragma once

#include <cstdlib>
#include <new>
#include <utility>

#include "platform/Export.hpp"
#include "platform/MemoriaGrande.hpp"

// Raises "VDGerr:" followed by code in decimal; does not return.
[[noreturn]] KT_API void Error_Vectores_DG(int code);
// Raises error 15 when p is null.
KT_API void Verifica_Ptr(const void* p);
// Throws std::bad_alloc when p, a block just allocated, is null.
inline void Verifica_Memoria(const void* p) {
  if (!p) throw std::bad_alloc();
}

template <class T>
class VectorI {
public:
  virtual ~VectorI();
  VectorI(const VectorI&) = delete;
  VectorI& operator=(const VectorI&) = delete;

  int Numero() const { return num_ < capacidad_ ? num_ : capacidad_; }

  T& operator[](int i);
  const T& operator[](int i) const;

  // Grows the count by n (error 6 past the capacity of a fixed vector).
  void Crece(int n);

  // Takes the pointer in (owned when the vector owns its elements). Index
  // < 0 appends; a slot past the count grows the vector to reach it; an
  // empty slot is filled; an occupied one moves the rest up. Returns the
  // slot.
  int Inserta_En_VectorP(T* element, int index);
  // A new default-built element at the index (< 0 appends).
  T* Inserta_Nuevo_En_VectorP(int index);

  // Removes the element at the index (deleted when owned); out of range:
  // nothing.
  void Quita(int index);
  void Borra_Todo(bool borra_elementos);
  // Takes the element at the index out without deleting it and closes the
  // gap; null when the index is out of range.
  T* Extrae(int index);
  // Exchanges the contents of two slots (container error when either is
  // out of range).
  void Intercambia(int i, int j);
  // Exchanges the whole contents (elements, count, capacity, first index;
  // the owns flags stay) with another vector.
  void Intercambia_Todo(VectorI<T>& other);
  void Vacia(bool borra_elementos) { Borra_Todo(borra_elementos); }
  // Whether removing an element deletes it.
  bool Propietario() const { return propietario_; }

  // Index i is within the vector and its slot holds an element.
  bool Ocupado(int i) const {
    const int s = Slot(i);
    return s >= 0 && s < num_ && datos_[s] != nullptr;
  }
  // First index holding exactly this pointer, -1 when none.
  int Busca_Indice(const T* element) const;
  void Invierte();
  // Makes this vector a copy of the values of source (reusing the
  // elements already held).
  void Copia(const VectorI<T>& source);
  T& Ultimo() { return (*this)[primero_ + Numero() - 1]; }
  // Removes every element but the first.
  void Deja_Ultimo();

protected:
  VectorI(int capacidad, int paso, bool propietario);

  // Index of the caller -> slot.
  int Slot(int index) const { return index - primero_; }
  // Moves slots [slot, num_ - 2] up by one (num_ already grown).
  void Abre_Hueco(int slot);
  // Reallocates to need + room + 2 slots keeping slots [0, mantener); the
  // room is the growth step, or the current capacity when that is more (the
  // list doubles), so that a long list is copied a logarithmic number of
  // times.
  void Amplia(int necesidad, int mantener);
  void Destruye(T* element) {
    if (propietario_) delete element;
  }
  // n empty slots. Zeroed by the allocator: a large table comes zeroed from
  // the system, each page becoming memory when the list reaches it (and
  // backed by large pages when it is large enough), not all at once.
  static T** Nuevos_Huecos(int n) {
    const size_t bytes = static_cast<size_t>(n) * sizeof(T*);
    T** huecos = static_cast<T**>(std::calloc(static_cast<size_t>(n), sizeof(T*)));
    Verifica_Memoria(huecos);
    kt_platform::Aconseja_Paginas_Grandes(huecos, bytes);
    return huecos;
  }

  bool propietario_;
  int num_;
  int capacidad_;
  int paso_;
  int primero_;
  T** datos_;
};

template <class T>
class VectorP : public VectorI<T> {
public:
  VectorP(int capacidad, int paso, bool propietario)
      : VectorI<T>(capacidad, paso, propietario) {}

  // Removes the slot holding exactly this pointer; false when none.
  bool Elimina(T* element);
};

template <class T>
class VectorPO : public VectorP<T> {
public:
  VectorPO(int capacidad, int paso, bool propietario) : VectorP<T>(capacidad, paso, propietario) {}
};

template <class T>
class Vector : public VectorI<T> {
public:
  Vector(int capacidad, int paso) : VectorI<T>(capacidad, paso, true) {}

  // Inserts a copy of *value at the index (< 0 appends) moving the rest
  // up; returns the slot.
  virtual int Inserta(const T* value, int index = -1);

protected:
  T* Nuevo(const T* value) {
    T* e = new (std::nothrow) T(*value);
    Verifica_Memoria(e);
    return e;
  }
};

template <class T>
class VectorO : public Vector<T> {
public:
  VectorO(int capacidad, int paso) : Vector<T>(capacidad, paso) {}

  // Inserts a copy before the first element not less than *value (after
  // all smaller ones, before equal ones); the index is not used. Returns
  // the index of the copy.
  int Inserta(const T* value, int index = -1) override;
};

// ---------------------------------------------------------------------------

template <class T>
VectorI<T>::VectorI(int capacidad, int paso, bool propietario)
    : propietario_(propietario), num_(0), capacidad_(0), paso_(paso), primero_(0), datos_(nullptr) {
  if (capacidad > 0) {
    datos_ = Nuevos_Huecos(capacidad);
    capacidad_ = capacidad;
  }
}

template <class T>
VectorI<T>::~VectorI() {
  if (propietario_) {
    for (int i = 0; i < capacidad_; ++i) {
      delete datos_[i];
      datos_[i] = nullptr;
    }
  }
  num_ = 0;
  std::free(datos_);
}

template <class T>
T& VectorI<T>::operator[](int i) {
  int s = Slot(i);
  if (s < 0 || s >= num_) Error_Vectores_DG(7);
  if (!datos_[s]) Error_Vectores_DG(8);
  return *datos_[s];
}

template <class T>
const T& VectorI<T>::operator[](int i) const {
  int s = Slot(i);
  if (s < 0 || s >= num_) Error_Vectores_DG(9);
  if (!datos_[s]) Error_Vectores_DG(10);
  return *datos_[s];
}

template <class T>
void VectorI<T>::Amplia(int necesidad, int mantener) {
  const int holgura = paso_ > capacidad_ ? paso_ : capacidad_;
  const long long pedida = static_cast<long long>(holgura) + necesidad + 2;
  const int capacidad = pedida > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(pedida);
  T** nuevo = Nuevos_Huecos(capacidad);
  for (int i = 0; i < mantener; ++i) nuevo[i] = datos_[i];
  std::free(datos_);
  datos_ = nuevo;
  capacidad_ = capacidad;
}

template <class T>
void VectorI<T>::Crece(int n) {
  int nuevo = num_ + n;
  if (nuevo > capacidad_) {
    if (paso_ == 0) Error_Vectores_DG(6);
    Amplia(nuevo, num_);
  }
  num_ = nuevo;
}

template <class T>
void VectorI<T>::Abre_Hueco(int slot) {
  for (int i = num_ - 1; i > slot; --i) datos_[i] = datos_[i - 1];
  datos_[slot] = nullptr;
}

template <class T>
int VectorI<T>::Inserta_En_VectorP(T* element, int index) {
  if (!element) Error_Vectores_DG(16);
  int s;
  if (index < 0) {
    s = num_;
    Crece(1);
  } else {
    s = Slot(index);
    if (s < 0) Error_Vectores_DG(14);
    if (s >= num_) {
      Crece(s + 1 - num_);
    } else if (datos_[s]) {
      Crece(1);
      Abre_Hueco(s);
    }
  }
  datos_[s] = element;
  return s;
}

template <class T>
T* VectorI<T>::Inserta_Nuevo_En_VectorP(int index) {
  int s = index < 0 ? num_ : Slot(index);
  if (s < 0) Error_Vectores_DG(13);
  // The element first: a list that cannot take it keeps its count.
  T* e = new (std::nothrow) T();
  Verifica_Memoria(e);
  try {
    if (s >= num_) {
      Crece(s + 1 - num_);
    } else {
      Crece(1);
      Abre_Hueco(s);
    }
  } catch (...) {
    delete e;
    throw;
  }
  datos_[s] = e;
  return e;
}

template <class T>
void VectorI<T>::Quita(int index) {
  int s = Slot(index);
  if (s < 0 || s >= num_) return;
  T* e = datos_[s];
  for (int i = s; i < num_ - 1; ++i) datos_[i] = datos_[i + 1];
  --num_;
  datos_[num_] = nullptr;
  Destruye(e);
}

template <class T>
T* VectorI<T>::Extrae(int index) {
  int s = Slot(index);
  if (s < 0 || s >= num_) return nullptr;
  T* e = datos_[s];
  for (int i = s; i < num_ - 1; ++i) datos_[i] = datos_[i + 1];
  --num_;
  datos_[num_] = nullptr;
  return e;
}

template <class T>
void VectorI<T>::Intercambia(int i, int j) {
  const int a = Slot(i), b = Slot(j);
  if (a < 0 || a >= num_ || b < 0 || b >= num_) Error_Vectores_DG(7);
  T* t = datos_[a];
  datos_[a] = datos_[b];
  datos_[b] = t;
}

template <class T>
void VectorI<T>::Intercambia_Todo(VectorI<T>& o) {
  std::swap(num_, o.num_);
  std::swap(capacidad_, o.capacidad_);
  std::swap(paso_, o.paso_);
  std::swap(primero_, o.primero_);
  std::swap(datos_, o.datos_);
}

template <class T>
void VectorI<T>::Borra_Todo(bool borra_elementos) {
  for (int i = 0; i < num_; ++i) {
    if (borra_elementos) delete datos_[i];
    datos_[i] = nullptr;
  }
  num_ = 0;
}

template <class T>
int VectorI<T>::Busca_Indice(const T* element) const {
  for (int i = 0; i < num_; ++i) {
    if (datos_[i] == element) return primero_ + i;
  }
  return -1;
}

template <class T>
void VectorI<T>::Invierte() {
  for (int i = 0, j = num_ - 1; i < j; ++i, --j) {
    T* t = datos_[i];
    datos_[i] = datos_[j];
    datos_[j] = t;
  }
}

template <class T>
void VectorI<T>::Copia(const VectorI<T>& source) {
  if (&source == this) return;
  int n = source.Numero();
  int viejo = num_;
  if (n > capacidad_) {
    if (paso_ == 0) Error_Vectores_DG(6);
    Amplia(n, viejo);
  }
  primero_ = source.primero_;
  num_ = n;
  for (int i = 0; i < n; ++i) {
    const T* s = source.datos_[i];
    if (!s) {
      Destruye(datos_[i]);
      datos_[i] = nullptr;
    } else if (datos_[i]) {
      *datos_[i] = *s;
    } else {
      datos_[i] = new (std::nothrow) T(*s);
      Verifica_Memoria(datos_[i]);
    }
  }
  // Elements beyond the new count are not kept: the slots stay null.
  for (int i = n; i < viejo; ++i) {
    Destruye(datos_[i]);
    datos_[i] = nullptr;
  }
}

template <class T>
void VectorI<T>::Deja_Ultimo() {
  for (int s = Numero() - 1; s >= 1; --s) Quita(primero_ + s);
}

template <class T>
bool VectorP<T>::Elimina(T* element) {
  int i = this->Busca_Indice(element);
  if (i < 0) return false;
  this->Quita(i);
  return true;
}

template <class T>
int Vector<T>::Inserta(const T* value, int index) {
  if (!value) Error_Vectores_DG(16);
  int s = index < 0 ? this->num_ : this->Slot(index);
  if (s < 0) Error_Vectores_DG(12);
  // The copy first: a list that cannot take it keeps its count.
  T* e = Nuevo(value);
  try {
    if (s >= this->num_) {
      this->Crece(s + 1 - this->num_);
    } else {
      this->Crece(1);
      this->Abre_Hueco(s);
    }
  } catch (...) {
    delete e;
    throw;
  }
  this->datos_[s] = e;
  return s;
}

template <class T>
int VectorO<T>::Inserta(const T* value, int) {
  if (!value) Error_Vectores_DG(16);
  int s = 0;
  while (s < this->num_ && this->datos_[s] && *this->datos_[s] < *value) ++s;
  T* e = this->Nuevo(value);
  try {
    this->Crece(1);
  } catch (...) {
    delete e;
    throw;
  }
  this->Abre_Hueco(s);
  this->datos_[s] = e;
  return this->primero_ + s;
}
