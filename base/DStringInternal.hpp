// Storage block of DString, shared by its source files (not a public header).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kt_dstring {

// Header that lies directly before the characters.
struct Cabecera {
  std::int32_t capacidad;  // character bytes available (2 spare bytes follow)
  std::int32_t inicial;    // initial size reserved by VecDString; -1 otherwise
  signed char precision;   // decimals of appended floats; < 0: "%f"
  unsigned char almacen = 0;  // 0: a block of the heap; k: of the k-th store of Nuevo_Bloque_Justo
};

inline Cabecera* Cab(char* texto) {
  return reinterpret_cast<Cabecera*>(texto - sizeof(Cabecera));
}
inline const Cabecera* Cab(const char* texto) {
  return reinterpret_cast<const Cabecera*>(texto - sizeof(Cabecera));
}

// Longest text a block can hold (its capacity stays a 32-bit count).
constexpr int kMaximo = 0x7FFFFFFF / 3 * 2 - 16;

// A new block of capacity characters (plus 2 spare), text "".
char* Nuevo_Bloque(int capacidad, int inicial, signed char precision);
// The same for a text kept as it is (DString::Asigna_Justo): a small block
// comes from a store of blocks of its size (base/AlmacenBloques.hpp), as a
// million waypoint names would.
char* Nuevo_Bloque_Justo(int capacidad, int inicial, signed char precision);
void Libera_Bloque(char* texto);
int Longitud(const char* s);

// Offset of s inside the block of texto (capacity cap), or -1 when s lies
// outside it; lets a write into the same string survive a reallocation.
inline std::ptrdiff_t Desplazamiento(const char* texto, int cap, const char* s) {
  if (!texto || !s) return -1;
  auto t = reinterpret_cast<std::uintptr_t>(texto);
  auto q = reinterpret_cast<std::uintptr_t>(s);
  if (q < t || q >= t + static_cast<std::uintptr_t>(cap) + 2) return -1;
  return static_cast<std::ptrdiff_t>(q - t);
}

}  // namespace kt_dstring
