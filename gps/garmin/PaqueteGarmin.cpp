/*
 * Holds packets in memory and turns them into serial frames and back. To send,
 * Codifica_Paquete_Serie builds the plain frame and Duplica_DLE then doubles the DLE bytes inside
 * it. To receive, Paquete_Completo works on the raw bytes, still doubled, and tells how many are
 * missing; Quita_DLE_Dobles must run next, because Decodifica_Paquete_Serie expects single DLEs.
 * Malformed frames throw a retryable error that carries the received bytes as text.
 */
#include "gps/garmin/PaqueteGarmin.hpp"

#include <cstring>

#include "gps/ErrorPr.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace {

constexpr uint8_t kDLE = 0x10;
constexpr uint8_t kETX = 0x03;

[[noreturn]] void Lanza_Marco(const char* texto, const uint8_t* bytes, int n) {
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto, Texto_Bytes_Recibidos(bytes, n).c_str());
}

// Two's complement of the 8-bit sum of bytes [primero, ultimo).
uint8_t Checksum(const uint8_t* bytes, int primero, int ultimo) {
  // The sum wraps at 8 bits. For 0A 02 07 00 it is 0x13 and the result 0xED, so adding the
  // checksum to the bytes gives 0.
  uint8_t suma = 0;
  for (int i = primero; i < ultimo; ++i) suma = uint8_t(suma + bytes[i]);
  return uint8_t(-suma);
}

}  // namespace

TPaqueteRx::TPaqueteRx(uint32_t pid, const uint8_t* datos, int n) : Pid(pid) { Pon_Datos(datos, n); }

TPaqueteRx::TPaqueteRx(uint32_t pid, const TEstructuraGarmin& registro) : Pid(pid) {
  Pon_Datos(registro.Datos(), registro.longitud);
}

TPaqueteRx::TPaqueteRx(const TPaqueteRx& other) : Pid(other.Pid) { Pon_Datos(other.data, other.length); }

TPaqueteRx& TPaqueteRx::operator=(const TPaqueteRx& other) {
  if (this != &other) {
    Pid = other.Pid;
    Pon_Datos(other.data, other.length);
  }
  return *this;
}

bool TPaqueteRx::operator==(const TPaqueteRx& other) const {
  if (Pid != other.Pid || length != other.length) return false;
  // An empty packet has a null `data`, which must not reach memcmp.
  return length == 0 || std::memcmp(data, other.data, size_t(length)) == 0;
}

// Replaces the packet's own buffer with a copy of `datos`, or with zeros when `datos` is null; n
// <= 0 leaves the packet empty. `data` must be null or owned on entry, since it is deleted.
void TPaqueteRx::Pon_Datos(const uint8_t* datos, int n) {
  uint8_t* nuevo = nullptr;
  if (n > 0) {
    nuevo = new uint8_t[size_t(n)];
    if (datos) std::memcpy(nuevo, datos, size_t(n));
    else std::memset(nuevo, 0, size_t(n));
  }
  // The old buffer goes only after the copy, so `datos` may point into it, and a failed allocation
  // leaves the old data in place.
  Libera_Datos_Paquete();
  data = nuevo;
  length = n > 0 ? n : 0;
}

void TPaqueteRx::Libera_Datos_Paquete() {
  delete[] data;
  data = nullptr;
  length = 0;
}

TPaqueteRx Crea_Paquete(uint32_t pid, int length, uint8_t byte0, uint8_t byte1) {
  // The null source gives zeros, so bytes from the third on are 0; `byte0` and `byte1` are dropped
  // when the length has no room for them.
  TPaqueteRx p(pid, nullptr, length);
  if (p.length >= 1) p.data[0] = byte0;
  if (p.length >= 2) p.data[1] = byte1;
  return p;
}

DString Describe_Paquete(const TPaqueteRx& paquete) {
  DString texto("Pid=");
  texto << static_cast<unsigned long>(paquete.Pid) << " " << "datos.len=" << static_cast<int>(paquete.length);
  return texto;
}

DString Texto_Bytes_Recibidos(const uint8_t* bytes, int n) {
  DString texto;
  // Bytes are shown as signed decimals: 0x10 gives "16," and 0xFF gives "-1,".
  for (int i = 0; i < n; ++i) texto << static_cast<int>(static_cast<int8_t>(bytes[i])) << ",";
  return texto;
}

