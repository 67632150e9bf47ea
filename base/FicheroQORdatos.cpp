/*
 * Holds a file image in one memory block with a length and a single position shared by reads and
 * writes. It supplies the raw byte operations, so the token readers and writers of the base class
 * work on memory unchanged. Writes make room through ActuLenMax and then copy; reads copy out and
 * advance. propio_ decides who frees the block and whether it may grow, and a block received from
 * outside starts with capacity 0.
 */
#include "base/FicheroQORdatos.hpp"

#include <cstring>
#include <new>

#include "base/ErrorQOR.hpp"

namespace {
// Used twice: as the first size and as the slack added at each growth.
constexpr int kCapacidadInicial = 1000;
}

TFicheroQORdatos::TFicheroQORdatos(int mode, int extra)
    : capacidad_(kCapacidadInicial), longitud_(0), posicion_(0),
      bloque_(new unsigned char[kCapacidadInicial]), propio_(true), extra_(extra) {
  modo = mode;
}

// Capacity 0 on a block not owned makes the first write throw in ActuLenMax, which protects the
// caller's memory.
TFicheroQORdatos::TFicheroQORdatos(int mode, void* block, int length)
    : capacidad_(0), longitud_(length < 0 ? 0 : length), posicion_(0),
      bloque_(static_cast<unsigned char*>(block)), propio_(false), extra_(0) {
  modo = mode;
}

TFicheroQORdatos::~TFicheroQORdatos() {
  if (propio_) delete[] bloque_;
}

void TFicheroQORdatos::Set_Datos_Lectura(void* block, int length, bool owns) {
  bloque_ = static_cast<unsigned char*>(block);
  longitud_ = length < 0 ? 0 : length;
  propio_ = owns;
  // Forces the first write to an owned block to move the data into a new one, since the real size
  // of this one is unknown.
  capacidad_ = 0;
  posicion_ = 0;
}

// Afterwards the object is empty and owns nothing, so a further write throws.
void* TFicheroQORdatos::Cierra_Retornando_Ptr(int& length) {
  void* p = bloque_;
  length = longitud_;
  bloque_ = nullptr;
  propio_ = false;
  capacidad_ = longitud_ = posicion_ = 0;
  return p;
}

char TFicheroQORdatos::fgetc_dir() {
  if (bloque_ && posicion_ < longitud_) return static_cast<char>(bloque_[posicion_++]);
  // One past the length is the end mark eof() tests. With 3 bytes, eof() is still false after the
  // third read; the fourth returns 0 and sets position 4.
  if (posicion_ <= longitud_) posicion_ = longitud_ + 1;
  return 0;
}

void TFicheroQORdatos::Posicionate(int pos) {
  // Positions outside the data are ignored; the length itself is allowed, for appending.
  if (pos >= 0 && pos <= longitud_) posicion_ = pos;
}

// Room for `need` bytes. A caller's block never grows; an owned one grows to
// (extra + need + 1000) rounded down to a multiple of 4.
void TFicheroQORdatos::ActuLenMax(int need) {
  if (need <= capacidad_) return;
  if (!propio_) throw_str("Error, en TFicheroQORdatos::ActuLenMax");
  // Computed in 64 bits so the sum cannot overflow. With extra 0 and need 1001 it gives 2001,
  // rounded to 2000.
  const long long pedido = (static_cast<long long>(extra_) + need + kCapacidadInicial) & ~3LL;
  unsigned char* nuevo = pedido <= 0x7FFFFFFF ? new (std::nothrow) unsigned char[pedido] : nullptr;
  if (!nuevo) {
    DString e;
    e.Dsprintf("Error in TFicheroQORdatos::ActuLenMax tr=1 siz= %lld nuevo= 0 tamany= %d", pedido,
               longitud_);
    throw_str(e);
  }
  if (bloque_ && longitud_ > 0) std::memcpy(nuevo, bloque_, static_cast<size_t>(longitud_));
  if (propio_) delete[] bloque_;
  bloque_ = nuevo;
  propio_ = true;
  capacidad_ = static_cast<int>(pedido);
}

bool TFicheroQORdatos::PonTokenBin(const void* data, int n, TMonitorProc*, int) {
  if (n < 1) return true;
  // The write hook sees the blocks as a file on disk hands them to it (a
  // track's signature is made of a text built in memory).
  if (hook_) hook_(hook_contexto_, data, n);
  const long long fin = static_cast<long long>(posicion_) + n;
  if (fin > 0x7FFFFFFF) throw_str("Error, en TFicheroQORdatos::ActuLenMax");
  ActuLenMax(static_cast<int>(fin));
  std::memcpy(bloque_ + posicion_, data, static_cast<size_t>(n));
  posicion_ += n;
  // Overwriting earlier bytes leaves the length alone.
  if (posicion_ > longitud_) longitud_ = posicion_;
  return true;
}

// All or nothing: a read past the end copies nothing and leaves the position, so eof() does not
// become true as it does with fgetc_dir.
bool TFicheroQORdatos::LeeTokenBin(void* data, int n, TMonitorProc*, int) {
  if (n < 0 || static_cast<long long>(posicion_) + n > longitud_) return false;
  if (n > 0) std::memcpy(data, bloque_ + posicion_, static_cast<size_t>(n));
  posicion_ += n;
  return true;
}
