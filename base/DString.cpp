// DString storage, construction, assignment, comparison and concatenation.
#include "base/DString.hpp"

#include <cstdint>
#include <cstring>
#include <new>

#include "base/AlmacenBloques.hpp"
#include "base/DStringInternal.hpp"
#include "platform/MemoriaGrande.hpp"

namespace {

const char kVacio[1] = {0};

}  // namespace

namespace kt_dstring {

namespace {

// Block sizes of the stores of texts kept as they are [bytes, header
// included]: names and short texts of up to 48 characters.
constexpr std::size_t kBytesAlmacenTexto[] = {24, 32, 48, 64};
constexpr int kAlmacenesTexto = sizeof kBytesAlmacenTexto / sizeof kBytesAlmacenTexto[0];

// Never destroyed: texts may be freed by static destructors of any library.
TAlmacenBloques& Almacen_Texto(int k) {
  static TAlmacenBloques* const almacenes[kAlmacenesTexto] = {
      new TAlmacenBloques(kBytesAlmacenTexto[0]), new TAlmacenBloques(kBytesAlmacenTexto[1]),
      new TAlmacenBloques(kBytesAlmacenTexto[2]), new TAlmacenBloques(kBytesAlmacenTexto[3])};
  return *almacenes[k];
}

char* Texto_De(char* bloque, int capacidad, int inicial, signed char precision, int almacen) {
  Cabecera* c = new (bloque) Cabecera{capacidad, inicial, precision};
  // 0 marks a heap block and k + 1 a block of store k, so Libera_Bloque can tell from the header
  // alone where the block goes back.
  c->almacen = static_cast<unsigned char>(almacen);
  char* texto = bloque + sizeof(Cabecera);
  texto[0] = 0;
  return texto;
}

}  // namespace

char* Nuevo_Bloque(int capacidad, int inicial, signed char precision) {
  char* bloque = new char[sizeof(Cabecera) + static_cast<std::size_t>(capacidad) + 2];
  return Texto_De(bloque, capacidad, inicial, precision, 0);
}

// Under the memory checker every block comes from the heap, so that the
// checker follows each one.
char* Nuevo_Bloque_Justo(int capacidad, int inicial, signed char precision) {
  const std::size_t bytes = sizeof(Cabecera) + static_cast<std::size_t>(capacidad) + 2;
  for (int k = 0; k < kAlmacenesTexto && !kt_platform::Memoria_Vigilada(); k++) {
    // The sizes rise, so the first one that fits is the smallest; a text too long for the last
    // falls through to the heap.
    if (bytes > kBytesAlmacenTexto[k]) continue;
    char* bloque = static_cast<char*>(Almacen_Texto(k).Toma());
    // The block's whole room is the text's.
    return Texto_De(bloque, static_cast<int>(kBytesAlmacenTexto[k] - sizeof(Cabecera) - 2), inicial, precision,
                    k + 1);
  }
  return Nuevo_Bloque(capacidad, inicial, precision);
}

// Takes the character pointer, not the block's start: the header in front of it is the block's
// start, and that is what the store gets back.
void Libera_Bloque(char* texto) {
  if (!texto) return;
  Cabecera* c = Cab(texto);
  if (c->almacen) {
    Almacen_Texto(c->almacen - 1).Devuelve(c);
  } else {
    delete[] (texto - sizeof(Cabecera));
  }
}

int Longitud(const char* s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

}  // namespace kt_dstring

using kt_dstring::Cab;
using kt_dstring::Longitud;

// ---- storage ----

void DString::Incre_A(int n) {
  // A negative n returns without making storage, so str may still be null; callers that write
  // afterwards rule it out first.
  if (n < 0) return;
  if (n > kt_dstring::kMaximo) throw std::bad_alloc();  // capacity is 32-bit
  if (!str) {
    str = kt_dstring::Nuevo_Bloque(n + 13, -1, 1);
    return;
  }
  const kt_dstring::Cabecera& h = *Cab(str);
  // Capacity must be at least n + 2. A first block made for n = 0 has capacity 13 and serves up to
  // n = 11; n = 12 then gives 14 * 3 / 2 + 11 = 32. The product is made in 64 bits because it
  // could overflow an int.
  if (n + 2 <= h.capacidad) return;
  int capacidad = static_cast<int>((static_cast<long long>(n) + 2) * 3 / 2 + 11);
  char* nuevo = kt_dstring::Nuevo_Bloque(capacidad, h.inicial, h.precision);
  // The whole room is copied, not just the text up to its NUL, because memcpy, memcat and rellena
  // may have left raw bytes without a terminator. The old block is freed only afterwards, since h
  // still refers to its header.
  std::memcpy(nuevo, str, static_cast<std::size_t>(h.capacidad) + 2);
  kt_dstring::Libera_Bloque(str);
  str = nuevo;
}

int& DString::lentot() {
  // Makes storage for a null string first, because the reference returned lies in the block's
  // header; it is valid only until the block is replaced or freed.
  Incre_A(0);
  return Cab(str)->capacidad;
}

int DString::clentot() const { return str ? Cab(str)->capacidad : 0; }

int& DString::lentotini() {
  Incre_A(0);
  return Cab(str)->inicial;
}

signed char DString::prec_float() const { return str ? Cab(str)->precision : 1; }

void DString::Ini_leototini(int n) {
  Incre_A(n);
  lentotini() = n;
}

// Replaces the text by n characters of s; s may lie inside this string.
void DString::Asigna(const char* s, int n) {
  // Growth may free the block that s points into, so its offset is taken before and the pointer
  // rebuilt after. The two ranges can overlap, hence memmove.
  std::ptrdiff_t dentro = kt_dstring::Desplazamiento(str, clentot(), s);
  Incre_A(n);
  if (dentro >= 0) s = str + dentro;
  std::memmove(str, s, static_cast<std::size_t>(n));
  str[n] = 0;
}

DString& DString::Asigna_Justo(const char* s) {
  const int n = Longitud(s);
  if (n == 0) {
    Vacia();
  } else if (str && n + 2 <= Cab(str)->capacidad) {
    if (s != str) Asigna(s, n);
  } else {
    if (n > kt_dstring::kMaximo) throw std::bad_alloc();
    const bool con_bloque = str != nullptr;
    // Asking for n + 2 meets the same room test as Incre_A, so a later text of this length or
    // shorter reuses the block. The initial size and precision of the old block are carried over.
    char* nuevo = kt_dstring::Nuevo_Bloque_Justo(n + 2, con_bloque ? Cab(str)->inicial : -1,
                                                 con_bloque ? Cab(str)->precision : 1);
    std::memcpy(nuevo, s, static_cast<std::size_t>(n));  // s may lie in the old storage
    nuevo[n] = 0;
    kt_dstring::Libera_Bloque(str);
    str = nuevo;
  }
  return *this;
}

// Appends n characters of s; s may lie inside this string.
void DString::Anade(const char* s, int n) {
  if (n <= 0) return;
  int len = strlen();
  // Written as a subtraction so that len + n cannot overflow before it is checked.
  if (n > kt_dstring::kMaximo - len) throw std::bad_alloc();
  std::ptrdiff_t dentro = kt_dstring::Desplazamiento(str, clentot(), s);
  Incre_A(len + n);
  if (dentro >= 0) s = str + dentro;
  std::memmove(str + len, s, static_cast<std::size_t>(n));
  str[len + n] = 0;
}

// ---- construction and assignment ----

DString::DString(const char* s) {
  // Null leaves the string without storage, but "" gets a block, which CDString's pointer-aware
  // operator== can tell apart.
  if (s) Asigna(s, Longitud(s));
}

DString::DString(const unsigned char* s) : DString(reinterpret_cast<const char*>(s)) {}

DString::DString(const DString& other) : CDString() {
  // Copies the text up to its first NUL into a new block; capacity, initial size and precision are
  // not taken from the source.
  if (other.str) Asigna(other.str, other.strlen());
}

// A moved storage is the new string's own: like a copy, it formats floats
// with the first precision, not the source's.
DString::DString(DString&& other) noexcept : CDString() {
  str = other.str;
  other.str = nullptr;
  if (str) Cab(str)->precision = 1;
}

DString::DString(const CDString& other) : CDString() {
  if (!other.is_null()) Asigna(other.c_str(), other.strlen());
}

DString::DString(const wchar_t* s) {
  if (s) Lee_Unicode(s, -1);
}

DString::~DString() { Deletea(); }

DString& DString::operator=(const char* s) {
  // Null or "" only cuts the text and keeps the storage. Assigning a string to itself ends here or
  // at the pointer test, so nothing is copied.
  if (!s || !s[0]) {
    Vacia();
  } else if (s != str) {
    Asigna(s, Longitud(s));
  }
  return *this;
}

DString& DString::operator=(const DString& other) { return *this = other.c_str(); }

DString& DString::operator=(DString&& other) noexcept {
  // An existing storage keeps its precision: copy into it.
  if (str || this == &other) return *this = other.c_str();
  // Only on this path is the source left null; the copying path above leaves it its text.
  str = other.str;
  other.str = nullptr;
  if (str) Cab(str)->precision = 1;
  return *this;
}

DString& DString::operator=(const CDString& other) { return *this = other.c_str(); }

DString& DString::operator=(const wchar_t* s) {
  if (!s) {
    Vacia();
    return *this;
  }
  Empty();
  Lee_Unicode(s, -1);
  return *this;
}

// s may lie inside this string: its place is kept across the growth, as in
// Asigna, and the bytes are moved, not copied.
DString& DString::strncpy(const char* s, int n) {
  if (n < 0) return *this;
  // The characters before the first NUL, at most n.
  const int m = s ? static_cast<int>(::strnlen(s, static_cast<std::size_t>(n))) : 0;
  std::ptrdiff_t dentro = kt_dstring::Desplazamiento(str, clentot(), s);
  Incre_A(n);
  if (dentro >= 0) s = str + dentro;
  if (m > 0) std::memmove(str, s, static_cast<std::size_t>(m));
  // Pads with zeros up to n: "ab" with n = 5 gives a, b and three NULs, then the closing NUL at
  // position 5. A null s gives zeros throughout.
  if (m < n) std::memset(str + m, 0, static_cast<std::size_t>(n - m));
  str[n] = 0;
  return *this;
}

DString& DString::memcpy(const char* s, int n) {
  if (n <= 0) return *this;
  std::ptrdiff_t dentro = kt_dstring::Desplazamiento(str, clentot(), s);
  Incre_A(n);
  if (dentro >= 0) s = str + dentro;
  std::memmove(str, s, static_cast<std::size_t>(n));
  return *this;
}

DString& DString::memcat(int at, const char* s, int n) {
  // Bytes between the present end of the text and at are not filled, so in a new block they hold
  // no defined value until the caller writes them.
  if (n <= 0 || at < 0) return *this;
  if (n > kt_dstring::kMaximo - at) throw std::bad_alloc();
  std::ptrdiff_t dentro = kt_dstring::Desplazamiento(str, clentot(), s);
  Incre_A(at + n);
  if (dentro >= 0) s = str + dentro;
  std::memmove(str + at, s, static_cast<std::size_t>(n));
  return *this;
}

DString& DString::rellena(char c, int n) {
  if (n < 0) return *this;
  Incre_A(n);
  std::memset(str, c, static_cast<std::size_t>(n));
  return *this;
}

DString& DString::itoa(int v) {
  // Room for 10 guarantees a capacity of 12, just enough for the longest value: -2147483648 has 11
  // characters plus the NUL.
  Incre_A(10);
  std::snprintf(str, 12, "%d", v);
  return *this;
}

void DString::Vacia() {
  // Makes no storage: a null string stays null. Empty(), in contrast, leaves str pointing at a
  // block, so its caller may write through it.
  if (str) str[0] = 0;
}

void DString::Empty() {
  Incre_A(0);
  str[0] = 0;
}

void DString::reset() { Empty(); }

char* DString::pchar(int n) {
  // The pointer returned is good only until the next call that grows or frees the storage.
  Incre_A(n + 10);
  return str;
}

void DString::Deletea() {
  kt_dstring::Libera_Bloque(str);
  str = nullptr;
}

// ---- read-only side ----

const char* CDString::Get_str_null() { return kVacio; }

int CDString::strlen() const { return Longitud(str); }

char CDString::operator[](int i) const {
  if (!str || i < 0 || i >= strlen()) return 0;
  return str[i];
}

int CDString::strchr(char c) const {
  // Searching for NUL finds the end of the text: 3 for "abc", and 0 for a null text, as for "".
  if (!str) return c ? -1 : 0;
  const char* q = std::strchr(str, c);
  return q ? static_cast<int>(q - str) : -1;
}

int CDString::strchr(int start, char c) const {
  // start may equal the length, where only a search for NUL succeeds. Unlike the form without
  // start, a null text gives -1 even for NUL.
  if (!str || start < 0 || start > strlen()) return -1;
  const char* q = std::strchr(str + start, c);
  return q ? static_cast<int>(q - str) : -1;
}

int CDString::strchr_inv(char c) const {
  if (!str) return c ? -1 : 0;
  const char* q = std::strrchr(str, c);
  return q ? static_cast<int>(q - str) : -1;
}

int CDString::strchrs(int start, const char* set) const {
  if (!str || !set || !set[0] || start < 0 || start > strlen()) return -1;
  // Counts the characters before the first one of the set: in "a=b;c" from 2 with set ";=", k is 1
  // and the result 3. Stopping on the NUL means none was found.
  std::size_t k = std::strcspn(str + start, set);
  return str[start + k] ? start + static_cast<int>(k) : -1;
}

int CDString::strstr(const char* s) const {
  if (!str || !s) return -1;
  const char* q = std::strstr(str, s);
  return q ? static_cast<int>(q - str) : -1;
}

int CDString::strncmp(const char* s, int n) const {
  if (!s) return is_null() ? 0 : 1;
  if (is_null()) return 1;
  return n <= 0 ? 0 : std::strncmp(str, s, static_cast<std::size_t>(n));
}

int CDString::Cuenta_Caracter(char c) const {
  int n = 0;
  if (str) {
    for (const char* q = str; *q; q++) n += (*q == c);
  }
  return n;
}

bool CDString::operator==(const char* s) const {
  if (!str) return s == nullptr;
  return s && std::strcmp(str, s) == 0;
}

CDString& CDString::operator++() {
  // The header is found from the character pointer, so advancing a string that owns its block
  // would make later growth or freeing look in the wrong place. The end is not checked: the caller
  // stops at the NUL.
  if (str) str++;
  return *this;
}

DString CDString::SubString(int a, int b) const {
  DString r;
  int len = strlen();
  // For "abcdef", (-1, 3) gives "abc" and (4, 10) gives "ef". An empty range, or a null text,
  // returns a string without storage.
  if (a < 0) a = 0;
  if (b > len) b = len;
  if (a >= len || b <= a) return r;
  r.strncpy(str + a, b - a);
  return r;
}

// ---- comparisons ----

int DString::Strcmp(const char* s) const {
  if (!s || !s[0]) return is_null() ? 0 : 1;
  if (is_null()) return -1;
  return std::strcmp(str, s);
}

bool DString::operator<(const char* s) const {
  if (!s || !s[0]) return false;
  if (is_null()) return true;
  return std::strcmp(str, s) < 0;
}

bool DString::operator>(const char* s) const {
  if (!s || !s[0]) return !is_null();
  if (is_null()) return false;
  return std::strcmp(str, s) > 0;
}

int DString::Strcmpi(const char* s) const {
  bool vacio = is_null(), otro_vacio = !s || !s[0];
  // With just one side empty the result is 1 whichever side it is, so it means "different" and
  // gives no order.
  if (vacio && otro_vacio) return 0;
  if (vacio || otro_vacio) return 1;
  return Dstrcmpi(str, s);
}

int DString::CompareNoCase(const wchar_t* s) const {
  DString otro;
  if (s) otro.Lee_Unicode(s, -1);
  return Strcmpi(otro.c_str());
}

// ---- element access ----

char& DString::operator[](int i) {
  // Reading from a non-const string comes here too, so it may allocate. Writing past the end adds
  // no NUL, and a negative i is taken as 0. The reference dies with the next growth.
  Incre_A(i < 0 ? 0 : i + 2);
  return str[i < 0 ? 0 : i];
}

char DString::Ultimo_Caracter() const {
  int len = strlen();
  return len ? str[len - 1] : 0;
}

char& DString::Ultimo_Caracter() {
  Incre_A(0);
  int len = strlen();
  // For an empty text this is the NUL itself, so a caller tests for empty before writing here.
  return str[len ? len - 1 : 0];
}

int DString::Caracter_Final(char c) {
  int k = strchr(c);
  // Cuts the text at the first c: "a,b" with a comma becomes "a" and returns 1. Searching a null
  // text for NUL gives 0, hence the test of str.
  if (k >= 0 && str) str[k] = 0;
  return k;
}

// A negative start uses up part of n: Mid(-1, 3) of "abcdef" is "ab".
DString DString::Mid(int start, int n) const { return SubString(start, start + n); }

DString DString::Mid2(int a, int b) const {
  if (b < a) return DString();
  // b is included here: Mid2(1, 3) of "abcdef" is "bcd".
  return SubString(a, b + 1);
}

void DString::SkipFirsts(int n) {
  if (n <= 0 || !str) return;
  int len = strlen();
  if (len <= n) {
    str[0] = 0;
    return;
  }
  // The extra byte carries the NUL along: "abcde" less 2 moves 4 bytes.
  std::memmove(str, str + n, static_cast<std::size_t>(len - n) + 1);
}

void DString::Inserta(const char* s, int at) {
  int len = strlen();
  if (at < 0 || at > len || !s || !s[0]) return;
  // The tail is copied before the cut below overwrites its first character: "X" into "abcd" at 2
  // is joined as "ab", "X", "cd".
  DString resto(str + at);
  DString nuevo(s);  // s may lie inside this string
  if (str) str[at] = 0;
  *this += nuevo;
  *this += resto;
}

int DString::memchr(int c, int n) const {
  if (!str || n <= 0) return -1;
  // Looks at raw bytes, beyond the NUL too, so n is held to the block's room: the capacity plus
  // the 2 spare bytes.
  if (n > clentot() + 2) n = clentot() + 2;
  const void* q = std::memchr(str, c, static_cast<std::size_t>(n));
  return q ? static_cast<int>(static_cast<const char*>(q) - str) : -1;
}

// ---- concatenation ----

DString& DString::operator+=(const char* s) {
  Anade(s, Longitud(s));
  return *this;
}

DString& DString::operator+=(char c) {
  // A NUL is passed as length 0 and appends nothing.
  Anade(&c, c ? 1 : 0);
  return *this;
}

DString& DString::operator+=(const wchar_t* s) {
  if (s) {
    DString ancho(s);
    *this += ancho;
  }
  return *this;
}

DString DString::operator+(const DString& s) const {
  DString r(*this);
  r += s;
  return r;
}

DString DString::operator+(const char* s) const {
  DString r(*this);
  r += s;
  return r;
}

DString DString::operator+(char c) const {
  DString r(*this);
  r += c;
  return r;
}

// ---- case-insensitive compares (ASCII letters, as the C locale does) ----

namespace {

int Minuscula(char c) {
  // Unsigned, so that characters from 128 up compare as positive values; they are not folded,
  // accented letters included.
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

int Compara_Sin_Caso(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i++) {
    int d = Minuscula(a[i]) - Minuscula(b[i]);
    // With d zero, a NUL in a is a NUL in b as well, so the compare stops there even when n is
    // larger than both texts.
    if (d || !a[i]) return d;
  }
  return 0;
}

}  // namespace

int Dstrcmpi(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return -1;
  return Compara_Sin_Caso(a, b, la);
}

int Dstrncmpi(const char* a, const char* b, int n) {
  if (!a) a = "";
  if (!b) b = "";
  return n <= 0 ? 0 : Compara_Sin_Caso(a, b, static_cast<std::size_t>(n));
}