// `marco` needs room for the data plus six bytes, and more if Duplica_DLE follows in the same
// buffer. Pid 10 with data 07 00 gives 10 0A 02 07 00 ED 10 03.
int Codifica_Paquete_Serie(const TPaqueteRx& paquete, uint8_t* marco) {
  const int n = paquete.length;
  // The size field is a single byte.
  if (n > 255) {
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Paquete demasiado largo para el enlace serie",
                  Describe_Paquete(paquete).c_str());
  }
  marco[0] = kDLE;
  marco[1] = uint8_t(paquete.Pid & 0xFF);
  marco[2] = uint8_t(n);
  if (n > 0) std::memcpy(marco + 3, paquete.data, size_t(n));
  marco[3 + n] = Checksum(marco, 1, 3 + n);
  marco[4 + n] = kDLE;
  marco[5 + n] = kETX;
  return n + kBytesMarcoGarmin;
}

int Duplica_DLE(uint8_t* marco, int n) {
  if (n < kBytesMarcoGarmin) return n;
  int dobles = 0;
  // The opening DLE and the closing DLE ETX stay single, so the receiver can tell them from data;
  // Pid, size, data and checksum are doubled.
  for (int i = 1; i < n - 2; ++i)
    if (marco[i] == kDLE) ++dobles;
  if (dobles == 0) return n;
  // From the end backwards, so each byte moves only once.
  int destino = n + dobles - 1;
  marco[destino--] = marco[n - 1];
  marco[destino--] = marco[n - 2];
  for (int i = n - 3; i >= 1; --i) {
    marco[destino--] = marco[i];
    if (marco[i] == kDLE) marco[destino--] = kDLE;
  }
  return n + dobles;
}

int Quita_DLE_Dobles(uint8_t* bytes, int n) {
  if (n <= 2) return n;
  int destino = 1;
  for (int i = 1; i < n - 1; ++i) {
    bytes[destino++] = bytes[i];
    // The bound keeps the closing DLE from being taken as half of a pair: 10 10 10 03 at the end
    // becomes 10 10 03.
    if (bytes[i] == kDLE && i + 1 < n - 1 && bytes[i + 1] == kDLE) ++i;
  }
  bytes[destino++] = bytes[n - 1];
  return destino;
}

void Decodifica_Paquete_Serie(const uint8_t* bytes, int n, TPaqueteRx& paquete) {
  if (n < kBytesMarcoGarmin) Lanza_Marco("Paquete erroneo, demasiado corto", bytes, n);
  if (bytes[0] != kDLE) Lanza_Marco("Paquete no empieza por DLE", bytes, n);
  const int size = bytes[2];
  // Must pass before the trailer is read, since the offsets below depend on `size`.
  if (n != size + kBytesMarcoGarmin) {
    DString texto("Paquete de longitud discordante ");
    texto << n << " " << (size + kBytesMarcoGarmin);
    Lanza_Marco(texto.c_str(), bytes, n);
  }
  paquete.Pid = bytes[1];
  // The packet is filled before the trailer and checksum are tested, so after a throw it already
  // holds the new contents.
  paquete.Pon_Datos(bytes + 3, size);
  if (bytes[4 + size] != kDLE) Lanza_Marco("Paquete no acaba por DLE", bytes, n);
  if (bytes[5 + size] != kETX) Lanza_Marco("Paquete no acaba por EOF", bytes, n);
  if (bytes[3 + size] != Checksum(bytes, 1, 3 + size)) Lanza_Marco("Error de Checksum", bytes, n);
}

int Paquete_Completo(const uint8_t* bytes, int n) {
  int dobles = 0;
  // Stops one short of the end: a last lone DLE cannot be judged until its next byte arrives.
  for (int i = 1; i <= n - 2; ++i) {
    if (bytes[i] != kDLE) continue;
    if (bytes[i + 1] == kETX) {
      if (i == n - 2) return 0;
      Lanza_Marco("Error: Mensaje continua tras 0x10 0x03", bytes, n);
    }
    if (bytes[i + 1] != kDLE) Lanza_Marco("Error: Caracter no correcto tras 0x10", bytes, n);
    ++dobles;
    // Skips the second half of the pair, which would otherwise be matched with a following DLE and
    // counted twice.
    ++i;
  }
  // The size byte follows the Pid, which is itself doubled when it is DLE.
  const int pos_size = n > 1 && bytes[1] == kDLE ? 3 : 2;
  // Until the size byte arrives it counts as 0, so the answer is a minimum: 10 0A gives 4 missing,
  // and 10 0A 02 also gives 5.
  const int size = n > pos_size ? bytes[pos_size] : 0;
  const int esperados = size + kBytesMarcoGarmin + dobles;
  const int faltan = esperados - n;
  if (faltan < 0) {
    DString texto("No Calculo bien los faltan ");
    texto << faltan << "," << esperados << "," << dobles << "," << n;
    DString detalle("L=");
    detalle << n << " " << Texto_Bytes_Recibidos(bytes, n);
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), detalle.c_str());
  }
  return faltan;
}
